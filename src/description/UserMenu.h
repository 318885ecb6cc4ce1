#pragma once

#include "description/UserMenuItem.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

// One menu of the ini's [Menu] section with its commands in file order.
class UserMenu
{
public:
    explicit UserMenu(const wxString& label);
    virtual ~UserMenu();
    UserMenu(const UserMenu&) = delete;
    UserMenu& operator=(const UserMenu&) = delete;

    const wxString& getLabel() const { return m_label; }
    void addItem(const wxString& name, const wxString& label, int number,
                 const wxString& condition);
    size_t getItemCount() const { return m_items.size(); }
    // Null past the last item.
    const UserMenuItem* getItem(size_t index) const;

private:
    wxString m_label;
    std::vector<std::unique_ptr<UserMenuItem>> m_items;
};
