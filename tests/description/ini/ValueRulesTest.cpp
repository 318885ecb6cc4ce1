/*
 * Pins the arithmetic between raw bytes and engineering values, in both directions. Channels are
 * read from a record of big-endian bytes, while constants, bit fields and array cells are read
 * from and written to a page buffer. Small helpers build the symbols, and the rules take the
 * offset, type, scaling, bit range and shape from them. Reading computes (raw + translate) *
 * scale, and writing inverts this and limits the result to what one byte holds. Positions outside
 * the buffer must never be touched.
 */
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "description/ValueRules.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Builds a symbol that is not constant, which is what makes it a channel. Size is in bytes and may
// be out of range on purpose, to test how the rules react.
Symbol channel(int offset, int size, bool isSigned, double scale, double translate)
{
    Symbol s;
    s.setIdentity("ch", "", false, 0, offset);
    s.setType(isSigned, size);
    s.setScaling(scale, translate, 0, 0, 0);
    return s;
}

// Sets no type, so the symbol is handled as an unsigned byte. The page number 5 is only part of
// its identity, since the tests pass the page bytes in themselves.
Symbol constant(int offset, double scale, double translate)
{
    Symbol s;
    s.setIdentity("k", "", true, 5, offset);
    s.setScaling(scale, translate, 0, 0, 0);
    return s;
}

Symbol bits(int offset, int lo, int hi)
{
    Symbol s;
    s.setIdentity("b", "", true, 5, offset);
    s.setBits(lo, hi, 0, wxArrayString());
    return s;
}

// Starts from a constant with scale 1 and translate 0, so cells read as their raw bytes until a
// test sets another scaling.
Symbol array(int offset, int order, int first, int second)
{
    Symbol s = constant(offset, 1, 0);
    s.setShape(1, order, first, second);
    return s;
}

} // namespace

TEST(ValueRules, PlainChannels)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        int offset, size;
        bool isSigned;
        double scale, translate, expected;
    };
    // Translate is added before scaling: the byte 100 with scale 0.5 and translate -40 gives (100
    // - 40) * 0.5 = 30, not 10. Four-byte values are read as signed even when the symbol is
    // unsigned, hence -2 twice. Where the bytes do not fit in the record, the offset is negative
    // or the size is 0 or 5, the raw value counts as 0 and is still scaled, so scale 2 and
    // translate 1 give 2.
    const std::vector<Case> cases = {
        {{0x01, 0x2C}, 0, 2, false, 0.1, 0, 30.0},
        {{0x01, 0x02}, 0, 2, false, 1, 0, 258},
        {{100}, 0, 1, false, 0.5, -40, 30.0},
        {{0xFF, 0xFF, 0xFF, 0xFE}, 0, 4, false, 1, 0, -2},
        {{0xFF, 0xFF, 0xFF, 0xFE}, 0, 4, true, 1, 0, -2},
        {{0xFF, 0xFF}, 0, 2, true, 1, 0, -1},
        {{0xFF, 0xFF}, 0, 2, false, 1, 0, 65535},
        {{0xFF, 0x38}, 0, 2, true, 0.1, 0, -20.0},
        {{0x80}, 0, 1, true, 1, 0, -128},
        {{0x7F}, 0, 1, true, 1, 0, 127},
        {{0xFF, 0xFF, 0xFF}, 0, 3, true, 1, 0, -1},
        {{0x00, 0x12, 0x34, 0x56}, 1, 3, false, 1, 0, 0x123456},
        {{0x01, 0x02}, 1, 2, false, 1, 5, 5.0},
        {{0x01, 0x02}, -1, 1, false, 1, 5, 5.0},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 0, 5, false, 2, 1, 2.0},
        {{0x01, 0x02}, 0, 0, false, 2, 1, 2.0},
    };
    for (const Case& c : cases) {
        const Symbol s = channel(c.offset, c.size, c.isSigned, c.scale, c.translate);
        EXPECT_TRUE(ValueRules::isPlainChannel(s));
        EXPECT_DOUBLE_EQ(ValueRules::channelValue(c.bytes.data(), c.bytes.size(), s), c.expected)
            << "size " << c.size << " offset " << c.offset;
    }
}

TEST(ValueRules, ChannelsInAGroupReadBehindTheBase)
{
    SymbolGroup gps("GPSData");
    Symbol s = channel(3, 1, false, 1, 0);
    s.setGroup(&gps);
    const unsigned char record[] = {0, 0, 0, 7, 0, 0, 0, 9};
    EXPECT_EQ(ValueRules::channelValue(record, sizeof record, s), 7);
    gps.setBaseOffset(4);
    // The channel's own offset 3 is added to the group's base 4, which selects the last byte of
    // the record, index 7.
    EXPECT_EQ(ValueRules::channelValue(record, sizeof record, s), 9);
    gps.setBaseOffset(5);
    EXPECT_EQ(ValueRules::channelValue(record, sizeof record, s), 0) << "past the record";
    gps.setBaseOffset(std::numeric_limits<int32_t>::max());
    // Adding 3 to the largest base would overflow a 32-bit integer. The sum is held at the
    // maximum, so the range check against the record still sees a large positive offset and
    // rejects it.
    EXPECT_EQ(s.getOffset(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ValueRules::channelValue(record, sizeof record, s), 0);
}

TEST(ValueRules, WhatIsAPlainChannel)
{
    Symbol c = channel(0, 1, false, 1, 0);
    EXPECT_TRUE(ValueRules::isPlainChannel(c));
    Symbol k = constant(0, 1, 0);
    EXPECT_FALSE(ValueRules::isPlainChannel(k));
    Symbol e;
    e.setExpression("e", "a + 1");
    EXPECT_FALSE(ValueRules::isPlainChannel(e));
    Symbol b = channel(0, 1, false, 1, 0);
    b.setBits(0, 1, 0, wxArrayString());
    EXPECT_FALSE(ValueRules::isPlainChannel(b));
}

TEST(ValueRules, ConstantScalarsReadAndWrite)
{
    unsigned char page[8] = {200, 0, 0, 0, 0, 0, 0, 0};
    double v = 0;
    ASSERT_TRUE(ValueRules::readConstant(page, sizeof page, constant(0, 0.1, -40), &v));
    // The byte 200 reads as (200 - 40) * 0.1 = 16.
    EXPECT_DOUBLE_EQ(v, 16.0);

    struct Case
    {
        double value, scale, translate;
        int stored;
    };
    // The stored byte is value / scale - translate, rounded to the nearest and limited to 0 to
    // 255: 20 with translate -40 is stored as 60. Rounding matters because 0.3 / 0.1 comes out
    // slightly below 3 in doubles and would be cut to 2. NaN is stored as 0.
    const std::vector<Case> cases = {
        {300, 1, 0, 255}, {-5, 1, 0, 0},     {12.2, 1, 0, 12}, {10.2, 0.5, 0, 20}, // the nearest byte
        {12.5, 1, 0, 13}, {12.7, 1, 0, 13},  {0.86f, 0.01, 0, 86}, {0.87f, 0.01, 0, 87}, // halves up; a float's error
        {20, 1, -40, 60}, {2.1, 0.1, 0, 21}, {0.3, 0.1, 0, 3}, {0.2000004, 0.0166667, 0, 12},
        {std::nan(""), 1, 0, 0}, {1e300, 1, 0, 255}, {-1e300, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // None of the cases expects 77, so a write that reports success without storing anything
        // is noticed.
        page[3] = 77;
        ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, constant(3, c.scale, c.translate),
                                              c.value));
        EXPECT_EQ(page[3], c.stored) << c.value << " scale " << c.scale;
    }

    // Every stored byte survives being read and written back unchanged.
    for (double scale : {0.1, 0.01, 0.0166667, 0.5, 2.0, 100.0}) {
        for (int raw = 0; raw < 256; ++raw) {
            page[1] = static_cast<unsigned char>(raw);
            const Symbol s = constant(1, scale, -40);
            ASSERT_TRUE(ValueRules::readConstant(page, sizeof page, s, &v));
            ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, s, v));
            ASSERT_EQ(page[1], raw) << "scale " << scale;
        }
    }
}

// A constant of type S08 holds -128 to 127 in its byte (two's complement),
// scalars and array cells alike; U08 and wider types keep 0 to 255.
TEST(ValueRules, SignedBytesHoldMinus128To127)
{
    Symbol s08 = constant(0, 1, 0);
    s08.setType(true, 1);
    Symbol cells = array(2, 1, 2, 1);
    cells.setType(true, 1);
    cells.setScaling(0.5, 0, 0, 0, 0);
    EXPECT_TRUE(ValueRules::isSignedByte(s08));
    EXPECT_FALSE(ValueRules::isSignedByte(constant(0, 1, 0)));
    // The first byte belongs to the scalar and the last two to the array, whose offset is 2. With
    // scale 0.5 the extremes 0x80 and 0x7F read as -64 and 63.5.
    unsigned char page[4] = {0xFB, 0, 0x80, 0x7F};
    double v = 0;
    ASSERT_TRUE(ValueRules::readConstant(page, sizeof page, s08, &v));
    EXPECT_EQ(v, -5);
    ASSERT_TRUE(ValueRules::readCell(page, sizeof page, cells, 0, &v));
    EXPECT_EQ(v, -64);
    ASSERT_TRUE(ValueRules::readCell(page, sizeof page, cells, 1, &v));
    EXPECT_EQ(v, 63.5);
    // Limiting happens before the conversion to two's complement: -200 is held at -128, which is
    // 0x80, and 200 at 127, which is 0x7F.
    const std::vector<std::pair<double, int>> stores = {{-5, 0xFB}, {-200, 0x80}, {200, 0x7F}, {0, 0}, {-0.4, 0}};
    for (const auto& c : stores) {
        ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, s08, c.first));
        EXPECT_EQ(page[0], c.second) << c.first;
    }
    ASSERT_TRUE(ValueRules::writeCell(page, sizeof page, cells, 1, -1.5));
    EXPECT_EQ(page[3], 0xFD);
    for (int byte = 0; byte < 256; ++byte) {
        page[0] = static_cast<unsigned char>(byte);
        ASSERT_TRUE(ValueRules::readConstant(page, sizeof page, s08, &v));
        ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, s08, v));
        ASSERT_EQ(page[0], byte);
    }
    EXPECT_EQ(ValueRules::rawFromValue(-5, 1, 0, true), -5);
    // Without the last argument the value counts as unsigned, so a negative one is held at 0.
    EXPECT_EQ(ValueRules::rawFromValue(-5, 1, 0), 0) << "unsigned";
}

TEST(ValueRules, ScaleZeroStoresZeroWithAWarning)
{
    LogCapture log;
    unsigned char page[2] = {9, 9};
    // A scale of 0 cannot be divided by. The write still counts as done, so the old 9 is replaced
    // by 0 and the warning is the only sign of it.
    ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, constant(0, 0, 0), 42));
    EXPECT_EQ(page[0], 0);
    EXPECT_EQ(log.count("Warning: ValueRules::rawFromValue() scale 0"), 1);
}

TEST(ValueRules, ConstantsOutsideThePageAreNeitherReadNorWritten)
{
    unsigned char page[4] = {1, 2, 3, 4};
    double v = -7;
    // The page has 4 bytes, so offset 4 is the first one past its end.
    for (int offset : {-1, 4, 1000}) {
        EXPECT_FALSE(ValueRules::readConstant(page, sizeof page, constant(offset, 1, 0), &v));
        EXPECT_FALSE(ValueRules::writeConstant(page, sizeof page, constant(offset, 1, 0), 9));
        EXPECT_FALSE(ValueRules::readConstant(page, sizeof page, bits(offset, 0, 1), &v));
        EXPECT_FALSE(ValueRules::writeConstant(page, sizeof page, bits(offset, 0, 1), 1));
    }
    // A failed read leaves the output variable alone, so a caller has to look at the return value
    // before using it.
    EXPECT_EQ(v, -7);
    EXPECT_EQ(page[3], 4);
    Symbol e;
    e.setExpression("e", "1");
    EXPECT_FALSE(ValueRules::readConstant(page, sizeof page, e, &v));
    // The array lies inside the page, but an array is refused here whatever its offset; its values
    // are reached through readCell() and writeCell().
    EXPECT_FALSE(ValueRules::readConstant(page, sizeof page, array(0, 1, 2, 1), &v));
}

TEST(ValueRules, BitFields)
{
    // Both bounds are inclusive and bit 0 is the lowest: 0x1C is 00011100, and its bits 2 and 3
    // are both set, which gives 3.
    EXPECT_EQ(ValueRules::bitFieldValue(0x1C, 2, 3), 3u);
    EXPECT_EQ(ValueRules::bitFieldValue(0b11100011, 2, 4), 0u);
    EXPECT_EQ(ValueRules::bitFieldValue(0xFF, 0, 7), 255u);

    struct Case
    {
        unsigned char before;
        int lo, hi;
        double value;
        unsigned char after;
    };
    // These results follow from dropping the fraction, taking the low 8 bits and then capping at
    // the largest value of the field. In a 3-bit field 9 becomes 7, where plain masking would give
    // 1, and -1 becomes 255 and then 7. An 8-bit field has nothing left to cap, so 300 is stored
    // as 44. Bits outside the field keep their state.
    const std::vector<Case> cases = {
        {0x1C, 2, 3, 7, 0x1C},
        {0x00, 2, 3, 7, 0x0C},
        {0b11100011, 2, 4, 9, 0xFF},
        {0b11100011, 2, 4, 5.9, 0b11110111},
        {0b11100011, 2, 4, -1, 0xFF},
        {0xFF, 2, 4, 0, 0b11100011},
        {0xAA, 0, 0, 1, 0xAB},
        {0xAA, 7, 7, 0, 0x2A},
        {0x55, 0, 7, 300, 0x2C}, // low 8 bits of 300
        {0x55, 0, 7, std::nan(""), 0x00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueRules::bitFieldStore(c.before, c.lo, c.hi, c.value), c.after)
            << int(c.before) << " [" << c.lo << ":" << c.hi << "] = " << c.value;
    }

    unsigned char page[3] = {0, 0x1C, 0};
    double v = 0;
    ASSERT_TRUE(ValueRules::readConstant(page, sizeof page, bits(1, 2, 3), &v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(ValueRules::writeConstant(page, sizeof page, bits(1, 2, 3), 1));
    // Only bits 2 and 3 change: 0x1C without them is 0x10, and the value 1 shifted up by 2 adds
    // 0x04.
    EXPECT_EQ(page[1], 0x14);
    EXPECT_EQ(page[0], 0);
    EXPECT_EQ(page[2], 0);
}

TEST(ValueRules, ArrayCells)
{
    // A scalar counts as one cell here, although readCell() refuses it at the end of this test.
    EXPECT_EQ(ValueRules::cellCount(constant(0, 1, 0)), 1u);
    EXPECT_EQ(ValueRules::cellCount(array(0, 1, 12, 1)), 12u);
    EXPECT_EQ(ValueRules::cellCount(array(0, 2, 16, 16)), 256u);
    EXPECT_EQ(ValueRules::cellCount(array(0, 2, 12, 8)), 96u) << "first x second";

    std::vector<unsigned char> page(64);
    for (size_t i = 0; i < page.size(); ++i) {
        // Each byte holds its own index, so a value read back tells which position it came from.
        page[i] = static_cast<unsigned char>(i);
    }
    Symbol table = array(10, 2, 4, 3); // 12 cells at 10..21
    table.setScaling(0.5, 0, 0, 0, 0);
    double v = 0;
    ASSERT_TRUE(ValueRules::readCell(page.data(), page.size(), table, 11, &v));
    EXPECT_EQ(v, 21 * 0.5);
    EXPECT_FALSE(ValueRules::readCell(page.data(), page.size(), table, 12, &v))
        << "past the symbol";
    ASSERT_TRUE(ValueRules::writeCell(page.data(), page.size(), table, 0, 100));
    EXPECT_EQ(page[10], 200);
    EXPECT_FALSE(ValueRules::writeCell(page.data(), page.size(), table, 12, 1));
    // Byte 22 directly follows the table's last cell and must survive the refused write to cell
    // 12.
    EXPECT_EQ(page[22], 22);

    const Symbol nearEnd = array(60, 1, 8, 1); // cells 60..67 on a page of 64
    // Cell 3 is byte 63, the last of the page. Cells are checked one by one, so the part of an
    // array that lies on the page stays readable even though its end does not fit.
    EXPECT_TRUE(ValueRules::readCell(page.data(), page.size(), nearEnd, 3, &v));
    EXPECT_FALSE(ValueRules::readCell(page.data(), page.size(), nearEnd, 4, &v)) << "past the page";
    EXPECT_FALSE(ValueRules::writeCell(page.data(), page.size(), nearEnd, 7, 1));
    EXPECT_FALSE(ValueRules::readCell(page.data(), page.size(), constant(0, 1, 0), 0, &v))
        << "a scalar has no cells";
}
