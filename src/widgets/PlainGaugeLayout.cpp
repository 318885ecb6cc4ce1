/*
 * Computes the plain gauge's radius, text sizes and needle from its side. The points it returns
 * are offsets from the centre, so a caller adds centre() to get window positions.
 */
#include "widgets/PlainGaugeLayout.h"

#include "description/QUORGaugeDesc.h"

#include <algorithm>
#include <cmath>

PlainGaugeLayout::PlainGaugeLayout(int side)
    : m_side(std::max(0, side)), m_radius(m_side / 2 - 15)
{
}

int PlainGaugeLayout::scalePointSize() const
{
    return std::max(1, static_cast<int>(0.085 * m_radius));
}

int PlainGaugeLayout::valuePointSize() const
{
    return std::max(1, static_cast<int>(0.2 * m_radius));
}

double PlainGaugeLayout::angleOf(double value, const QUORGaugeDesc& gd)
{
    return gd.getStartAngle() +
           (value - gd.getMin()) * gd.getSweepAngle() / (gd.getMax() - gd.getMin());
}

namespace {

wxPoint polar(double radians, double r)
{
    // The casts drop the fraction towards zero, so opposite angles give mirrored offsets.
    return wxPoint(static_cast<int>(r * std::cos(radians)), static_cast<int>(r * std::sin(radians)));
}

} // namespace

wxPoint PlainGaugeLayout::at(double degrees, double r) const
{
    return polar(degrees * RADIANS_PER_DEGREE, r);
}

PlainGaugeLayout::Needle PlainGaugeLayout::needle(double degrees) const
{
    const double a = degrees * RADIANS_PER_DEGREE;
    return {polar(a - NEEDLE_SPREAD, hubRadius()), polar(a, needleLength()),
            polar(a + NEEDLE_SPREAD, hubRadius())};
}
