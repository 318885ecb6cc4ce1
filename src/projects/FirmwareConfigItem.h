#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

// One entry of a project's file list. Items form a tree through their
// parent link: an item's path is its value behind the values of its
// ancestors, so most files are given relative to the project's "Base"
// directory.
class FirmwareConfigItem
{
public:
    FirmwareConfigItem() = default;
    virtual ~FirmwareConfigItem() = default;

    // The ancestors' values, outermost first, each followed by "/", then
    // the value; separators are neither collapsed nor added elsewhere. The
    // chain starts at the nearest absolute value (this item's own
    // included), and a chain that loops stops at its first repeated item.
    wxString getFullPath() const;
    // Relative unless the full path begins with "/".
    bool IsRelative() const;
    // A relative full path below the start directory.
    wxString getAbsolutePath() const;
    // The directory part of the absolute path, without a trailing "/".
    wxString getDirectory() const;
    // The parent's full path, or the start directory without a parent.
    wxString getParentPath() const;
    void print() const;

    // One of the six item groups: "base", "header", "config",
    // "config_download", "firmware", "firmware_patch".
    static bool isItemType(const wxString& type);

    wxString m_name;
    wxString m_value;
    wxString m_type;
    bool m_isFile = false;
    FirmwareConfigItem* m_parent = nullptr; // not owned
    wxString m_parentName;
    bool m_active = false;
    bool m_validate = false;
    bool m_mandatory = false;
    // The item group the store read it from; empty for an item made here.
    // An item read without a "type" keeps its place there by it.
    wxString m_storedType;
};

WX_DEFINE_ARRAY_PTR(FirmwareConfigItem*, FirmwareConfigItemArray);
