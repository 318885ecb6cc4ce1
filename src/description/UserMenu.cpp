/*
 * Appends commands to a list the menu owns; repeated names stay separate items, and getItem lends
 * a pointer without giving up ownership.
 */
#include "description/UserMenu.h"

UserMenu::UserMenu(const wxString& label) : m_label(label) {}

UserMenu::~UserMenu() = default;

void UserMenu::addItem(const wxString& name, const wxString& label, int number,
                       const wxString& condition)
{
    m_items.push_back(std::make_unique<UserMenuItem>(name, label, number, condition));
}

const UserMenuItem* UserMenu::getItem(size_t index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}
