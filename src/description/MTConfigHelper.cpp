/*
 * Loads the ini file into an MTConfigData and keeps the current one for the whole process.
 * readMTConfigData does the work for a given path: it parses, then builds the dependency graph.
 * parseMTConfigData calls it with the configured path and publishes the result, which
 * getMTConfigData hands out without giving up ownership.
 */
#include "description/MTConfigHelper.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"

#include <vector>

namespace {

MTConfigData* s_description = nullptr;

// Descriptions that a later parse replaced. Other subsystems may still
// point into them, so they are kept for the rest of the run.
std::vector<MTConfigData*>& retired()
{
    // Never destroyed, so it outlives the other statics at exit.
    static auto* list = new std::vector<MTConfigData*>;
    return *list;
}

} // namespace

bool MTConfigHelper::parseMTConfigData(ConditionMap* conditions, ObserverBase* observer)
{
    Logger::log(Logger::MESSAGE, "MTConfigHelper::parseMTConfigData START");
    if (s_description != nullptr) {
        retired().push_back(s_description);
        // While the new file is read, getMTConfigData returns null rather than the replaced
        // description.
        s_description = nullptr;
    }
    const wxString path = DirHelper::getDir(DIR_CONFIG, true) +
                          ConfigHelper::readDeviceString("iniFile", "dedor3.ini");
    std::unique_ptr<MTConfigData> description = readMTConfigData(path, conditions, observer);
    const bool read = description != nullptr;
    if (!read) {
        Logger::log(Logger::ERROR, "MTConfigHelper::parseMTConfigData() cannot read ini file %s",
                    path);
        description = std::make_unique<MTConfigData>();
        description->buildDependencyGraph();
    }
    // Ownership passes to the plain global pointer; the description is not deleted, only moved to
    // retired() by the next parse.
    s_description = description.release();
    Logger::log(Logger::MESSAGE, "MTConfigHelper::parseMTConfigData END");
    return read;
}

std::unique_ptr<MTConfigData> MTConfigHelper::readMTConfigData(const wxString& path,
                                                               ConditionMap* conditions,
                                                               ObserverBase* observer)
{
    N3iniParser parser(conditions);
    if (observer != nullptr) {
        parser.addObserver(observer);
    }
    auto description = std::make_unique<MTConfigData>();
    parser.setMTConfigData(description.get());
    const int rc = parser.parse(path, true);
    // Detached before the result is examined, so both returns leave the observer unattached.
    if (observer != nullptr) {
        parser.removeObserver(observer);
    }
    if (rc != 0) {
        return nullptr;
    }
    description->buildDependencyGraph();
    return description;
}

MTConfigData* MTConfigHelper::getMTConfigData()
{
    return s_description;
}
