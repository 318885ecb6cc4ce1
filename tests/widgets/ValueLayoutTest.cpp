// The window-free geometry of the plain needle gauge and the value-history
// graph.
#include "description/QUORGaugeDesc.h"
#include "widgets/GraphLayout.h"
#include "widgets/PlainGaugeLayout.h"

#include <gtest/gtest.h>

#include <cmath>

// The expected sizes are fixed shares of the radius, so they scale together. With radius 135 the
// zone ring runs from 0.85 to 0.95 of it (114.75 to 128.25), the labels sit at 0.7 (94.5), the
// needle reaches 0.9 (121.5) and the hub takes 0.2 (27).
TEST(PlainGaugeLayout, RadiiAnglesAndNeedlePoints)
{
    const PlainGaugeLayout layout(300);
    EXPECT_EQ(layout.centre(), wxPoint(150, 150));
    EXPECT_EQ(layout.radius(), 135);
    EXPECT_DOUBLE_EQ(layout.zoneInner(), 114.75);
    EXPECT_DOUBLE_EQ(layout.zoneOuter(), 128.25);
    EXPECT_DOUBLE_EQ(layout.labelRadius(), 94.5);
    EXPECT_DOUBLE_EQ(layout.hubRadius(), 27);
    EXPECT_DOUBLE_EQ(layout.needleLength(), 121.5);
    EXPECT_EQ(layout.scalePointSize(), 11);
    EXPECT_EQ(layout.valuePointSize(), 27);
    EXPECT_FALSE(PlainGaugeLayout(31).drawable());
    EXPECT_TRUE(PlainGaugeLayout(32).drawable());

    QUORGaugeDesc gd;
    gd.setMin(0);
    gd.setMax(100);
    const struct
    {
        double value;
        double angle;
        // Points are relative to the centre, y pointing down, with fractions cut toward zero. At
        // 270 degrees the tip is (0, -121.5), stored as (0, -121). The base points lie on the hub
        // circle ten degrees to either side: 27 * sin 10 = 4.69 gives 4.
        PlainGaugeLayout::Needle needle; // base, tip, base
    } cases[] = {
        {0, 135, {{{-15, 22}, {-85, 85}, {-22, 15}}}},
        {50, 270, {{{-4, -26}, {0, -121}, {4, -26}}}},
        {100, 405, {{{22, 15}, {85, 85}, {15, 22}}}},
        {-50, 0, {{{26, -4}, {121, 0}, {26, 4}}}},
    };
    // The scale sweeps 270 degrees from 135, so 50 of 100 gives 135 + 135 = 270. Values off the
    // scale are not clamped: -50 gives 135 - 135 = 0.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PlainGaugeLayout::angleOf(c.value, gd), c.angle) << c.value;
        EXPECT_EQ(layout.needle(c.angle), c.needle) << c.value;
    }
    // A scale of no width gives no finite angle, so a caller has to test the result before placing
    // a needle.
    gd.setMax(0);
    EXPECT_FALSE(std::isfinite(PlainGaugeLayout::angleOf(0, gd)));
}

TEST(GraphLayout, AxesGridAndLabelsOfA200By100Graph)
{
    QUORGaugeDesc gd;
    gd.setMin(0);
    gd.setMax(100);
    gd.setMajorDivisions(4);
    const GraphLayout layout(200, 100, gd);
    EXPECT_EQ(layout.topAxis(), 20);
    EXPECT_EQ(layout.bottomAxis(), 80);
    // Four divisions of the 60 pixels between the axes are 15 apart. Just the three inner lines
    // are listed, each shifted by half a pixel, while the labels below stay on whole positions.
    EXPECT_EQ(layout.gridLines(), (std::vector<double>{35.5, 50.5, 65.5}));
    std::vector<double> values, bottoms;
    for (const auto& label : layout.scaleLabels()) {
        values.push_back(label.value);
        bottoms.push_back(label.y);
    }
    EXPECT_EQ(values, (std::vector<double>{100, 75, 50, 25, 0}));
    EXPECT_EQ(bottoms, (std::vector<double>{20, 35, 50, 65, 80}));
    // The newest of a full history one step short of the right edge, the
    // oldest on the left edge.
    EXPECT_EQ(layout.x(99, 100), 198);
    EXPECT_EQ(layout.x(0, 100), 0);
    // Values are packed against the right edge in steps of 200 / 100 = 2 pixels, so a lone value
    // takes the newest place, 198.
    EXPECT_EQ(layout.x(0, 1), 198);
    EXPECT_EQ(layout.y(100), 20);
    EXPECT_EQ(layout.y(0), 80);
}

TEST(GraphLayout, VoidScalesPlaceNothing)
{
    const struct
    {
        double min, max;
        int divisions;
        bool scale;
        size_t grid;
    } cases[] = {
        {50, 50, 4, false, 3},        {0, 100, 0, true, 0},          {0, 100, -3, true, 0},
        {0, INFINITY, 4, false, 3},   {NAN, 100, 4, false, 3},       {-1e308, 1e308, 2, false, 1},
        {0, 100, 1, true, 0},         {0, 100, 5000, true, 0},
    };
    for (const auto& c : cases) {
        QUORGaugeDesc gd;
        gd.setMin(c.min);
        gd.setMax(c.max);
        gd.setMajorDivisions(c.divisions);
        const GraphLayout layout(200, 100, gd);
        EXPECT_EQ(layout.hasScale(), c.scale) << c.min << ".." << c.max << "/" << c.divisions;
        EXPECT_EQ(layout.gridLines().size(), c.grid) << c.min << ".." << c.max << "/" << c.divisions;
        for (const auto& label : layout.scaleLabels()) {
            EXPECT_TRUE(std::isfinite(label.y) && std::isfinite(label.value));
        }
        if (!c.scale) {
            EXPECT_TRUE(layout.scaleLabels().empty());
        }
    }
}
