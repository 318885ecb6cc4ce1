/*
 * Reads the layout file into plain bar descriptions without creating a window. read loads the
 * bytes under a size limit and passes them to parseBytes, which checks the root and calls readBar
 * for each ToolBar element; readBar works out the sizes and collects the items. Elements of
 * unknown kind are skipped, so they do not make the file fail.
 */
#include "app/GuiLayoutDesc.h"

#include "base/Logger.h"
#include "expr/ParserBase.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <set>

namespace {

// A layout file is a few KB; anything far larger is not one.
constexpr size_t MAX_FILE_SIZE = 1 << 20;

// A whole decimal number, else the default.
int wholeNumber(const wxXmlNode& node, const char* name, int defaultValue)
{
    // A missing attribute reads as an empty string and fails the conversion, as does trailing text
    // such as "80px", so both give the default.
    long value = 0;
    if (!node.GetAttribute(name).ToLong(&value, 10)) {
        return defaultValue;
    }
    // Far outside any clamp range: keeps the later arithmetic in int.
    return static_cast<int>(std::clamp(value, -100000L, 100000L));
}

GuiLayoutDesc::Bar readBar(const wxXmlNode& node)
{
    GuiLayoutDesc::Bar bar;
    bar.name = node.GetAttribute("name");
    bar.orientation = node.GetAttribute("defaultOrientation");
    // A vertical bar's bitmap is F x (F/4 - 5): below 24 it would vanish.
    bar.flagSize = std::clamp(wholeNumber(node, "FlagSize", GuiLayoutDesc::DEFAULT_FLAG_SIZE),
                              GuiLayoutDesc::MIN_FLAG_SIZE, GuiLayoutDesc::MAX_FLAG_SIZE);
    const int icon = wholeNumber(node, "IconSize", GuiLayoutDesc::DEFAULT_ICON_SIZE);
    // An icon size of 20 or less, negative ones included, becomes 17; 21 stays 21 and 300 becomes
    // 256.
    bar.iconSize = icon <= 20 ? GuiLayoutDesc::DEFAULT_ICON_SIZE : std::min(icon, GuiLayoutDesc::MAX_ICON_SIZE);
    if (bar.isHorizontal()) {
        // A horizontal bar ignores its FlagSize: icon size 17 gives 17 * 4 + 5 = 73, and flagWidth
        // adds 3 for 76. The result is not clamped again, so the largest icon size, 256, gives
        // 1029.
        bar.flagSize = bar.iconSize * 4 + 5;
    }
    for (const wxXmlNode* item = node.GetChildren(); item != nullptr; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "Item") {
            continue;
        }
        const wxString type = item->GetAttribute("type");
        const wxString name = item->GetAttribute("name");
        if (type == "Flag") {
            bar.items.push_back({GuiLayoutDesc::FLAG, name});
        } else if (type == "Icon") {
            bar.items.push_back({GuiLayoutDesc::ICON, name});
        } else if (type == "None" && name == "Separator") {
            bar.items.push_back({GuiLayoutDesc::SEPARATOR, wxString()});
        }
    }
    return bar;
}

} // namespace

wxSize GuiLayoutDesc::Bar::bitmapSize() const
{
    if (isVertical()) {
        // A flag size of 80 gives 80 x 15, and the smallest, 24, gives 24 x 1.
        return wxSize(flagSize, flagSize / 4 - 5);
    }
    if (isHorizontal()) {
        return wxSize(iconSize, iconSize);
    }
    return wxDefaultSize;
}

bool GuiLayoutDesc::Bar::hasIcon() const
{
    return std::any_of(items.begin(), items.end(), [](const Item& i) { return i.kind == ICON; });
}

bool GuiLayoutDesc::read(const wxString& path)
{
    m_bars.clear();
    std::string bytes;
    bool tooLarge = false;
    if (!ParserBase::readFile(path, bytes, MAX_FILE_SIZE, tooLarge)) {
        Logger::log(Logger::WARNING, "GuiLayoutDesc::read() cannot read \"%s\"%s", path,
                    tooLarge ? " (too large)" : "");
        return false;
    }
    if (!parseBytes(bytes)) {
        Logger::log(Logger::WARNING, "GuiLayoutDesc::read() \"%s\" holds no guiLayout", path);
        return false;
    }
    return true;
}

bool GuiLayoutDesc::parseBytes(const std::string& bytes)
{
    m_bars.clear();
    // The stream reads straight from bytes without copying, so bytes has to outlive the load.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxXmlDocument doc;
    if (bytes.empty() || !doc.Load(in) || doc.GetRoot() == nullptr || doc.GetRoot()->GetName() != "guiLayout") {
        return false;
    }
    // The first bar of a name wins. Bars without a name share the empty one, so only the first of
    // those is kept.
    std::set<wxString> names;
    for (const wxXmlNode* node = doc.GetRoot()->GetChildren(); node != nullptr; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "ToolBar") {
            continue;
        }
        Bar bar = readBar(*node);
        // The docking manager takes one pane per name.
        if (!names.insert(bar.name).second) {
            Logger::log(Logger::WARNING, "GuiLayoutDesc: a second toolbar named \"%s\" is left out", bar.name);
            continue;
        }
        m_bars.push_back(std::move(bar));
    }
    return true;
}
