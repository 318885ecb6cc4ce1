#pragma once

#include <wx/string.h>

// One line of an ini dialog: a label and the constant it edits (empty for
// a label alone), enabled while its condition evaluates to non-zero.
class UserEditField
{
public:
    UserEditField(const wxString& label, const wxString& symbolName, const wxString& condition);
    virtual ~UserEditField();

    const wxString& getLabel() const { return m_label; }
    const wxString& getSymbolName() const { return m_symbolName; }
    const wxString& getCondition() const { return m_condition; }

private:
    wxString m_label;
    wxString m_symbolName;
    wxString m_condition;
};
