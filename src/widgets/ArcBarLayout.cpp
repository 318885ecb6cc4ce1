/*
 * Works out the arc bar's shapes, colours and angles without drawing anything. The constructor
 * builds the segments once, from the right end to the left, and calculateColours then recolours
 * them from a gauge description. fillAngleFor turns a value into a threshold angle, and
 * markChanged compares that with the angle it kept from its previous call, so each call moves the
 * reference for the next. The tick and label angles depend on their arguments alone.
 */
#include "widgets/ArcBarLayout.h"

#include "base/Logger.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/NeedleGaugeLayout.h"

#include <algorithm>
#include <cmath>

ArcBarLayout::ArcBarLayout(int width, int height, int quality)
    : m_radius(width),
      m_cx(width / 2),
      m_cy(static_cast<int>(width * 1.1)),
      m_shapeKind(quality > 1 ? SegmentDesc::STROKE : SegmentDesc::POLYGON)
{
    buildSegments(height);
}

// Each segment is shorter than its right-hand neighbour. At height 237 the start length is 100 and
// the decrement 97.4 / 54, about 1.80, so the segment at 65° gets about 98.2 and the one at 117°,
// after 53 decrements, about 4.4.
void ArcBarLayout::buildSegments(int height)
{
    const double startLength = height / 2.37;
    const double decrement = (startLength - 2.6) / SEGMENT_STEPS;
    double length = startLength;
    for (int a = RIGHT_END; a < LEFT_END; a += static_cast<int>(ANGLE_STEP)) {
        length -= decrement;
        SegmentDesc segment(a, m_shapeKind);
        segment.computeShape(m_cx, m_cy, m_radius, length, WIDTH_FACTOR * ANGLE_STEP);
        m_segments.push_back(segment);
    }
}

void ArcBarLayout::calculateColours(const QUORGaugeDesc& gd)
{
    for (SegmentDesc& s : m_segments) {
        s.unlitColour = wxColour(100, 100, 100);
        s.litColour = wxColour(0, 255, 0);
    }
    const int n = static_cast<int>(m_segments.size());
    const double max = gd.getMax();
    if (!(max > 0) || !std::isfinite(max)) {
        return;
    }
    // Indexes far off the bar are cut before they become ints.
    auto index = [&](double v) {
        return static_cast<int>(std::clamp(v / max * n, -1.0, double(n) + 1));
    };
    const auto& zones = gd.getZones();
    for (size_t i = 0; i < zones.size(); ++i) {
        const GaugeZone& zone = zones[i];
        if (zone.from < 0 || zone.colour == nullptr) {
            continue;
        }
        // Later zones start one segment further on, so a shared limit stays with the earlier zone:
        // with a maximum of 100, the first zone 0 to 50 covers 0 to 26 and the next, 50 to 100,
        // covers 27 to 52.
        const int first = index(zone.from) + (i > 0 ? 1 : 0);
        const int last = index(zone.to);
        Logger::log(Logger::MESSAGE, "CalculateColors i=%i, minColorIdx=%i,maxColorIdx=%i", int(i),
                    first, last);
        for (int k = std::max(first, 0); k <= last && k < n; ++k) {
            m_segments[n - 1 - k].litColour = *zone.colour;
        }
    }
}

double ArcBarLayout::fillAngleFor(double value, const QUORGaugeDesc& gd)
{
    const double minPlus = gd.getMin() < 0 ? 0 : gd.getMin();
    const double range = gd.getMax() - minPlus;
    // With a range of 100, value 0 gives 117, which no start angle exceeds; 50 gives 90.5, which
    // lights 91° to 117°; 100 gives 64, which lights the whole bar.
    const double fill = LEFT_END - value / range * (LEFT_END - RIGHT_END) - 1;
    if (!(range > 0) || !std::isfinite(fill)) {
        return LEFT_END - 1;
    }
    return fill;
}

wxRect ArcBarLayout::markChanged(double fillAngle)
{
    const double lo = std::min(fillAngle, m_previousFill);
    const double hi = std::max(fillAngle, m_previousFill);
    int minX = 1000, maxX = 0, minY = 1000, maxY = 0;
    bool any = false;
    for (SegmentDesc& s : m_segments) {
        // A segment is lit when its start angle exceeds the fill, so the state differs for those
        // above the lower angle but not above the higher one.
        s.changed = lo < s.startAngle && s.startAngle <= hi;
        if (s.changed) {
            any = true;
            minX = std::min(minX, s.minX);
            maxX = std::max(maxX, s.maxX);
            minY = std::min(minY, s.minY);
            maxY = std::max(maxY, s.maxY);
        }
    }
    minX -= 2;
    maxX += 2;
    minY -= 2;
    maxY += 2;
    for (SegmentDesc& s : m_segments) {
        if (!s.changed) {
            s.changed = (s.startAngle <= lo && s.maxX > minX) || (s.startAngle >= hi && s.minX < maxX);
        }
    }
    m_previousFill = fillAngle;
    if (!any) {
        return wxRect();
    }
    return wxRect(minX, minY, maxX - minX, maxY - minY);
}

std::vector<double> ArcBarLayout::tickAngles(int majorDivisions)
{
    std::vector<double> angles;
    if (majorDivisions < 1 || majorDivisions > NeedleGaugeLayout::MAX_TICKS) {
        return angles;
    }
    for (int i = 0; i <= majorDivisions; ++i) {
        angles.push_back(RIGHT_END + i * double(LEFT_END - RIGHT_END) / majorDivisions);
    }
    return angles;
}

std::vector<std::pair<size_t, double>> ArcBarLayout::labelAngles(const wxArrayString& labels,
                                                                 int majorDivisions)
{
    std::vector<std::pair<size_t, double>> placed;
    double angle = LEFT_END;
    int n = majorDivisions;
    for (size_t i = 0; i < labels.size(); ++i) {
        double v = 0;
        if (labels[i].ToCDouble(&v) && v < 0) {
            // A dropped label also gives up its division: "-10", "0", "10", "20" with 3 divisions
            // leave 2, which puts the rest at 118°, 91.5° and 65°.
            --n;
            continue;
        }
        if (n < 1) {
            break;
        }
        placed.emplace_back(i, angle);
        angle -= double(LEFT_END - RIGHT_END) / n;
    }
    return placed;
}
