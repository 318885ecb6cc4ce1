#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class Item;
class ItemGroup;
class wxInputStream;
class wxXmlDocument;

// The model of a gauge-group or screen file: root "GAUGE_GROUPS" (its
// "default" attribute names the default group), groups "GAUGE_GROUP"
// (name, hotKey) and placements "GAUGE" (type, name, x, y, size). The
// parsed document is kept, white space included, so that a save rewrites
// only the places and sizes of the shown items and leaves the rest of the
// file as the user wrote it.
class ItemGroupManager
{
public:
    ItemGroupManager();
    virtual ~ItemGroupManager();
    ItemGroupManager(const ItemGroupManager&) = delete;
    ItemGroupManager& operator=(const ItemGroupManager&) = delete;

    // Reads the file; false, with a log line, when it cannot be read or
    // parsed or its root is not "GAUGE_GROUPS". A later load replaces the
    // groups only when it succeeds.
    bool load(const wxString& path);
    // The same from a stream; where names the source in the log.
    bool load(wxInputStream& in, const wxString& where);
    // Copies the shown items' windows into the document and writes it over
    // the file it was loaded from, in one step: a failed write leaves the
    // old file, is logged and gives false.
    bool save();
    // The document as save writes it, without touching any item: in its
    // declared encoding while that holds every character, else in UTF-8.
    // False when the text would not read back.
    bool write(std::string& bytes) const;

    // Index of the group with exactly that name, -1 when none.
    int findGroup(const wxString& name) const;
    // Null, changing nothing, for an empty or taken name.
    ItemGroup* addGroup(const wxString& name, const wxString& hotKey);
    // Null when no group has that name.
    Item* addItem(const wxString& group, const wxString& type, const wxString& name, int x, int y,
                  int size);
    int getGroupCount() const { return static_cast<int>(m_groups.size()); }
    ItemGroup* getGroup(int index) const;
    ItemGroup* getGroupByName(const wxString& name) const;
    void removeGroup(const wxString& name);
    void clear();

    // The file last loaded; save writes there.
    const wxString& getPath() const { return m_path; }

    // An attribute as strtol reads base 10 (leading white space, a sign,
    // the digits up to the first other character; 0 without digits),
    // clamped to 32 bits.
    static int readInt(const wxString& text);
    // Whether a placement becomes an item: a name, x and y of 0 or more
    // and a size above 0.
    static bool keeps(const wxString& name, int x, int y, int size);

    // The root's "default" attribute.
    wxString m_defaultGroup;

private:
    bool parsed(std::unique_ptr<wxXmlDocument> doc, const wxString& where);

    std::vector<std::unique_ptr<ItemGroup>> m_groups;
    // Every item's element points into it.
    std::unique_ptr<wxXmlDocument> m_doc;
    wxString m_path;
};
