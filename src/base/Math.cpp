/*
 * Converts between numbers, hex text, bytes and screen coordinates without keeping any state. Hex
 * parsing goes digit by digit through one lookup whose 255 marks a bad character, and the two
 * big-endian functions share one width rule, so a value written at a width reads back at it.
 */
#include "base/Math.h"

#include <cmath>
#include <limits>

PointD Math::polarToCartesian(double angle, double radius, double centreX, double centreY)
{
    const double k = 0.01745329252;
    // Sine is subtracted because y grows downwards: angle 90, radius 10 around (50, 50) gives
    // about (50, 40).
    return PointD{centreX + radius * std::cos(angle * k), centreY - radius * std::sin(angle * k)};
}

unsigned char Math::hexDigitValue(wxUniChar c)
{
    const unsigned int v = static_cast<unsigned int>(c.GetValue()) & 0xFF;
    if (v >= '0' && v <= '9') {
        return static_cast<unsigned char>(v - '0');
    }
    if (v >= 'A' && v <= 'F') {
        return static_cast<unsigned char>(v - 'A' + 10);
    }
    if (v >= 'a' && v <= 'f') {
        return static_cast<unsigned char>(v - 'a' + 10);
    }
    return 255;
}

// An exponent of zero or less skips the loop and gives 1.
int Math::intPower(int base, int exponent)
{
    // Wraps like the unsigned arithmetic it stands for; never undefined.
    unsigned int result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= static_cast<unsigned int>(base);
    }
    return static_cast<int>(result);
}

unsigned int Math::hexToInt(const wxString& text, size_t digits)
{
    // Eight digits fill 32 bits; a ninth would push the first one out.
    const size_t most = digits < 8 ? digits : 8;
    const size_t n = text.length() < most ? text.length() : most;
    unsigned int value = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char d = hexDigitValue(text[i]);
        if (d == 255) {
            return 0;
        }
        // "1F" goes 0, 1, then 1 * 16 + 15 = 31. Empty text also gives 0, so 0 alone does not
        // prove valid input.
        value = value * 16 + d;
    }
    return value;
}

wxString Math::toHexString(const unsigned char* bytes, int count)
{
    wxString text;
    for (int i = 0; i < count; ++i) {
        text += wxString::Format(" %02X", static_cast<unsigned int>(bytes[i]));
    }
    return text;
}

void Math::putBigEndian(int value, unsigned char* out, int width)
{
    // A width outside 1 to 3 means four bytes, so out needs room for four then.
    const int n = (width >= 1 && width <= 3) ? width : 4;
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < n; ++i) {
        // The highest kept byte goes first: 0x1234 at width 2 shifts by 8, then 0, giving 12 34.
        // Bits above the width are dropped.
        out[i] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
    }
}

// The result is not sign-extended: FF FF at width 2 gives 65535, not -1.
unsigned int Math::getBigEndian(const unsigned char* bytes, int width)
{
    const int n = (width >= 1 && width <= 3) ? width : 4;
    unsigned int v = 0;
    for (int i = 0; i < n; ++i) {
        v = (v << 8) | bytes[i];
    }
    return v;
}

double Math::toNearest(double x)
{
    const double c = std::ceil(x);
    return (c - x <= 0.5) ? c : std::floor(x);
}

int32_t Math::toInt32(double x)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (x <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    // The cast drops the fraction towards zero: -2.7 gives -2.
    return static_cast<int32_t>(x);
}

uint32_t Math::toUInt32(double x)
{
    if (std::isnan(x) || x <= 0.0) {
        return 0;
    }
    if (x >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(x);
}
