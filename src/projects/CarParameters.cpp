/*
 * Estimates engine torque from an engine-speed rate with four car constants and one gear ratio,
 * and owns the gear map behind that ratio. A copy, an assignment or a clone gets a map of its own,
 * so each destructor deletes just the one it holds. selectGear has to run before getTorque, which
 * uses whatever ratio was chosen last.
 */
#include "projects/CarParameters.h"

#include "base/Logger.h"

CarParameters::CarParameters(const CarParameters& other)
    : m_gears(other.m_gears ? new GearRatioMap(*other.m_gears) : nullptr),
      m_wheelRadius(other.m_wheelRadius),
      m_aNull(other.m_aNull),
      m_fNull(other.m_fNull),
      m_mass(other.m_mass),
      m_ratio(other.m_ratio)
{
}

CarParameters& CarParameters::operator=(const CarParameters& other)
{
    if (this != &other) {
        // The copy is made before anything changes, so a failed allocation leaves this object
        // whole; after the swap it takes the old map away with it.
        CarParameters copy(other);
        std::swap(m_gears, copy.m_gears);
        m_wheelRadius = other.m_wheelRadius;
        m_aNull = other.m_aNull;
        m_fNull = other.m_fNull;
        m_mass = other.m_mass;
        m_ratio = other.m_ratio;
    }
    return *this;
}

CarParameters::~CarParameters()
{
    delete m_gears;
}

CarParameters* CarParameters::clone() const
{
    return new CarParameters(*this);
}

void CarParameters::setGears(GearRatioMap* gears)
{
    if (gears != m_gears) {
        delete m_gears;
        m_gears = gears;
    }
}

void CarParameters::selectGear(const wxString& name)
{
    // Reset first, so that an unknown gear does not keep the ratio selected before it.
    m_ratio = 1.0;
    if (m_gears) {
        const auto it = m_gears->find(name);
        if (it != m_gears->end()) {
            m_ratio = it->second;
        }
    }
}

double CarParameters::getTorque(double rate) const
{
    // 3.14 and 1/60 as the torque estimates have always been computed, so
    // figures stay comparable with earlier analyses.
    const double r = m_wheelRadius;
    const double i = m_ratio;
    const double m = m_mass;
    // With radius 0.3, ratio 1, mass 1600, m_aNull 0.2943, m_fNull 500 and rate 0 this is 0.3 *
    // (470.88 + 500), about 291.3.
    return r * ((r * (0.016666666666666666 / i * 2 * 3.14) * rate + m_aNull) * m + m_fNull) / i;
}

void CarParameters::print() const
{
    Logger::log(Logger::MESSAGE, "--------------CarParameters::print()--------------------");
    Logger::log(Logger::MESSAGE, "wheelradius= %f, aNull=%f, fNull= %f, mass= %f ", m_wheelRadius,
                m_aNull, m_fNull, m_mass);
    if (m_gears) {
        for (const auto& gear : *m_gears) {
            Logger::log(Logger::MESSAGE, "key = %svalue = %f", gear.first, gear.second);
        }
    }
}
