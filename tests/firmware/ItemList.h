#pragma once

#include "projects/FirmwareConfigItem.h"

#include <memory>
#include <vector>

// A project's file set as the file-set dialog hands it over; the list
// owns its items.
struct ItemList
{
    FirmwareConfigItem* add(const wxString& type, const wxString& value, bool active = true,
                            FirmwareConfigItem* parent = nullptr)
    {
        owned.push_back(std::make_unique<FirmwareConfigItem>());
        FirmwareConfigItem* item = owned.back().get();
        item->m_name = type + wxString::Format("%d", static_cast<int>(owned.size()));
        item->m_type = type;
        item->m_value = value;
        item->m_active = active;
        item->m_isFile = true;
        item->m_parent = parent;
        array.Add(item);
        return item;
    }
    std::vector<std::unique_ptr<FirmwareConfigItem>> owned;
    FirmwareConfigItemArray array;
};
