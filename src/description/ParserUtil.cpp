/*
 * Maps message codes to printf-style texts and splits lines by a few small grammars. The
 * hand-written matchers work on positions: they find the delimiters, check the parts and only then
 * write the outputs, so a failed match returns -1 and leaves them unchanged. groupStart and
 * matchBracketed hold the steps that several matchers share. No state is kept between calls, so
 * they need no order.
 */
#include "description/ParserUtil.h"

#include <wx/regex.h>

const wxString ParserUtil::COMMENT = "//";

// The hand-written matchers do not read these patterns, so a change here has to be made in the
// matching function as well.
const wxString ParserUtil::TYPE_AND_NAME_PATTERN = "^\\s*(\\S+)\\s+([^;]+)";
const wxString ParserUtil::KEY_VALUE_PATTERN = "^\\s*([^=]+)=(\\S+)";
const wxString ParserUtil::ARRAY_DECL_PATTERN = "^\\s*([^\\[]+)\\[(\\d+)\\]";
const wxString ParserUtil::ROW_KEY_PATTERN = "^\\s*([^\\[]+)\\[(\\w+)\\]";

// The placeholders have to agree in order and type with the arguments given to report:
// ROW_TOO_LONG, for one, takes two integers and then the table name. An empty result makes report
// log nothing.
wxString ParserUtil::messageText(int code)
{
    switch (code) {
    case HEADER_START: return "Start header file parsing...";
    case HEADER_END: return "Finised header file parsing";
    case CONFIG_START: return "Start config file parsing...";
    case CONFIG_END: return "Finised config file parsing";
    case TABLE_START: return "Start table file parsing...";
    case TABLE_END: return "Finised table file parsing";
    case SYMBOLS_FOUND: return "%d symbol found";
    case SCALARS_FOUND: return "%d scalar symbol found";
    case ARRAYS_FOUND: return "%d array symbol found";
    case OK: return "OK";
    case INVALID_FILENAME: return "Invalid Filename: %s";
    case CANNOT_OPEN: return "Cannot open file: %s";
    case INVALID_TABLE_LINE: return "Invalid table line: %s found!";
    case INVALID_TABLE: return "Invalid table: %s found!";
    case ROW_TOO_LONG: return "Row length is too high (max/curr:%d/%d) in table:%s!";
    case ROW_ALTERING: return "Row length is altering (exp/curr:%d/%d) in table:%s!";
    case ROW_INDEX_TOO_HIGH: return "Column index is too high (max/curr:%d/%d) in table: %s!";
    case HEADER_SYMBOL_MISSING: return "Symbol: %s in header file is not found in config.txt!";
    case CONFIG_SYMBOL_EXTRA: return "Symbol: %s in config.txt not found in global.h!";
    default: return wxString();
    }
}

bool ParserUtil::isSpace(wxUniChar c)
{
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return, so a carriage
    // return left at the end of a line also ends a value in matchKeyValue.
    return c == ' ' || (c >= 9 && c <= 13);
}

bool ParserUtil::isDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

size_t ParserUtil::leadingSpace(const wxString& text)
{
    return leadingSpace(text.wc_str(), text.length());
}

size_t ParserUtil::leadingSpace(const wchar_t* text, size_t length)
{
    size_t i = 0;
    while (i < length && isSpace(text[i])) {
        ++i;
    }
    return i;
}

bool ParserUtil::isWordChar(wxUniChar c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

int ParserUtil::cutComment(wxString& text)
{
    const size_t at = text.find(COMMENT);
    if (at == wxString::npos) {
        return -1;
    }
    text.erase(at);
    return static_cast<int>(at);
}

int ParserUtil::matchTwoGroups(const wxString& text, const wxString& pattern, wxString& first,
                               wxString& second)
{
    wxRegEx re(pattern, wxRE_ADVANCED);
    if (!re.IsValid() || re.GetMatchCount() < 3 || !re.Matches(text)) {
        return -1;
    }
    first = re.GetMatch(text, 1);
    second = re.GetMatch(text, 2);
    return 0;
}

namespace {

// "^\s*([^X]+)X": where group 1 starts, given the first X at stop. The
// leading blanks give one back when nothing else is left for the group.
bool groupStart(size_t space, size_t stop, size_t& start)
{
    if (stop == wxString::npos) {
        return false;
    }
    if (space < stop) {
        start = space;
        return true;
    }
    // With "  =5" both positions are 2, so the group starts at 1 and is a single blank; "=5" has
    // no blank to give back and fails.
    if (space > 0) {
        start = space - 1;
        return true;
    }
    return false;
}

// "^\s*([^\[]+)\[(C+)\]" for a character class C.
template <typename Class>
int matchBracketed(const wxString& text, wxString& name, wxString& inside, Class inClass)
{
    const size_t open = text.find('[');
    size_t start = 0;
    if (!groupStart(ParserUtil::leadingSpace(text), open, start)) {
        return -1;
    }
    size_t end = open + 1;
    while (end < text.length() && inClass(text[end])) {
        ++end;
    }
    // At least one character of the class must be followed directly by "]". Text behind that is
    // not looked at, so "a[2][3]" matches with "a" and "2".
    if (end == open + 1 || end >= text.length() || text[end] != ']') {
        return -1;
    }
    name = text.substr(start, open - start);
    inside = text.substr(open + 1, end - open - 1);
    return 0;
}

} // namespace

int ParserUtil::matchTypeAndName(const wxString& text, wxString& type, wxString& rest)
{
    const size_t n = text.length();
    const size_t typeStart = leadingSpace(text);
    size_t typeEnd = typeStart;
    while (typeEnd < n && !isSpace(text[typeEnd])) {
        ++typeEnd;
    }
    if (typeEnd == typeStart) {
        return -1;
    }
    size_t restStart = typeEnd;
    while (restStart < n && isSpace(text[restStart])) {
        ++restStart;
    }
    const size_t blanks = restStart - typeEnd;
    if (blanks == 0) {
        return -1;
    }
    if (restStart == n || text[restStart] == ';') {
        // The blanks give their last character to the name.
        if (blanks < 2) {
            return -1;
        }
        // For "uint8_t  ;" the type ends at 7 and the blanks at 9; stepping back to 8 makes the
        // rest one blank. A single blank could not both separate the parts and be the rest.
        --restStart;
    }
    size_t restEnd = text.find(';', restStart + 1);
    if (restEnd == wxString::npos) {
        restEnd = n;
    }
    type = text.substr(typeStart, typeEnd - typeStart);
    rest = text.substr(restStart, restEnd - restStart);
    return 0;
}

int ParserUtil::matchKeyValue(const wxString& text, wxString& key, wxString& value)
{
    const size_t eq = text.find('=');
    size_t start = 0;
    if (!groupStart(leadingSpace(text), eq, start)) {
        return -1;
    }
    // The value stops at the first white space and may contain further "=": "a=b=c 7" gives "a"
    // and "b=c". White space directly after the first "=" fails the match.
    size_t end = eq + 1;
    while (end < text.length() && !isSpace(text[end])) {
        ++end;
    }
    if (end == eq + 1) {
        return -1;
    }
    // Assigned in place: a wxString is copied, never moved.
    key.assign(text, start, eq - start);
    // Reads text again after key was written, so key must not be the same string as text.
    value.assign(text, eq + 1, end - eq - 1);
    return 0;
}

int ParserUtil::matchArrayDecl(const wxString& text, wxString& name, wxString& size)
{
    return matchBracketed(text, name, size, isDigit);
}

int ParserUtil::matchRowKey(const wxString& text, wxString& name, wxString& row)
{
    return matchBracketed(text, name, row, isWordChar);
}

// For "j[3,A]" the "[" is at 1, the comma at 3 and the "]" at 5, so row is the one character at 2
// and column the one at 4. Both are cleared first, so a part that is not found does not keep an
// old value.
int ParserUtil::splitCellKey(const wxString& key, wxString& row, wxString& column)
{
    row.clear();
    column.clear();
    const size_t open = key.find('[');
    if (open != wxString::npos) {
        const size_t comma = key.find(',', open + 1);
        row = key.substr(open + 1, comma == wxString::npos ? wxString::npos : comma - open - 1);
    }
    const size_t comma = key.find(',');
    if (comma != wxString::npos) {
        const size_t close = key.find(']', comma + 1);
        column = key.substr(comma + 1, close == wxString::npos ? wxString::npos : close - comma - 1);
    }
    return 0;
}
