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
    EXPECT_DOUBLE_EQ(l.xStep, 10);
    const std::vector<double> xs = l.xGridLines();
    const std::vector<double> ys = l.yGridLines();
    ASSERT_EQ(xs.size(), 11u);
    ASSERT_EQ(ys.size(), 11u);
    EXPECT_DOUBLE_EQ(xs.front(), 50.5);
    EXPECT_DOUBLE_EQ(xs.back(), 375.5);
    EXPECT_DOUBLE_EQ(ys.front(), 380.5);
    EXPECT_DOUBLE_EQ(ys.back(), 10.5);
    double px = 0, py = 0;
    l.toScreen(50, 50, &px, &py);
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
