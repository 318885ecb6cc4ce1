// A gauge-group or screen file as a user may have edited it: loaded through
// the file model and written to memory. Checks that every kept placement
// obeys the keep rule, that a group name is never taken twice, and that
// what a save writes (unless it refuses a text that would not read back)
// loads again to the same groups, holds every node, attribute and
// character of the file as read (whatever encoding it was declared in)
// and writes the same.
#include "support/FuzzCheck.h"

#include "base/Logger.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/ItemGroupManager.h"
#include "support/XmlDump.h"

#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

std::string describe(const ItemGroupManager& groups)
{
    std::string out = std::string(groups.m_defaultGroup.utf8_str()) + "\n";
    for (int g = 0; g < groups.getGroupCount(); ++g) {
        const ItemGroup* group = groups.getGroup(g);
        out += std::string(group->m_name.utf8_str()) + "|" + std::string(group->m_hotKey.utf8_str()) + "\n";
        for (int i = 0; i < group->getItemCount(); ++i) {
            const Item* item = group->getItem(i);
            out += " " + std::string(item->m_type.utf8_str()) + "|" + std::string(item->m_name.utf8_str()) + "|" +
                   std::to_string(item->m_x) + "|" + std::to_string(item->m_y) + "|" +
                   std::to_string(item->m_size) + "\n";
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setNullSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    ItemGroupManager groups;
    wxMemoryInputStream in(data, size);
    if (!groups.load(in, "fuzz")) {
        check(groups.getGroupCount() == 0, "a failed load keeps nothing");
        return 0;
    }
    std::set<wxString> names;
    for (int g = 0; g < groups.getGroupCount(); ++g) {
        const ItemGroup* group = groups.getGroup(g);
        check(!group->m_name.empty() && names.insert(group->m_name).second, "group names unique and set");
        for (int i = 0; i < group->getItemCount(); ++i) {
            const Item* item = group->getItem(i);
            check(ItemGroupManager::keeps(item->m_name, item->m_x, item->m_y, item->m_size), "keep rule");
        }
    }
    std::string bytes;
    if (!groups.write(bytes)) {
        return 0; // refused: it would not read back (the save says so)
    }
    ItemGroupManager again;
    wxMemoryInputStream back(bytes.data(), bytes.size());
    check(again.load(back, "again"), "written file loads");
    check(describe(again) == describe(groups), "same groups after a round trip");
    check(xmlNodes(bytes.data(), bytes.size()) == xmlNodes(data, size), "every character read back");
    std::string twice;
    check(again.write(twice) && twice == bytes, "second write the same");
    return 0;
}
