/*
 * Checks the geometry of the curve graph as plain numbers, without a window. A layout takes its
 * axis ranges and line counts from its fields; compute turns them and the window's size into
 * origins, plot size and steps, which the grid lines, line values and toScreen then use. So
 * compute follows a change of the fields and comes before anything is read. An axis that cannot be
 * drawn leaves drawable false and the lists empty.
 */
#include "editors/CurveGraphLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Points = std::vector<CurveGraphLayout::Point>;

TEST(CurveGraphLayout, InterpolateIsClampedToTheEndPoints)
{
    const Points two = {{100, 50}, {200, 150}};
    struct Case
    {
        Points points;
        double x;
        double y;
    };
    // Halfway between 100 and 200 gives 100, halfway between 50 and 150. At the doubled x = 10 the
    // first point's 3 counts; past it the second's does, so 15 gives 8 + 0.5 * (9 - 8) = 8.5.
    const Case cases[] = {
        {two, 50, 50},     {two, 100, 50},     {two, 150, 100},         {two, 200, 150},
        {two, 250, 150},   {{}, 42, -7},       {{{10, 3}}, 0, 3},       {{{10, 3}}, 99, 3},
        // a zero-width interval gives the point's y
        {{{10, 3}, {10, 8}}, 10, 3},           {{{0, 1}, {10, 3}, {10, 8}, {20, 9}}, 10, 3},
        {{{0, 1}, {10, 3}, {10, 8}, {20, 9}}, 15, 8.5},
        // unsorted points: the first in stored order not below x
        {{{200, 150}, {100, 50}}, 150, 150},
    };
    for (const Case& c : cases) {
        // -7 is the fallback for a curve with no points; no other case expects it.
        EXPECT_DOUBLE_EQ(CurveGraphLayout::interpolate(c.points, c.x, -7), c.y) << c.x;
    }
}

TEST(CurveGraphLayout, GridOfTheDefaultRangesFallsOnPixelCentres)
{
    CurveGraphLayout l;
    l.compute(400, 400, 40, 10);
    ASSERT_TRUE(l.drawable());
    EXPECT_DOUBLE_EQ(l.plotWidth, 400 - 60 - 15);
    EXPECT_DOUBLE_EQ(l.plotHeight, 400 - 15 - 15);
    EXPECT_DOUBLE_EQ(l.xOrigin, 50);
    EXPECT_DOUBLE_EQ(l.yOrigin, 380);
    // Eleven lines make ten steps, so 100 / 10.
    EXPECT_DOUBLE_EQ(l.xStep, 10);
    const std::vector<double> xs = l.xGridLines();
    const std::vector<double> ys = l.yGridLines();
    ASSERT_EQ(xs.size(), 11u);
    ASSERT_EQ(ys.size(), 11u);
    EXPECT_DOUBLE_EQ(xs.front(), 50.5);
    EXPECT_DOUBLE_EQ(xs.back(), 375.5);
    EXPECT_DOUBLE_EQ(ys.front(), 380.5);
    // Screen y grows downwards, so the first line, the minimum, is the lowest: 380.5 - 370 = 10.5.
    EXPECT_DOUBLE_EQ(ys.back(), 10.5);
    double px = 0, py = 0;
    l.toScreen(50, 50, &px, &py);
    // Half of the plot width of 325, from the origin and without the half pixel the grid lines
    // have.
    EXPECT_DOUBLE_EQ(px, 50 + 162.5);
    EXPECT_DOUBLE_EQ(py, 380 - 185);
}

TEST(CurveGraphLayout, AxesItCannotDrawLeaveNoGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double xMin, xMax, xDiv, yMin, yMax, yDiv;
        int width;
    };
    // Each row spoils one thing, and one bad axis is enough to empty both grids. The last row's
    // window of 20 is narrower than the 75 the side margins take; a width of 0 means the usual
    // 400.
    const Case cases[] = {
        {0, 100, 0, 0, 100, 11, 0}, {0, 100, 1, 0, 100, 11, 0}, {0, 100, 11, 0, 100, 1.5, 0},
        {5, 5, 11, 0, 100, 11, 0}, {0, 100, 11, 7, 7, 11, 0}, {nan, 100, 11, 0, 100, 11, 0},
        {0, inf, 11, 0, 100, 11, 0}, {0, 100, nan, 0, 100, 11, 0}, {0, 100, 1e9, 0, 100, 11, 0},
        {0, 100, 11, 0, 100, 11, 20},
    };
    for (const Case& c : cases) {
        CurveGraphLayout l;
        l.xMin = c.xMin;
        l.xMax = c.xMax;
        l.xDivisions = c.xDiv;
        l.yMin = c.yMin;
        l.yMax = c.yMax;
        l.yDivisions = c.yDiv;
        l.compute(c.width ? c.width : 400, 400, 40, 10);
        EXPECT_FALSE(l.drawable()) << c.xMin << " " << c.xMax << " " << c.xDiv << " " << c.yDiv;
        EXPECT_TRUE(l.xGridLines().empty());
        EXPECT_TRUE(l.yGridLines().empty());
    }
}

TEST(CurveGraphLayout, LabelsTakeTheDigitsTheirLineNeeds)
{
    struct Case
    {
        double value;
        double step;
        int digits;
    };
    // Digits are added until what is left off is small against the step: -17.142857 stops at 2 for
    // a step of 22.857, 1/3 at 3 for a step of 1/3. 3 * 0.1 is slightly more than 0.3 as a double
    // and still gets one digit.
    const Case cases[] = {
        {0, 1.25, 0},          {1.25, 1.25, 2},       {2.5, 1.25, 1},     {3.75, 1.25, 2},
        {5, 1.25, 0},          {8.4, 2.4, 1},         {10.8, 2.4, 1},     {3 * 0.1, 0.1, 1},
        {25500, 5100, 0},      {-40, 22.857, 0},      {-40 + 22.857142857142858, 22.857, 2},
        {1.0 / 3, 1.0 / 3, 3}, {1e-6, 1e-6, 6},       {-2.5, 0.5, 1},     {-1000.5, 1000.5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurveGraphLayout::labelDigits(c.value, c.step), c.digits) << c.value;
    }
}

TEST(CurveGraphLayout, LineValuesStartAtTheMinimum)
{
    CurveGraphLayout l;
    l.xMin = 6;
    l.xMax = 18;
    l.xDivisions = 6;
    l.yMin = 0;
    l.yMax = 5;
    l.yDivisions = 5;
    l.compute(400, 400, 40, 10);
    const std::vector<double> xs = l.xLineValues();
    const std::vector<double> ys = l.yLineValues();
    ASSERT_EQ(xs.size(), 6u);
    ASSERT_EQ(ys.size(), 5u);
    // One step above the minimum: 6 + 12 / 5.
    EXPECT_NEAR(xs[1], 8.4, 1e-12);
    EXPECT_DOUBLE_EQ(xs[5], 18);
    EXPECT_DOUBLE_EQ(ys[1], 1.25);
    // A single line leaves no step to divide the range by: the count less one is 0.
    l.xDivisions = 1;
    l.compute(400, 400, 40, 10);
    EXPECT_TRUE(l.xLineValues().empty()) << "no grid, no labels";
}
