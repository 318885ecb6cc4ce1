/*
 * Pins down number parsing, byte packing, rounding, text splitting and file-name conversion, with
 * much of the weight on the edges of their input. Many checks are tables of input and expected
 * result, so a new case is just another row. Bad input shows up in the result rather than as an
 * exception: 0 for malformed hex or NaN, false when splitting finds no tokens, -1 for a malformed
 * pair. A caller therefore cannot tell bad hex text from a real zero.
 */
#include "base/Math.h"
#include "base/UnicodeHelper.h"
#include "base/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Math, HexParsing)
{
    struct Case
    {
        const char* text;
        unsigned int value;
    } cases[] = {
        {"1a", 26},        {"FF", 255},  {"123456789", 0x12345678}, {"1G", 0},
        {"", 0},           {"ffffffff", 0xFFFFFFFF}, {" 1", 0},
    };
    // At most eight digits count, so the ninth in "123456789" is ignored. One bad character, even
    // a leading space, makes the whole result 0: "1G" does not give 1.
    for (const auto& c : cases) {
        EXPECT_EQ(Math::hexToInt(c.text), c.value) << c.text;
    }
    // A table cell's first two digits; a bad one among them gives 0.
    EXPECT_EQ(Math::hexToInt("A5 junk", 2), 0xA5u);
    EXPECT_EQ(Math::hexToInt("1", 2), 1u);
    EXPECT_EQ(Math::hexToInt("1G", 2), 0u);
    // A limit above eight does not lift the eight-digit maximum.
    EXPECT_EQ(Math::hexToInt("123456789", 20), 0x12345678u);
    EXPECT_EQ(Math::hexDigitValue('f'), 15);
    // 255 marks a character that is not a hex digit; real digits stay within 0 to 15.
    EXPECT_EQ(Math::hexDigitValue('g'), 255);
    EXPECT_EQ(Math::intPower(16, 2), 256);
    EXPECT_EQ(Math::intPower(5, 0), 1);
    EXPECT_EQ(Math::intPower(5, -2), 1);
}

TEST(Math, HexDump)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(Math::toHexString(bytes, 2), " 0A FF");
    EXPECT_EQ(Math::toHexString(bytes, 0), "");
    EXPECT_EQ(Math::toHexString(bytes, -3), "");
}

TEST(Math, BigEndian)
{
    struct Case
    {
        int width;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {2, {1, 2}}, {0, {0, 0, 1, 2}}, {5, {0, 0, 1, 2}}, {1, {2}}, {3, {0, 1, 2}}, {4, {0, 0, 1, 2}},
    };
    // 258 is 0x0102, bytes 1 and 2. Width 1 keeps only the low byte, so it reads back as 2; widths
    // 3 and 4 pad with zeros in front; the unsupported 0 and 5 act as 4.
    for (const auto& c : cases) {
        // The filler differs from every expected byte, so a write past the width shows up.
        unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        Math::putBigEndian(258, out, c.width);
        EXPECT_EQ(std::vector<unsigned char>(out, out + c.bytes.size()), c.bytes) << c.width;
        if (c.bytes.size() < 4) {
            EXPECT_EQ(out[c.bytes.size()], 0xEE) << "nothing written past the width";
        }
        EXPECT_EQ(Math::getBigEndian(c.bytes.data(), c.width), c.width == 1 ? 2u : 258u) << c.width;
    }
    unsigned char out[4];
    Math::putBigEndian(-1, out, 4);
    EXPECT_EQ(Math::getBigEndian(out, 4), 0xFFFFFFFFu);
}

TEST(Math, NearestAndConversions)
{
    struct Case
    {
        double x;
        double nearest;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {0.5, 1}, {1.49, 1}, {-0.5, 0}, {7, 7}};
    // Halves go up, not away from zero, as floor(x + 0.5) would give: 2.5 becomes 3 but -2.5
    // becomes -2, while -2.6 gives floor(-2.1) = -3.
    for (const auto& c : cases) {
        EXPECT_EQ(Math::toNearest(c.x), c.nearest) << c.x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Math::toInt32(std::nan("")), 0);
    // Out-of-range values stop at the nearest limit of the type and NaN becomes 0, where a plain
    // cast would be undefined. In-range fractions are cut toward zero, so -3.9 gives -3.
    EXPECT_EQ(Math::toInt32(inf), 2147483647);
    EXPECT_EQ(Math::toInt32(-inf), -2147483647 - 1);
    EXPECT_EQ(Math::toInt32(-3.9), -3);
    EXPECT_EQ(Math::toUInt32(5e10), 4294967295u);
    EXPECT_EQ(Math::toUInt32(-5), 0u);
    EXPECT_EQ(Math::toUInt32(std::nan("")), 0u);

    // Angle 90, radius 10, centre (50, 50): y is 50 - 10 = 40, so a positive angle moves toward
    // smaller y.
    const PointD p = Math::polarToCartesian(90, 10, 50, 50);
    EXPECT_NEAR(p.x, 50, 1e-6);
    EXPECT_NEAR(p.y, 40, 1e-6);
}

TEST(Utils, SplitLikeTheStringTokenizer)
{
    struct Case
    {
        const char* text;
        const char* delims;
        std::vector<wxString> tokens;
    } cases[] = {
        {"\tx\t\ty\t", "\t", {"x", "y"}},
        {"a;;b", ";", {"a", "", "b"}},
        {";a", ";", {"", "a"}},
        {"a;", ";", {"a"}},
        {"", "\t", {}},
    };
    // Runs of tabs count as one delimiter and those at the ends vanish, while semicolons keep the
    // empty fields between and before them, though not after a final one.
    for (const auto& c : cases) {
        wxArrayString out;
        out.Add("kept");
        // Tokens are appended, so the entry already in the list must survive at index 0, and the
        // result says whether any were added.
        EXPECT_EQ(Utils::split(c.text, c.delims, out), !c.tokens.empty()) << c.text;
        ASSERT_EQ(out.size(), c.tokens.size() + 1) << c.text;
        EXPECT_EQ(out[0], "kept");
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            EXPECT_EQ(out[i + 1], c.tokens[i]) << c.text;
        }
    }
}

TEST(Utils, KeyValueAndUrls)
{
    std::map<wxString, wxString> m;
    EXPECT_EQ(Utils::parseKeyValue("k=v", "=", m), 0);
    EXPECT_EQ(m["k"], "v");
    EXPECT_EQ(Utils::parseKeyValue("k=v=w", "=", m), -1);
    // The failed call with two separators must not have added a key.
    EXPECT_EQ(m.size(), 1u);

    EXPECT_TRUE(Utils::isURL("http://x"));
    EXPECT_TRUE(Utils::isURL("https://x"));
    EXPECT_TRUE(Utils::isURL("ftp://x"));
    EXPECT_FALSE(Utils::isURL("HTTP://x"));
    EXPECT_FALSE(Utils::isURL("file:///x"));
    EXPECT_EQ(UnicodeHelper::toCString("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST(UnicodeHelper, FileNamesAsTheSystemCallsTakeThem)
{
    // Plain ASCII is taken as it stands; anything else as the toolkit
    // converts it, which the test program's locale decides.
    const wxString names[] = {"", "/tmp/orvex/config.txt", wxString::FromUTF8("/tmp/r\xC3\xA9glage.txt"),
                              wxString(L"/tmp/\x20AC.txt")};
    for (const wxString& name : names) {
        const wxScopedCharBuffer expected = name.fn_str();
        // A failed conversion can leave a null buffer, from which a std::string must not be built;
        // an empty name is expected then.
        EXPECT_EQ(UnicodeHelper::fileName(name),
                  expected.data() ? std::string(expected.data(), expected.length()) : std::string())
            << name;
    }
    EXPECT_EQ(UnicodeHelper::fileName("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
