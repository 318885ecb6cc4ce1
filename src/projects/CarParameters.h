#pragma once

#include "projects/GearRatioMap.h"

#include <wx/string.h>

// The vehicle model of the race-log analysis: the drivetrain's gear ratios
// and four constants of the car, which turn the rate at which the engine
// speed rises into an engine torque.
class CarParameters
{
public:
    CarParameters() = default;
    CarParameters(const CarParameters& other);
    CarParameters& operator=(const CarParameters& other);
    virtual ~CarParameters();

    // A new copy (gears, constants and the selected ratio); the caller owns it.
    CarParameters* clone() const;

    // The ratio of the named gear, 1.0 for a gear the map lacks.
    void selectGear(const wxString& name);

    // Engine torque in Nm for an engine-speed rate in rpm per second.
    double getTorque(double rate) const;

    void print() const;

    GearRatioMap* getGears() const { return m_gears; }
    // Takes ownership of gears (and drops the map held before).
    void setGears(GearRatioMap* gears);
    double getWheelRadius() const { return m_wheelRadius; }
    void setWheelRadius(double v) { m_wheelRadius = v; }
    double getANull() const { return m_aNull; }
    void setANull(double v) { m_aNull = v; }
    double getFNull() const { return m_fNull; }
    void setFNull(double v) { m_fNull = v; }
    double getMass() const { return m_mass; }
    void setMass(double v) { m_mass = v; }
    double getRatio() const { return m_ratio; }

private:
    GearRatioMap* m_gears = nullptr;
    double m_wheelRadius = 0;
    double m_aNull = 0;
    double m_fNull = 0;
    double m_mass = 0;
    double m_ratio = 1.0;
};
