/*
 * Keeps one program-wide table from icon name to maker function and builds an icon by looking its
 * name up.
 */
#include "screens/ToolIconFactory.h"

#include <map>

namespace {

std::map<wxString, ToolIconFactory::Maker>& makers()
{
    // Built on first use, so a maker can be registered during static initialisation, whatever
    // order the files start in.
    static std::map<wxString, ToolIconFactory::Maker> table;
    return table;
}

} // namespace

void ToolIconFactory::registerMaker(const wxString& name, Maker maker)
{
    if (maker) {
        makers()[name] = std::move(maker);
    } else {
        makers().erase(name);
    }
}

bool ToolIconFactory::hasMaker(const wxString& name)
{
    return makers().count(name) != 0;
}

wxWindow* ToolIconFactory::create(const wxString& name, const ToolIconContext& context)
{
    const auto it = makers().find(name);
    return it != makers().end() ? it->second(context) : nullptr;
}
