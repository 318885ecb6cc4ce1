#pragma once

#include <wx/string.h>

// Figures of the analysis tables as text, the same on every locale.
class FigureText
{
public:
    FigureText() = delete;

    // Fixed-point with the given number of decimals and a "." decimal
    // point; "NaN", "inf" or "-inf" for a value that is not finite (the C
    // library's "-nan" would depend on the sign bit).
    static wxString fixed(double value, int decimals);
    // Decimal digits, as "%d" gives them, without a format pass: the tables
    // hold hundreds of counts.
    static wxString integer(long long value);
};
