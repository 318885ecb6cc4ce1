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
    static auto* list = new std::vector<MTConfigData*>;
    return *list;
}

} // namespace

void MTConfigHelper::parseMTConfigData(ConditionMap* conditions, ObserverBase* observer)
{
    Logger::log(Logger::MESSAGE, "MTConfigHelper::parseMTConfigData START");
    if (s_description != nullptr) {
        retired().push_back(s_description);
        s_description = nullptr;
    }
    N3iniParser parser(conditions);
    if (observer != nullptr) {
        parser.addObserver(observer);
    }
    s_description = new MTConfigData;
    parser.setMTConfigData(s_description);

    const wxString path = DirHelper::getDir(DIR_CONFIG, true) +
                          ConfigHelper::readDeviceString("iniFile", "dedor3.ini");
    if (parser.parse(path, true) != 0) {
        Logger::log(Logger::ERROR, "MTConfigHelper::parseMTConfigData() cannot read ini file %s",
                    path);
    }
    s_description->buildDependencyGraph();
    if (observer != nullptr) {
        parser.removeObserver(observer);
    }
    Logger::log(Logger::MESSAGE, "MTConfigHelper::parseMTConfigData END");
}

MTConfigData* MTConfigHelper::getMTConfigData()
{
    return s_description;
}
