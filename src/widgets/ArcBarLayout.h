#pragma once

#include "widgets/SegmentDesc.h"

#include <wx/arrstr.h>
#include <wx/gdicmn.h>

#include <vector>

class QUORGaugeDesc;

// The window-free geometry of the arc bar: 53 segments along a flat arc
// whose centre lies far below the window, from 118° (the low end, left)
// to 65° (the high end, right); which of them a value lights, which change
// between two values, and where ticks and scale numbers stand. Angles are
// degrees counter-clockwise from the x axis, y pointing up.
class ArcBarLayout
{
public:
    static constexpr int LEFT_END = 118;
    static constexpr int RIGHT_END = 65;
    static constexpr int SEGMENT_STEPS = 54;
    static constexpr double ANGLE_STEP = 1.0;
    static constexpr double WIDTH_FACTOR = 0.8;

    // A widget of width w and height h; quality 1 and below draw polygons,
    // 2 and above strokes.
    ArcBarLayout(int width, int height, int quality);

    int radius() const { return m_radius; }
    int centreX() const { return m_cx; }
    int centreY() const { return m_cy; }
    int shapeKind() const { return m_shapeKind; }
    // Index 0 is the right-most segment (65°).
    std::vector<SegmentDesc>& segments() { return m_segments; }
    const std::vector<SegmentDesc>& segments() const { return m_segments; }

    // Unlit grey and lit green, then each zone's colour over the segments
    // it covers, counted from the left end.
    void calculateColours(const QUORGaugeDesc& gd);
    // Segments whose start angle is greater light up. A range that would
    // divide by zero lights none.
    static double fillAngleFor(double value, const QUORGaugeDesc& gd);
    // Marks the segments whose lit state differs between the previous fill
    // angle and this one (and those their box overlaps), makes this one
    // the previous, and returns the box to repaint (empty when none).
    wxRect markChanged(double fillAngle);
    double previousFillAngle() const { return m_previousFill; }

    // Angles of the N + 1 ticks for N major divisions (none for N < 1 or
    // more ticks than the needle gauge would draw).
    static std::vector<double> tickAngles(int majorDivisions);
    // Positions in labels and angles of the scale numbers drawn: negative
    // labels drop out and the others spread over the whole arc.
    static std::vector<std::pair<size_t, double>> labelAngles(const wxArrayString& labels,
                                                              int majorDivisions);

private:
    void buildSegments(int height);

    int m_radius;
    int m_cx;
    int m_cy;
    int m_shapeKind;
    double m_previousFill = RIGHT_END;
    std::vector<SegmentDesc> m_segments;
};
