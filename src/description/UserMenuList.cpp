/*
 * Finds menus by a linear search over their labels. Menus are only appended, so a position once
 * found stays valid, and the two adding methods create a menu only after the search fails.
 */
#include "description/UserMenuList.h"

UserMenuList::UserMenuList() = default;

UserMenuList::~UserMenuList() = default;

int UserMenuList::findMenu(const wxString& label) const
{
    for (size_t i = 0; i < m_menus.size(); ++i) {
        if (m_menus[i]->getLabel() == label) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UserMenuList::addMenu(const wxString& label)
{
    if (findMenu(label) < 0) {
        m_menus.push_back(std::make_unique<UserMenu>(label));
    }
}

void UserMenuList::addItem(const wxString& menuLabel, const wxString& name, const wxString& label,
                           int number, const wxString& condition)
{
    int index = findMenu(menuLabel);
    if (index < 0) {
        m_menus.push_back(std::make_unique<UserMenu>(menuLabel));
        // The new menu is last: with two menus before it, the size is now 3 and the index 2.
        index = static_cast<int>(m_menus.size()) - 1;
    }
    m_menus[index]->addItem(name, label, number, condition);
}

const UserMenu* UserMenuList::getMenu(size_t index) const
{
    return index < m_menus.size() ? m_menus[index].get() : nullptr;
}
