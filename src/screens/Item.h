#pragma once

#include <wx/string.h>

class ItemWindow;
class wxXmlNode;

// One placement of a gauge-group or screen file: a widget, icon, logger,
// flag, state line or table with its place and size.
class Item
{
public:
    Item(const wxString& type, const wxString& name, int x, int y, int size);
    virtual ~Item() = default;

    // Takes the window's place and width.
    void updateFromWindow();
    // Writes the place and width of the item's window into the "x", "y"
    // and "size" attributes its element has; nothing without a window or an
    // element.
    void save();

    // The window showing the item; set and cleared by the gauge-group manager.
    ItemWindow* m_window = nullptr;
    // The element the item was read from, owned by the document.
    wxXmlNode* m_node = nullptr;
    wxString m_type;
    wxString m_name;
    int m_x;
    int m_y;
    int m_size;
};
