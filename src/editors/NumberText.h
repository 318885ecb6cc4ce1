#pragma once

#include <wx/string.h>

// Numbers as the editors show and read them: always with "." as the
// decimal point, whatever locale GTK has switched the C library to.
class NumberText
{
public:
    NumberText() = delete;

    // value printed with a printf format for one double ("%3.1f").
    static wxString format(const wxString& format, double value);
    // True and the number when the text, blanks around it aside, is wholly
    // a finite decimal number (sign, digits, one point, an exponent); no
    // "nan", "inf", hexadecimal or comma.
    static bool parse(const wxString& text, double* value);
};
