/*
 * Computes where the needle gauge's parts go, from the client size and the description's scale.
 * The constructor reduces the size to a centre and a radius, and the text sizes and points are
 * fractions of that radius. Values become angles through angleOf(), and angles become screen
 * points through at(). The static methods need only the description, not a size.
 */
#include "widgets/NeedleGaugeLayout.h"

#include "description/QUORGaugeDesc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RAD = 3.141592653589793 / 180;

// Truncates, then lifts to 1, so a tiny or negative radius still gives a usable font size.
int points(double size)
{
    return std::max(1, static_cast<int>(size));
}

} // namespace

// A 201 by 300 area gives side 201, centre 100 and radius 98.
NeedleGaugeLayout::NeedleGaugeLayout(int clientWidth, int clientHeight)
    : m_side(std::max(0, std::min(clientWidth, clientHeight))),
      m_cx(m_side / 2),
      m_cy(m_side / 2),
      m_r(std::min(m_cx, m_cy) - 2.0)
{
}

int NeedleGaugeLayout::basePointSize() const
{
    return points(0.09 * m_r);
}

int NeedleGaugeLayout::numberPointSize() const
{
    return points(0.08 * m_r);
}

int NeedleGaugeLayout::unitsPointSize() const
{
    return points(std::ceil(0.1 * m_r));
}

int NeedleGaugeLayout::valuePointSize() const
{
    return points(0.1 * m_r);
}

int NeedleGaugeLayout::titlePointSize() const
{
    // The base size is truncated before it is scaled: radius 98 gives 8, then 12 points.
    return points(std::ceil(1.5 * static_cast<int>(0.09 * m_r)));
}

bool NeedleGaugeLayout::hasScale(const QUORGaugeDesc& gd)
{
    return std::isfinite(gd.getMin()) && std::isfinite(gd.getMax()) && gd.getMax() != gd.getMin();
}

double NeedleGaugeLayout::angleOf(double value, const QUORGaugeDesc& gd)
{
    if (!hasScale(gd) || !std::isfinite(value)) {
        return gd.getStartAngle();
    }
    // With start 135, sweep 270 and a scale of 0 to 100, the value 50 gives 135 + 135 = 270, the
    // top. Values outside the scale are not clamped.
    return gd.getStartAngle() +
           (value - gd.getMin()) * gd.getSweepAngle() / (gd.getMax() - gd.getMin());
}

PointD NeedleGaugeLayout::at(double angle, double r) const
{
    return PointD{m_cx + r * std::cos(angle * RAD), m_cy + r * std::sin(angle * RAD)};
}

std::array<PointD, 3> NeedleGaugeLayout::needle(double angle) const
{
    // The base corners lie on opposite sides of the centre, so the base runs through it.
    return {at(angle, needleTipRadius()), at(angle + 90, needleHalfWidth()),
            at(angle - 90, needleHalfWidth())};
}

std::vector<NeedleGaugeLayout::Tick> NeedleGaugeLayout::ticks(const QUORGaugeDesc& gd)
{
    std::vector<Tick> out;
    const int minor = gd.getMinorDivisions();
    const int major = gd.getMajorDivisions();
    // More ticks than an arc has pixels would only stall the paint.
    const long long total = static_cast<long long>(minor) * major;
    if (minor < 1 || major < 1 || total > MAX_TICKS) {
        return out;
    }
    const int n = static_cast<int>(total);
    for (int k = 0; k <= n; ++k) {
        // 5 minor and 10 major divisions give 51 ticks, with k = 0, 5, ... 50 wide.
        out.push_back(Tick{gd.getStartAngle() + k * double(gd.getSweepAngle()) / n, k % minor == 0});
    }
    return out;
}

bool NeedleGaugeLayout::zoneDrawn(double from, double to, const QUORGaugeDesc& gd)
{
    return hasScale(gd) && !(from > to) && !(from < gd.getMin()) && !(to > gd.getMax()) &&
           from != to;
}

std::vector<NeedleGaugeLayout::Span> NeedleGaugeLayout::disc(double r) const
{
    std::vector<Span> rows;
    if (r <= 0) {
        return rows;
    }
    // Pixel (x, y) covers [x, x + 1) x [y, y + 1); its centre decides.
    for (int y = static_cast<int>(std::floor(m_cy - r)); y <= static_cast<int>(std::ceil(m_cy + r)); ++y) {
        const double dy = y + 0.5 - m_cy;
        if (dy * dy >= r * r) {
            continue;
        }
        const double half = std::sqrt(r * r - dy * dy);
        // Floor plus 1 and ceil minus 1 leave out centres exactly on the circle. With centre 10
        // and radius 2, row 10 has half = 1.94, so it runs from 8 to 11, 4 pixels.
        const int first = static_cast<int>(std::floor(m_cx - half - 0.5)) + 1;
        const int last = static_cast<int>(std::ceil(m_cx + half - 0.5)) - 1;
        if (last >= first) {
            rows.push_back({y, first, last - first + 1});
        }
    }
    return rows;
}
