/*
 * Keeps dialogs in a map keyed by exact name; a field finds its dialog only when addDialog has
 * already run for that name.
 */
#include "description/UserDialogList.h"

UserDialogList::UserDialogList() = default;

UserDialogList::~UserDialogList() = default;

void UserDialogList::addDialog(const wxString& name, const wxString& title, int number)
{
    // Checked first so that no dialog is built for a repeated name; the fields added to the first
    // one stay.
    if (m_dialogs.find(name) == m_dialogs.end()) {
        m_dialogs.emplace(name, std::make_unique<UserDialog>(name, title, number));
    }
}

void UserDialogList::addField(const wxString& dialogName, const wxString& label,
                              const wxString& symbolName, const wxString& condition)
{
    const auto it = m_dialogs.find(dialogName);
    if (it != m_dialogs.end()) {
        it->second->addField(label, symbolName, condition);
    }
}

const UserDialog* UserDialogList::getDialog(const wxString& name) const
{
    const auto it = m_dialogs.find(name);
    return it == m_dialogs.end() ? nullptr : it->second.get();
}
