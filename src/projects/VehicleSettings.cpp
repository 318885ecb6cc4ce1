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
    wxString value;
    {
        SettingsGroup group(ConfigHelper::getConfig(ConfigHelper::MAIN));
        if (!group.enter(torqueGroup()) || !group.read(key, &value)) {
            return fallback;
        }
    }
    return getSessionTorqueParam(value, fallback);
}

GearRatioMap* VehicleSettings::getDrivetrainParams()
{
    SettingsEntryMap entries;
    ProjectStore::getEntryHash(torqueGroup() + L"/drivetrain/", entries);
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
    struct Param
    {
        const wchar_t* key;
        double fallback;
        wxString value;
        bool found = false;
    };
    Param params[] = {{L"wheelRadius", 0.3, {}, false},
                      {L"aNull", 0.2943, {}, false},
                      {L"fNull", 500, {}, false},
                      {L"mass", 1600, {}, false}};
    {
        SettingsGroup group(ConfigHelper::getConfig(ConfigHelper::MAIN));
        if (group.enter(torqueGroup())) {
            for (Param& p : params) {
                p.found = group.read(p.key, &p.value);
            }
        }
    }
    const auto param = [](const Param& p) {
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
