/*
 * Turns a start angle, a radial range and a width in degrees into the pixel geometry of one
 * segment, and grows a bounding box around it. computeShape chooses between the two drawable
 * kinds; any other kind leaves the corners, stroke and box untouched. Both branches feed their
 * corners to include, which can widen the box but never shrink it, so repeated calls on one object
 * gather the union of their shapes.
 */
#include "widgets/SegmentDesc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.141592653589793;
constexpr double DEG = 0.01745329252;

} // namespace

SegmentDesc::SegmentDesc(double start, int kind) : startAngle(start), shapeKind(kind) {}

void SegmentDesc::include(double x, double y)
{
    // The cast cuts the fraction off towards zero: 12.9 counts as 12.
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    minX = std::min(minX, ix);
    maxX = std::max(maxX, ix);
    minY = std::min(minY, iy);
    maxY = std::max(maxY, iy);
}

void SegmentDesc::computeShape(double cx, double cy, double radius, double length,
                               double angularWidth)
{
    const double a = startAngle;
    if (shapeKind == POLYGON) {
        // The order runs round the outline (inner and outer at the start angle, then outer and
        // inner at the end angle), so neighbouring entries are edges. Swapping two would make the
        // quadrilateral cross itself.
        const PointD p[4] = {Math::polarToCartesian(a, radius, cx, cy),
                             Math::polarToCartesian(a, radius + length, cx, cy),
                             Math::polarToCartesian(a + angularWidth, radius + length, cx, cy),
                             Math::polarToCartesian(a + angularWidth, radius, cx, cy)};
        for (int i = 0; i < 4; ++i) {
            corners[i] = wxPoint(static_cast<int>(p[i].x), static_cast<int>(p[i].y));
            include(corners[i].x, corners[i].y);
        }
    } else if (shapeKind == STROKE) {
        // The stroke's centre line halves the span: a start of 30 and a width of 4 put it at 32.
        const double middle = a + angularWidth / 2;
        strokePoints[0] = Math::polarToCartesian(middle, radius + length, cx, cy);
        strokePoints[1] = Math::polarToCartesian(middle, radius, cx, cy);
        // Length of the arc at the inner radius: 3 degrees at radius 100 give about 5.24 pixels.
        strokeWidth = angularWidth * (radius * 2 * PI / 360);
        const double dx = (strokeWidth / 2) * std::cos((180 - a) * DEG);
        const double dy = (strokeWidth / 2) * std::sin((180 - a) * DEG);
        const PointD& outer = strokePoints[0];
        const PointD& inner = strokePoints[1];
        const PointD p[4] = {{outer.x + dx, outer.y - dy},
                             {outer.x - dx, outer.y + dy},
                             {inner.x + dx, inner.y + dy},
                             {inner.x - dx, inner.y - dy}};
        for (int i = 0; i < 4; ++i) {
            corners[i] = wxPoint(static_cast<int>(p[i].x), static_cast<int>(p[i].y));
            include(p[i].x, p[i].y);
        }
    }
}
