#pragma once

#include <wx/string.h>

#include <vector>

// One token of an ini line.
struct IniToken
{
    enum Type {
        DIRECTIVE = 0, // "#"
        WORD = 1,      // identifier, or a word after "#"
        NUMBER = 2,    // the characters as written; value holds the number
        QUOTED = 3,    // text between double quotes
        BRACKETED = 4, // text between "[" and "]"
        BRACED = 5,    // text between "{" and "}"
        COLON = 6,
        NONE = 7 // no token at a position; never produced
    };

    wxString text;
    int type = NONE;
    double value = 0.0;
};

using IniTokenList = std::vector<IniToken>;
