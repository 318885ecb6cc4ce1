#pragma once

#include <wx/string.h>

// Numbers read the way the C library's strtod reads them in the "C"
// locale ('.' is the decimal point whatever locale the program runs in).
class CNumber
{
public:
    CNumber() = delete;

    // The leading number of [begin, end): blanks skipped, optional sign,
    // digits with '.', optional exponent (also what strtod reads besides:
    // inf, nan, hex forms); 0.0 when the text does not begin with one.
    // The range need not be terminated.
    static double parsePrefix(const char* begin, const char* end);

    // True when the whole, non-empty text is one decimal number within the
    // range of a double.
    static bool parseWhole(const wxString& text, double* value);
};
