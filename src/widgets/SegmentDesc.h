#pragma once

#include "base/Math.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

// One segment of the arc bar: a quadrilateral (polygon kind) or a thick
// radial stroke (stroke kind), with its bounding box in window pixels and
// its lit and unlit colours.
class SegmentDesc
{
public:
    enum Kind { POLYGON = 0, STROKE = 3 };

    SegmentDesc(double startAngle, int shapeKind);
    virtual ~SegmentDesc() = default;

    // Corners (polygon), or end points, width and box (stroke), for a
    // segment from radius to radius + length spanning angularWidth degrees
    // from the start angle, about (cx, cy).
    void computeShape(double cx, double cy, double radius, double length, double angularWidth);
    bool hasShape() const { return shapeKind == POLYGON || shapeKind == STROKE; }
    // Lit when the start angle lies beyond the fill angle.
    bool isLit(double fillAngle) const { return startAngle > fillAngle; }
    wxRect box() const { return wxRect(minX, minY, maxX - minX, maxY - minY); }

    double startAngle;
    bool changed = true;
    int minX = 1000, maxX = 0, minY = 1000, maxY = 0;
    wxPoint corners[4];
    PointD strokePoints[2] = {};
    double strokeWidth = 0;
    int shapeKind;
    wxColour unlitColour{100, 100, 100};
    wxColour litColour{0, 255, 0};

private:
    void include(double x, double y);
};
