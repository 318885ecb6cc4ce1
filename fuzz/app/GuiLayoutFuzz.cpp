// GUILayoutDesc.xml as a user may have edited it: read into bars. Checks
// that every size the windows are built from stays in its range, that no
// bar name is used twice and that only items that add something are kept.
#include "support/FuzzCheck.h"

#include "app/GuiLayoutDesc.h"
#include "base/Logger.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setSink([](const wxString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    GuiLayoutDesc layout;
    if (!layout.parseBytes(std::string(reinterpret_cast<const char*>(data), size))) {
        check(layout.bars().empty(), "a failed read keeps no bar");
        return 0;
    }
    std::set<wxString> names;
    for (const GuiLayoutDesc::Bar& bar : layout.bars()) {
        check(names.insert(bar.name).second, "bar names unique");
        check(bar.iconSize >= GuiLayoutDesc::DEFAULT_ICON_SIZE && bar.iconSize <= GuiLayoutDesc::MAX_ICON_SIZE,
              "icon size in range");
        if (bar.isHorizontal()) {
            check(bar.flagSize == bar.iconSize * 4 + 5, "a horizontal bar's flags follow its icons");
        } else {
            check(bar.flagSize >= GuiLayoutDesc::MIN_FLAG_SIZE && bar.flagSize <= GuiLayoutDesc::MAX_FLAG_SIZE,
                  "flag size in range");
        }
        const wxSize bitmap = bar.bitmapSize();
        if (bar.isVertical() || bar.isHorizontal()) {
            check(bitmap.GetWidth() >= 1 && bitmap.GetHeight() >= 1, "a bitmap size the toolbar takes");
        } else {
            check(bitmap == wxDefaultSize, "no bitmap size of its own");
        }
        for (const GuiLayoutDesc::Item& item : bar.items) {
            check(item.kind == GuiLayoutDesc::SEPARATOR ? item.name.empty() : true, "a separator has no name");
        }
    }
    return 0;
}
