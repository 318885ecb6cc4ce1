#pragma once

#include <wx/string.h>

// One command of an ini menu: the dialog, table or curve it opens
// ("std_separator" stands for a separator line) and its text.
class UserMenuItem
{
public:
    UserMenuItem(const wxString& name, const wxString& label, int number,
                 const wxString& condition);
    virtual ~UserMenuItem();

    const wxString& getName() const { return m_name; }
    const wxString& getLabel() const { return m_label; }
    int getNumber() const { return m_number; }
    const wxString& getCondition() const { return m_condition; }

private:
    wxString m_name;
    wxString m_label;
    int m_number;
    wxString m_condition;
};
