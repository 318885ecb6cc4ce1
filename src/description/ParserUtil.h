#pragma once

#include "base/Logger.h"

#include <wx/string.h>

// What the global.h reader and the configuration-file model share: the
// numbered configuration-file messages (which double as result codes), the
// comment marker and the small matchers of their line grammars.
class ParserUtil
{
public:
    ParserUtil() = delete;

    enum Code {
        HEADER_START = 1,
        HEADER_END = 2,
        CONFIG_START = 3,
        CONFIG_END = 4,
        TABLE_START = 5,
        TABLE_END = 6,
        SYMBOLS_FOUND = 7,
        SCALARS_FOUND = 8,
        ARRAYS_FOUND = 9,
        OK = 10,
        INVALID_FILENAME = 11,
        CANNOT_OPEN = 12,
        INVALID_TABLE_LINE = 13,
        INVALID_TABLE = 14,
        ROW_TOO_LONG = 15,
        ROW_ALTERING = 16,
        ROW_INDEX_TOO_HIGH = 17,
        HEADER_SYMBOL_MISSING = 18,
        CONFIG_SYMBOL_EXTRA = 19,
    };

    static const wxString COMMENT; // "//"

    // The text of a code; empty for a code the table lacks.
    static wxString messageText(int code);

    // Formats the code's text with the arguments and writes it to the log,
    // so refused lines are visible; codes 13 and above are warnings.
    template <typename... Args>
    static void report(int code, const Args&... args)
    {
        // Readers report per line; a dropped line needs no text.
        if (Logger::isDiscarding()) {
            return;
        }
        const wxString text = messageText(code);
        if (text.empty()) {
            return;
        }
        Logger::log(code >= INVALID_TABLE_LINE ? Logger::WARNING : Logger::MESSAGE,
                    "ParserUtil::report() " + text, args...);
    }

    // Cuts text at its first "//"; the position of the cut, or -1.
    static int cutComment(wxString& text);

    // Matches pattern (advanced regular-expression syntax) against text;
    // on a match copies groups 1 and 2 and gives 0, otherwise -1 with the
    // outputs untouched.
    static int matchTwoGroups(const wxString& text, const wxString& pattern, wxString& first,
                              wxString& second);

    // The fixed patterns below are matched by hand, with exactly the result
    // of matchTwoGroups on the pattern named (ASCII character classes):
    // they run for every line of every configuration file, from more than
    // one thread, and must not share a compiled expression.

    // "^\s*(\S+)\s+([^;]+)"
    static int matchTypeAndName(const wxString& text, wxString& type, wxString& rest);
    // "^\s*([^=]+)=(\S+)"
    static int matchKeyValue(const wxString& text, wxString& key, wxString& value);
    // "^\s*([^\[]+)\[(\d+)\]"
    static int matchArrayDecl(const wxString& text, wxString& name, wxString& size);
    // "^\s*([^\[]+)\[(\w+)\]": a table name and its row text.
    static int matchRowKey(const wxString& text, wxString& name, wxString& row);

    static const wxString TYPE_AND_NAME_PATTERN;
    static const wxString KEY_VALUE_PATTERN;
    static const wxString ARRAY_DECL_PATTERN;
    static const wxString ROW_KEY_PATTERN;

    // "j[3,A]" gives "3" and "A"; always 0.
    static int splitCellKey(const wxString& key, wxString& row, wxString& column);

    // White space and word characters as the regular expressions see them.
    static bool isSpace(wxUniChar c);
    static bool isWordChar(wxUniChar c);
    static bool isDigit(wxUniChar c);
    // Length of the white space the text starts with.
    static size_t leadingSpace(const wxString& text);
    static size_t leadingSpace(const wchar_t* text, size_t length);
};
