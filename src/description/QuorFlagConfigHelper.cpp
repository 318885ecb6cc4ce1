/*
 * Keeps one current set of flag descriptions behind a static pointer, which each load replaces
 * before it parses the file, so a failed load does not bring the former set back.
 */
#include "description/QuorFlagConfigHelper.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "description/QuorFlagDescData.h"
#include "description/QuorFlagDescParser.h"

#include <vector>

namespace {

QuorFlagDescData* s_data = nullptr;

// Widgets keep copies of state maps that point into earlier data.
std::vector<QuorFlagDescData*>& retired()
{
    // Allocated and never deleted, so no destructor frees the list at program exit.
    static auto* list = new std::vector<QuorFlagDescData*>;
    return *list;
}

} // namespace

bool QuorFlagConfigHelper::load()
{
    if (s_data != nullptr) {
        // Deleting the old data here would leave the state pointers in copied maps dangling.
        retired().push_back(s_data);
    }
    s_data = new QuorFlagDescData;
    QuorFlagDescParser parser;
    parser.setFlagDescData(s_data);
    const wxString path = DirHelper::getDir(DIR_CONFIG, true) +
                          ConfigHelper::readDeviceString("flagFile", "QuorFlagDesc.xml");
    const bool ok = parser.parse(path);
    if (!ok) {
        Logger::log(Logger::WARNING, "QuorFlagConfigHelper::load() cannot read flag file %s",
                    path);
    }
    return ok;
}

QuorFlagDescData* QuorFlagConfigHelper::getFlagDescData()
{
    return s_data;
}
