#pragma once

#include "firmware/CriteriaRange.h"

#include <wx/string.h>

#include <vector>

// A check of one configuration key: ranges tried in order, the first whose
// expression value lies within its bounds gives the result.
class ConfigCriterion
{
public:
    ConfigCriterion() = default;
    ConfigCriterion(const wxString& name, const wxString& expression) : m_name(name), m_expression(expression) {}
    virtual ~ConfigCriterion() = default;

    wxString m_name;
    // The ranges' expression where theirs is empty.
    wxString m_expression;
    std::vector<CriteriaRange> m_ranges;
    // "Range not found!" or the matching range's type, once validated.
    wxString m_result;
    bool m_found = false;
};
