#pragma once

#include <wx/gdicmn.h>

#include <array>

class QUORGaugeDesc;

// The window-free geometry of the plain needle gauge for one square side:
// the dial radius R is half the side less 15 pixels (the bezel rings lie
// outside it), and every other radius and offset is a fraction of R.
// Angles are degrees clockwise on the screen from the x axis.
class PlainGaugeLayout
{
public:
    using Needle = std::array<wxPoint, 3>;

    // Degrees to radians, as the gauge has always converted them.
    static constexpr double RADIANS_PER_DEGREE = 0.0174532925;
    // The needle's base corners sit ±10 degrees beside its angle.
    static constexpr double NEEDLE_SPREAD = 0.174532925;

    PlainGaugeLayout() = default;
    explicit PlainGaugeLayout(int side);

    int side() const { return m_side; }
    wxPoint centre() const { return wxPoint(m_side / 2, m_side / 2); }
    int radius() const { return m_radius; }
    // False while the side leaves no dial (below 32 pixels).
    bool drawable() const { return m_radius > 0; }

    double zoneInner() const { return 0.85 * m_radius; }
    double zoneOuter() const { return 0.95 * m_radius; }
    double labelRadius() const { return 0.7 * m_radius; }
    double unitsOffset() const { return 0.4 * m_radius; }
    double valueOffset() const { return 0.6 * m_radius; }
    double hubRadius() const { return 0.2 * m_radius; }
    double needleLength() const { return 0.9 * m_radius; }
    // Never below 1 point.
    int scalePointSize() const;
    int valuePointSize() const;

    // start + (value − min) · sweep / (max − min); not finite when the
    // scale cannot place the value.
    static double angleOf(double value, const QUORGaugeDesc& gd);
    // Base corner, tip, base corner, relative to the centre; each
    // coordinate truncated towards zero.
    Needle needle(double degrees) const;
    // The point at angle and distance r from the centre, truncated.
    wxPoint at(double degrees, double r) const;

private:
    int m_side = 0;
    int m_radius = 0;
};
