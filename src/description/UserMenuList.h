#pragma once

#include "description/UserMenu.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

// The ini's menus, in the order in which their labels first appeared.
class UserMenuList
{
public:
    UserMenuList();
    virtual ~UserMenuList();
    UserMenuList(const UserMenuList&) = delete;
    UserMenuList& operator=(const UserMenuList&) = delete;

    // Position of the first menu with that label, or -1.
    int findMenu(const wxString& label) const;
    // A label already present reopens that menu: nothing is added.
    void addMenu(const wxString& label);
    // Appends to the menu of that label, which is created at the end when
    // there is none yet.
    void addItem(const wxString& menuLabel, const wxString& name, const wxString& label,
                 int number, const wxString& condition);
    size_t getMenuCount() const { return m_menus.size(); }
    // Null past the last menu.
    const UserMenu* getMenu(size_t index) const;

private:
    std::vector<std::unique_ptr<UserMenu>> m_menus;
};
