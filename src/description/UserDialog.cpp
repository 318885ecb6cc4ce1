/*
 * Collects one dialog's fields in call order; the dialog owns each field, so a pointer from
 * getField must not be used after the dialog is gone.
 */
#include "description/UserDialog.h"

UserDialog::UserDialog(const wxString& name, const wxString& title, int number)
    : m_name(name), m_title(title), m_number(number)
{
}

UserDialog::~UserDialog() = default;

void UserDialog::addField(const wxString& label, const wxString& symbolName,
                          const wxString& condition)
{
    m_fields.push_back(std::make_unique<UserEditField>(label, symbolName, condition));
}

const UserEditField* UserDialog::getField(size_t index) const
{
    return index < m_fields.size() ? m_fields[index].get() : nullptr;
}
