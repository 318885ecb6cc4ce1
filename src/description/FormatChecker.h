#pragma once

#include <wx/string.h>

// Checks printf-style formats read from a file before anything formats a
// value with them: exactly one conversion of the kind the value needs,
// literal text and "%%" around it, width and precision at most MAX_FIELD.
// No "%s", "%n", "*", length modifiers or second conversion get through.
class FormatChecker
{
public:
    enum Kind {
        REAL,   // %[-+ 0#]*\d*(\.\d+)?[fFeEgG]
        INTEGER // %[-+ 0#]*\d*(\.\d+)?[diuxXo], "#" with x, X and o only
    };
    static constexpr int MAX_FIELD = 30;

    FormatChecker() = delete;

    static bool isValid(const wxString& format, Kind kind);
    // Widths and precisions that build formats elsewhere.
    static bool isFieldSize(int value) { return value >= 0 && value <= MAX_FIELD; }
};
