#pragma once

#include <wx/string.h>

#include <cstdint>

struct PointD
{
    double x;
    double y;
};

// Small numeric helpers shared by the link, the readers and the widgets.
class Math
{
public:
    Math() = delete;

    // Screen orientation: 0 degrees points right, 90 up (y grows downwards).
    static PointD polarToCartesian(double angle, double radius, double centreX, double centreY);

    // 0-15 for a hex digit, 255 for anything else.
    static unsigned char hexDigitValue(wxUniChar c);
    static int intPower(int base, int exponent);
    // The first eight characters (or fewer digits) as hex; 0 when any of
    // them is not a digit.
    static unsigned int hexToInt(const wxString& text, size_t digits = 8);
    // " %02X" per byte.
    static wxString toHexString(const unsigned char* bytes, int count);

    static void putBigEndian(int value, unsigned char* out, int width);
    static unsigned int getBigEndian(const unsigned char* bytes, int width);

    // Halves go up: 2.5 gives 3, -2.5 gives -2.
    static double toNearest(double x);

    // Range-checked conversions: NaN gives 0, out-of-range values saturate.
    static int32_t toInt32(double x);
    static uint32_t toUInt32(double x);
};
