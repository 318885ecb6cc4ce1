#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class Item;

// A named group of placements: a gauge group (one window per gauge) or a
// screen (one window holding every item).
class ItemGroup
{
public:
    ItemGroup(const wxString& name, const wxString& hotKey);
    virtual ~ItemGroup();

    // Appended; no check for duplicates.
    Item* addItem(const wxString& type, const wxString& name, int x, int y, int size);
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    // Null out of range.
    Item* getItem(int index) const;
    void removeItem(int index);
    void clear();

    wxString m_name;
    // The accelerator of the group's menu item.
    wxString m_hotKey;

private:
    std::vector<std::unique_ptr<Item>> m_items;
};
