#pragma once

#include "description/UserEditField.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

// One dialog of the ini's [UserDefined] section: a title and its fields in
// file order.
class UserDialog
{
public:
    UserDialog(const wxString& name, const wxString& title, int number);
    virtual ~UserDialog();
    UserDialog(const UserDialog&) = delete;
    UserDialog& operator=(const UserDialog&) = delete;

    const wxString& getName() const { return m_name; }
    const wxString& getTitle() const { return m_title; }
    int getNumber() const { return m_number; }
    void addField(const wxString& label, const wxString& symbolName, const wxString& condition);
    size_t getFieldCount() const { return m_fields.size(); }
    // Null past the last field.
    const UserEditField* getField(size_t index) const;

private:
    wxString m_name;
    wxString m_title;
    int m_number;
    std::vector<std::unique_ptr<UserEditField>> m_fields;
};
