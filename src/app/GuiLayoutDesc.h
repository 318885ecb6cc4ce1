#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

// The docking toolbars that GUILayoutDesc.xml describes, read without a
// window: every bar with its sizes already worked out and the items that
// put something on it, in file order. The layout handler builds the
// windows from it.
class GuiLayoutDesc
{
public:
    enum ItemKind { FLAG, ICON, SEPARATOR };

    struct Item
    {
        ItemKind kind;
        // The flag or tool name; empty for a separator.
        wxString name;
    };

    struct Bar
    {
        wxString name;
        // "defaultOrientation" as written.
        wxString orientation;
        // The flag width less 3 (clamped to 24...256; derived from the
        // icon size on a horizontal bar).
        int flagSize = 80;
        // 17 up to 20, at most 256.
        int iconSize = 17;
        std::vector<Item> items;

        bool isVertical() const { return orientation == "vertical"; }
        bool isHorizontal() const { return orientation == "horizontal"; }
        // The toolbar's bitmap size; wxDefaultSize for a bar of neither
        // orientation, which keeps the toolbar's own.
        wxSize bitmapSize() const;
        // A flag widget's width; its height is a quarter of it.
        int flagWidth() const { return flagSize + 3; }
        // A bar without any "Icon" item gets a placeholder tool.
        bool hasIcon() const;
    };

    static constexpr int DEFAULT_FLAG_SIZE = 80;
    static constexpr int MIN_FLAG_SIZE = 24;
    static constexpr int MAX_FLAG_SIZE = 256;
    static constexpr int DEFAULT_ICON_SIZE = 17;
    static constexpr int MAX_ICON_SIZE = 256;

    // Reads the file; false (and no bars) when it cannot be read, is not
    // well-formed or its root is not "guiLayout".
    bool read(const wxString& path);
    bool parseBytes(const std::string& bytes);

    const std::vector<Bar>& bars() const { return m_bars; }

private:
    std::vector<Bar> m_bars;
};
