/*
 * Checks GPSData's copies in and out, and that a new capture index shows only after the next
 * set().
 */
#include "core/GPSData.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

TEST(GPSData, CaptureIndexEntersByte13)
{
    GPSData data(14);
    std::array<unsigned char, 14> out{};
    // The 0xAA fill proves that copyTo() writes all 14 bytes, zeros included.
    out.fill(0xAA);
    data.copyTo(out.data());
    EXPECT_EQ(out, (std::array<unsigned char, 14>{}));
    EXPECT_EQ(data.getCaptureIndex(), 255);

    std::array<unsigned char, 14> in{};
    // Counts 1 to 14; the 14 in the last byte gives way to the index, still 255.
    std::iota(in.begin(), in.end(), 1);
    data.set(in.data());
    data.copyTo(out.data());
    EXPECT_EQ(out[12], 13);
    EXPECT_EQ(out[13], 255);

    data.setCaptureIndex(3);
    data.copyTo(out.data());
    EXPECT_EQ(out[13], 255) << "the index enters with the next record";
    data.set(in.data());
    data.copyTo(out.data());
    EXPECT_EQ(out[13], 3);
    in[13] = 3;
    EXPECT_EQ(out, in);
}

TEST(GPSData, ShortRecordHasNoCaptureIndex)
{
    GPSData data(4);
    const unsigned char in[4] = {1, 2, 3, 4};
    data.setCaptureIndex(7);
    data.set(in);
    // The fifth byte is a guard: copying a 4-byte record must leave its 9 alone.
    unsigned char out[5] = {9, 9, 9, 9, 9};
    data.copyTo(out);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(out[4], 9);
    EXPECT_EQ(data.getLength(), 4);
}
