#include "projects/VehicleSettings.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "expr/Eval.h"
#include "projects/CarParameters.h"
#include "projects/ProjectStore.h"
#include "projects/SettingsGroup.h"

namespace {

wxString torqueGroup()
{
    return ProjectStore::sessionPath(ProjectStore::getCurrentSession()) + L"/torqueConfig";
}

// What Preferences > Torque Config offers a project without its own values:
// the analysis computes with what the window shows.
const wchar_t* const kDefaultTorqueGroup = L"/defaultTorqueConfig";

struct TorqueParam
{
    wxString key;
    double fallback;
    wxString value;
    bool found = false;
};

// Reads the keys still missing from one group, on one visit to it.
void readMissing(const wxString& path, TorqueParam* params, size_t count)
{
    SettingsGroup group(ConfigHelper::getConfig(ConfigHelper::MAIN));
    if (group.enter(path)) {
        for (size_t i = 0; i < count; ++i) {
            if (!params[i].found) {
                params[i].found = group.read(params[i].key, &params[i].value);
            }
        }
    }
}

} // namespace

double VehicleSettings::getSessionTorqueParam(const wxString& expression, double fallback)
{
    Eval eval;
    try {
        return eval.evaluate(expression);
    } catch (const SyntaxError& e) {
        Logger::log(Logger::MESSAGE, "VehicleSettings::getSessionTorqueParam() Eval Syntax error: %s",
                    e.m_message);
    } catch (const ZeroDivideException&) {
        Logger::log(Logger::MESSAGE, "VehicleSettings::getSessionTorqueParam() Eval ZeroDivideException");
    }
    return fallback;
}

double VehicleSettings::getTorqueParam(const wxString& key, double fallback)
{
    TorqueParam param{key, fallback, {}, false};
    readMissing(torqueGroup(), &param, 1);
    readMissing(kDefaultTorqueGroup, &param, 1);
    return param.found ? getSessionTorqueParam(param.value, fallback) : fallback;
}

GearRatioMap* VehicleSettings::getDrivetrainParams()
{
    // The project's gears replace the default set as a whole: a car with
    // five gears does not inherit a sixth.
    SettingsEntryMap entries;
    ProjectStore::getEntryHash(torqueGroup() + L"/drivetrain/", entries);
    if (entries.empty()) {
        ProjectStore::getEntryHash(wxString(kDefaultTorqueGroup) + L"/drivetrain/", entries);
    }
    auto* gears = new GearRatioMap;
    for (const auto& entry : entries) {
        (*gears)[entry.first] = getSessionTorqueParam(entry.second, 1);
    }
    return gears;
}

CarParameters* VehicleSettings::getCarParameters()
{
    // The four formulas of one group, read on one visit to it: each visit
    // looks the group up and enters it, splitting its path each time.
    TorqueParam params[] = {{L"wheelRadius", 0.3, {}, false},
                            {L"aNull", 0.2943, {}, false},
                            {L"fNull", 500, {}, false},
                            {L"mass", 1600, {}, false}};
    // The project's value, else the default the torque window shows.
    readMissing(torqueGroup(), params, 4);
    readMissing(kDefaultTorqueGroup, params, 4);
    const auto param = [](const TorqueParam& p) {
        return p.found ? getSessionTorqueParam(p.value, p.fallback) : p.fallback;
    };
    auto* car = new CarParameters;
    car->setWheelRadius(param(params[0]));
    car->setANull(param(params[1]));
    car->setFNull(param(params[2]));
    car->setMass(param(params[3]));
    car->setGears(getDrivetrainParams());
    car->print();
    return car;
}
