#pragma once

#include "projects/GearRatioMap.h"

#include <wx/string.h>

class CarParameters;

// The current project's torque and drivetrain settings, from which the
// vehicle model of the race-log analysis is built: formulas of the desk
// calculator under "/sessions/" + project + "/torqueConfig", or, where the
// project has none, under "/defaultTorqueConfig" as Preferences > Torque
// Config shows them. GUI thread only.
class VehicleSettings
{
public:
    VehicleSettings() = delete;

    // The formula's value; the fallback, with a log line, when the
    // calculator refuses it. An empty formula is 0.
    static double getSessionTorqueParam(const wxString& expression, double fallback);
    // The project's key, else the default group's, else the fallback.
    static double getTorqueParam(const wxString& key, double fallback);
    // New maps and objects below are owned by the caller.
    // The project's gears, or the default gears while it has none.
    static GearRatioMap* getDrivetrainParams();
    static CarParameters* getCarParameters();
};
