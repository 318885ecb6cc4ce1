/*
 * Owns one group's placements in the order they were added; the plain pointer addItem returns
 * stays good while the vector grows, because each item lives on the heap, and ends with
 * removeItem, clear or the group.
 */
#include "screens/ItemGroup.h"

#include "screens/Item.h"

ItemGroup::ItemGroup(const wxString& name, const wxString& hotKey) : m_name(name), m_hotKey(hotKey) {}

ItemGroup::~ItemGroup() = default;

Item* ItemGroup::addItem(const wxString& type, const wxString& name, int x, int y, int size)
{
    m_items.push_back(std::make_unique<Item>(type, name, x, y, size));
    return m_items.back().get();
}

Item* ItemGroup::getItem(int index) const
{
    if (index < 0 || index >= getItemCount()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)].get();
}

void ItemGroup::removeItem(int index)
{
    if (index >= 0 && index < getItemCount()) {
        m_items.erase(m_items.begin() + index);
    }
}

void ItemGroup::clear()
{
    m_items.clear();
}
