/*
 * Checks that an editable range takes a constant's described limits when low is below high, and
 * otherwise falls back, with one warning, to the values its byte can reach.
 */
#include "editors/EditableRange.h"

#include "description/Symbol.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Symbol constant(double scale, double translate, double lo, double hi)
{
    Symbol s;
    s.setIdentity("c", "", true, 1, 0);
    s.setScaling(scale, translate, lo, hi, 0);
    return s;
}

} // namespace

TEST(EditableRange, DescriptionLimitsWhenTheyRise)
{
    LogCapture log;
    const EditableRange r(constant(0.01, 0, 0.6, 1.5));
    EXPECT_DOUBLE_EQ(r.lo(), 0.6);
    EXPECT_DOUBLE_EQ(r.hi(), 1.5);
    EXPECT_FALSE(r.fromByte());
    EXPECT_TRUE(r.contains(1.5));
    EXPECT_FALSE(r.contains(1.51));
    EXPECT_TRUE(log.lines().empty());
}

TEST(EditableRange, WhatTheByteHoldsWhenTheLimitsDoNotRiseWithOneWarning)
{
    struct Case
    {
        double scale, translate, lo, hi, expectLo, expectHi;
    };
    // Expected limits are (raw + translate) * scale at raw 0 and 255, lower one first: for 0.5 and
    // -20, (0 - 20) * 0.5 = -10 and (255 - 20) * 0.5 = 117.5.
    const Case cases[] = {
        {1, 0, 5, 5, 0, 255},          // lo = hi
        {0.5, -20, 10, -10, -10, 117.5}, // reversed
        {-2, 0, 0, 0, -510, 0},        // a negative scale still gives lo < hi
    };
    for (const Case& c : cases) {
        // A new capture per case keeps one case's warning out of the next count.
        LogCapture log;
        const EditableRange r(constant(c.scale, c.translate, c.lo, c.hi));
        EXPECT_TRUE(r.fromByte());
        EXPECT_DOUBLE_EQ(r.lo(), c.expectLo);
        EXPECT_DOUBLE_EQ(r.hi(), c.expectHi);
        EXPECT_EQ(log.count("Warning"), 1);
    }
    const EditableRange r(0, 10);
    EXPECT_DOUBLE_EQ(r.clamp(12), 10);
    EXPECT_DOUBLE_EQ(r.clamp(-1), 0);
    // NaN compares false with both bounds, so plain comparisons would let it through; it must
    // become the low limit.
    EXPECT_DOUBLE_EQ(r.clamp(std::nan("")), 0);
}
