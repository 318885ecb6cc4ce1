/*
 * Checks the geometry of two gauge faces as plain numbers, without a window or a DC. The needle
 * gauge maps its scale onto a sweep from 135 to 405 degrees, and the arc bar maps it onto 53
 * one-degree segments counted from the right. Values, zones and ticks all pass through these
 * angles, so the tests pin the ends of both ranges. They also cover scales with no span, where a
 * division by max - min would fail.
 */
#include "GaugeFixtures.h"

#include "widgets/ArcBarLayout.h"
#include "widgets/NeedleGaugeLayout.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NeedleGaugeLayoutTest, SizesFollowFromTheRadius)
{
    const NeedleGaugeLayout l(200, 200);
    // The radius is half the side less 2. The lengths below are fixed shares of 98: 0.9 for the
    // dial, 0.75 and 0.85 for the ticks, 0.65 for the numbers.
    EXPECT_EQ(l.radius(), 98);
    EXPECT_DOUBLE_EQ(l.dialRadius(), 88.2);
    EXPECT_DOUBLE_EQ(l.tickInnerRadius(), 73.5);
    EXPECT_DOUBLE_EQ(l.tickOuterRadius(), 83.3);
    EXPECT_DOUBLE_EQ(l.numberRadius(), 63.7);
    EXPECT_EQ(l.numberPointSize(), 7);
    EXPECT_EQ(l.unitsPointSize(), 10);
    EXPECT_EQ(l.valuePointSize(), 9);
    EXPECT_EQ(l.basePointSize(), 8);
    EXPECT_EQ(l.titlePointSize(), 12);
    EXPECT_EQ(l.titleTop(), 140);
    EXPECT_EQ(l.hubBitmapSize(), 39);
    EXPECT_EQ(int(l.centreX() - l.hubOuterRadius()), 80);

    const NeedleGaugeLayout wide(300, 200);
    // The shorter side counts, and the dial sits at the left of a wide window, not in its middle.
    EXPECT_EQ(wide.side(), 200);
    EXPECT_EQ(wide.centreX(), 100);
    EXPECT_EQ(wide.centreY(), 100);

    const NeedleGaugeLayout tiny(3, 3);
    // Too small to draw, yet the point sizes stay at 1 or more.
    EXPECT_FALSE(tiny.drawable());
    EXPECT_EQ(tiny.valuePointSize(), 1);
    EXPECT_EQ(tiny.titlePointSize(), 1);
}

TEST(NeedleGaugeLayoutTest, ScaleAnglesTicksAndNeedle)
{
    GaugeList g;
    QUORGaugeDesc& rpm = g.add("rpm", 0, 8000, 8, 5);
    // Angles grow clockwise on screen, over 270 degrees: 4000 of 8000 gives 135 + 135 = 270. The
    // end is 405 and not 45, so that angles keep rising with the value.
    EXPECT_DOUBLE_EQ(NeedleGaugeLayout::angleOf(0, rpm), 135);
    EXPECT_DOUBLE_EQ(NeedleGaugeLayout::angleOf(4000, rpm), 270); // straight up
    EXPECT_DOUBLE_EQ(NeedleGaugeLayout::angleOf(8000, rpm), 405);

    const auto ticks = NeedleGaugeLayout::ticks(rpm);
    // 8 major times 5 minor divisions make 40 steps and so 41 ticks, of which the 9 at major
    // divisions are wide.
    ASSERT_EQ(ticks.size(), 41u);
    int wide = 0;
    for (const auto& t : ticks) {
        wide += t.wide;
    }
    EXPECT_EQ(wide, 9);
    EXPECT_TRUE(ticks.front().wide);
    EXPECT_TRUE(ticks.back().wide);
    EXPECT_DOUBLE_EQ(ticks.back().angle, 405);

    const NeedleGaugeLayout l(200, 200);
    const auto n = l.needle(270);
    EXPECT_NEAR(n[0].x, 100, 1e-9);
    // The tip lies 0.85 of the radius above the centre, at y 16.7.
    EXPECT_NEAR(n[0].y, 100 - 0.85 * 98, 1e-9);
    EXPECT_NEAR(n[1].x, 100 + 0.05 * 98, 1e-9); // base corners across the needle
    EXPECT_NEAR(n[2].x, 100 - 0.05 * 98, 1e-9);
}

TEST(NeedleGaugeLayoutTest, ZonesAndVoidScales)
{
    GaugeList g;
    QUORGaugeDesc& rpm = g.add("rpm", 0, 8000);
    const struct
    {
        double from, to;
        bool drawn;
    } zones[] = {{6500, 9000, false}, {7000, 7000, false}, {7000, 6000, false},
                 {-10, 100, false},   {6500, 8000, true},  {0, 8000, true}};
    // A zone that leaves the scale, is empty or runs backwards is dropped whole, not clipped: 6500
    // to 9000 draws nothing.
    for (const auto& z : zones) {
        EXPECT_EQ(NeedleGaugeLayout::zoneDrawn(z.from, z.to, rpm), z.drawn) << z.from << "-" << z.to;
    }

    // The rpm reference stays valid after this add, because the list holds each description
    // through its own pointer.
    QUORGaugeDesc& flat = g.add("flat", 50, 50, 0, 0);
    EXPECT_FALSE(NeedleGaugeLayout::hasScale(flat));
    EXPECT_DOUBLE_EQ(NeedleGaugeLayout::angleOf(70, flat), 135);
    EXPECT_TRUE(NeedleGaugeLayout::ticks(flat).empty());
    EXPECT_FALSE(NeedleGaugeLayout::zoneDrawn(50, 50, flat));
    EXPECT_DOUBLE_EQ(NeedleGaugeLayout::angleOf(NAN, rpm), 135);

    // This would ask for 2^40 ticks, a count that also overflows a 32-bit int, so none are made.
    QUORGaugeDesc& dense = g.add("dense", 0, 1, 1 << 20, 1 << 20);
    EXPECT_TRUE(NeedleGaugeLayout::ticks(dense).empty());
}

TEST(ArcBarLayoutTest, FiftyThreeSegmentsOnAnArcBelowTheWindow)
{
    const ArcBarLayout l(300, 100, 1);
    EXPECT_EQ(l.radius(), 300);
    EXPECT_EQ(l.centreX(), 150);
    EXPECT_EQ(l.centreY(), 330);
    ASSERT_EQ(l.segments().size(), 53u);
    EXPECT_EQ(l.segments().front().startAngle, 65);
    EXPECT_EQ(l.segments().back().startAngle, 117);
    EXPECT_EQ(l.shapeKind(), SegmentDesc::POLYGON);
    EXPECT_EQ(ArcBarLayout(300, 100, 0).shapeKind(), SegmentDesc::POLYGON);
    EXPECT_EQ(ArcBarLayout(300, 100, 2).shapeKind(), SegmentDesc::STROKE);

    // The right-most segment is the longest; each further left is shorter.
    const SegmentDesc& right = l.segments().front();
    const double l0 = 100 / 2.37;
    const double d = (l0 - 2.6) / 54;
    // Gives about 42.19 for l0, 0.73 for d and 341.5 for the outer radius. The outer corner is
    // then near 294.3, 20.5 and is cut to 294, 20.
    const double outer = 300 + l0 - d;
    EXPECT_EQ(right.corners[1].x, int(150 + outer * std::cos(65 * 0.01745329252)));
    EXPECT_EQ(right.corners[1].y, int(330 - outer * std::sin(65 * 0.01745329252)));
    EXPECT_EQ(right.corners[0].x, int(150 + 300 * std::cos(65 * 0.01745329252)));
    for (const SegmentDesc& s : l.segments()) {
        for (const wxPoint& c : s.corners) {
            EXPECT_TRUE(s.minX <= c.x && c.x <= s.maxX && s.minY <= c.y && c.y <= s.maxY);
        }
        EXPECT_GT(s.minY, 0); // the bar lies inside the window
    }

    const ArcBarLayout strokes(300, 100, 3);
    const SegmentDesc& s = strokes.segments().front();
    // Strokes are 0.8 of a degree's arc at radius 300, about 4.19 pixels, which leaves a gap
    // between neighbours.
    EXPECT_NEAR(s.strokeWidth, 0.8 * 300 * 2 * M_PI / 360, 1e-9);
    EXPECT_NEAR(std::hypot(s.strokePoints[0].x - 150, s.strokePoints[0].y - 330), outer, 1e-9);
    EXPECT_LE(s.minX, int(s.strokePoints[1].x));
    EXPECT_GE(s.maxY, int(s.strokePoints[1].y));
}

TEST(ArcBarLayoutTest, FillAngleLightsSegmentsFromTheLeft)
{
    GaugeList g;
    QUORGaugeDesc& rpm = g.add("rpm", 0, 8000);
    const ArcBarLayout l(300, 100, 1);
    auto lit = [&](double value) {
        int n = 0;
        for (const SegmentDesc& s : l.segments()) {
            n += s.isLit(ArcBarLayout::fillAngleFor(value, rpm));
        }
        return n;
    };
    EXPECT_DOUBLE_EQ(ArcBarLayout::fillAngleFor(4000, rpm), 90.5);
    // A segment is lit when its start angle is above the fill angle. At 90.5 those are 91 to 117,
    // which makes 27; at 0 the fill angle is 117 and even the left-most segment stays dark.
    EXPECT_EQ(lit(4000), 27);
    EXPECT_EQ(lit(8000), 53);
    EXPECT_EQ(lit(0), 0);

    QUORGaugeDesc& flat = g.add("flat", 100, 100);
    EXPECT_DOUBLE_EQ(ArcBarLayout::fillAngleFor(100, flat), 117);
    EXPECT_EQ(lit(ArcBarLayout::fillAngleFor(100, flat) == 117 ? 0 : 1), 0);
}

TEST(ArcBarLayoutTest, ZonesColourTheSegmentsTheyCover)
{
    GaugeList g;
    QUORGaugeDesc& rpm = g.add("rpm", 0, 8000);
    rpm.addLowWarningZone(0, 6000);
    rpm.addHighDangerZone(6000, 8000);
    rpm.addHighDangerZone(-5, 100); // negative lower value: colours nothing
    ArcBarLayout l(300, 100, 1);
    l.calculateColours(rpm);
    int red = 0, orange = 0;
    for (const SegmentDesc& s : l.segments()) {
        red += s.litColour == *GaugeZone::dangerColour();
        orange += s.litColour == *GaugeZone::warningColour();
        EXPECT_EQ(s.unlitColour, wxColour(100, 100, 100));
    }
    // The top quarter of the scale covers 13.25 of the 53 segments, so 13 are red and the other 40
    // orange. Segments count from the right, so the red ones come first.
    EXPECT_EQ(red, 13);
    EXPECT_EQ(orange, 40);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(l.segments()[i].litColour, *GaugeZone::dangerColour()) << i;
    }

    QUORGaugeDesc& none = g.add("none", 0, 0);
    none.addHighDangerZone(0, 100);
    // The same layout is coloured again, so its red and orange must give way to the default green
    // when the scale has no span.
    l.calculateColours(none);
    EXPECT_EQ(l.segments()[0].litColour, wxColour(0, 255, 0));
}

TEST(ArcBarLayoutTest, MarksOnlySegmentsWhoseStateChanged)
{
    ArcBarLayout l(300, 100, 1);
    const SegmentDesc& leftMost = l.segments().back();
    l.markChanged(116.5);
    // From 116.5 to 117 only the segment starting at 117 changes, from lit to dark. The returned
    // box is its bounds widened by 2 pixels on each side.
    const wxRect r = l.markChanged(117);
    EXPECT_TRUE(leftMost.changed);
    EXPECT_EQ(r, wxRect(leftMost.minX - 2, leftMost.minY - 2, leftMost.maxX - leftMost.minX + 4,
                        leftMost.maxY - leftMost.minY + 4));
    int changed = 0;
    for (const SegmentDesc& s : l.segments()) {
        changed += s.changed;
    }
    EXPECT_GT(changed, 1); // the second pass adds the segments the box reaches
    EXPECT_DOUBLE_EQ(l.previousFillAngle(), 117);

    // Between the same two start angles nothing changes.
    l.markChanged(90.2);
    // Both angles lie between 90 and 91, so the same segments are lit. The flags set by the call
    // before must also be cleared.
    EXPECT_TRUE(l.markChanged(90.7).IsEmpty());
    for (const SegmentDesc& s : l.segments()) {
        EXPECT_FALSE(s.changed) << s.startAngle;
    }
}

TEST(ArcBarLayoutTest, TicksAndNumbersAlongTheArc)
{
    const auto ticks = ArcBarLayout::tickAngles(4);
    // The 53 degrees split into four steps of 13.25, ending at 118, the far edge of the segment
    // that starts at 117.
    ASSERT_EQ(ticks.size(), 5u);
    const double expected[] = {65, 78.25, 91.5, 104.75, 118};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ticks[i], expected[i]);
    }
    EXPECT_TRUE(ArcBarLayout::tickAngles(0).empty());

    wxArrayString labels;
    for (const char* t : {"-40", "0", "40", "80", "120"}) {
        labels.Add(t);
    }
    const auto placed = ArcBarLayout::labelAngles(labels, 4);
    // The -40 label is passed over and takes one division with it. The other four labels share
    // three steps of 53 / 3, about 17.67 degrees, from the left end to the right.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].first, 1u);
    EXPECT_NEAR(placed[0].second, 118, 1e-9);
    EXPECT_NEAR(placed[1].second, 100.33, 0.01);
    EXPECT_NEAR(placed[2].second, 82.67, 0.01);
    EXPECT_NEAR(placed[3].second, 65, 1e-9);
    EXPECT_TRUE(ArcBarLayout::labelAngles(labels, 1).empty()); // -40 leaves no division
}
