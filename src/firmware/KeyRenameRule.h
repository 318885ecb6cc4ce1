#pragma once

#include <wx/string.h>

// A setting whose key changed between firmware releases: the new key takes
// the value of the expression, computed from the configuration's values.
class KeyRenameRule
{
public:
    KeyRenameRule(const wxString& oldKey, const wxString& newKey, const wxString& expression)
        : m_oldKey(oldKey), m_newKey(newKey), m_expression(expression)
    {
    }
    virtual ~KeyRenameRule() = default;

    wxString m_oldKey;
    wxString m_newKey;
    wxString m_expression;
};
