#pragma once

#include <wx/string.h>

// One range of a criterion: when the expression's value lies within
// [minimum, maximum], the criterion's result is type.
class CriteriaRange
{
public:
    CriteriaRange() = default;
    CriteriaRange(const wxString& type, double minimum, double maximum, const wxString& expression)
        : m_type(type), m_minValue(minimum), m_maxValue(maximum), m_expression(expression)
    {
    }
    virtual ~CriteriaRange() = default;

    wxString m_type;
    double m_minValue = 0;
    double m_maxValue = 0;
    // Empty: the criterion's own expression.
    wxString m_expression;
};
