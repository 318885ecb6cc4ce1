/*
 * Turns the member lines of one struct into a flat list of byte names. parseLine is the entry for
 * each line: it strips comments, waits for the opening line and passes members to takeMember until
 * the closing line. takeMember splits a member with the ParserUtil matchers and appends one name
 * or a run of element names. The started, finished and block-comment flags carry over between
 * lines, so clear has to run before the same object reads another header.
 */
#include "description/ParseHeader.h"

#include "base/Logger.h"
#include "description/ParserUtil.h"

#include <charconv>

namespace {

const wxString START_LINE = "struct config_t {";
const wxString END_LINE = "};";
const wxString BYTE_TYPE = "uint8_t";

bool isIdentifier(const wxString& name)
{
    if (name.empty() || ParserUtil::isDigit(name[0])) {
        return false;
    }
    for (const wxUniChar c : name) {
        if (!ParserUtil::isWordChar(c)) {
            return false;
        }
    }
    return true;
}

wxString trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

} // namespace

void ParseHeader::clear()
{
    m_symbols.clear();
    m_symbolLines = 0;
    m_scalarLines = 0;
    m_arrayLines = 0;
    m_started = false;
    m_finished = false;
    m_inBlockComment = false;
    m_warnings = 0;
}

void ParseHeader::printSummary() const
{
    ParserUtil::report(ParserUtil::SYMBOLS_FOUND, m_symbolLines);
    ParserUtil::report(ParserUtil::SCALARS_FOUND, m_scalarLines);
    ParserUtil::report(ParserUtil::ARRAYS_FOUND, m_arrayLines);
    ParserUtil::report(ParserUtil::HEADER_END);
}

wxString ParseHeader::stripComments(const wxString& line)
{
    wxString out;
    size_t i = 0;
    const size_t n = line.length();
    while (i < n) {
        if (m_inBlockComment) {
            const size_t close = line.find("*/", i);
            if (close == wxString::npos) {
                return out;
            }
            m_inBlockComment = false;
            i = close + 2;
            // A block comment separates like a blank.
            out += ' ';
            continue;
        }
        const size_t lineComment = line.find(ParserUtil::COMMENT, i);
        const size_t block = line.find("/*", i);
        if (block != wxString::npos && (lineComment == wxString::npos || block < lineComment)) {
            out += line.substr(i, block - i);
            m_inBlockComment = true;
            i = block + 2;
            continue;
        }
        out += line.substr(i, lineComment == wxString::npos ? wxString::npos : lineComment - i);
        return out;
    }
    return out;
}

void ParseHeader::warn(const wxString& what, const wxString& text)
{
    ++m_warnings;
    Logger::log(Logger::WARNING,
                "ParseHeader::parseLine() line %d: %s: \"%s\"; the configuration byte positions "
                "after it may not match the unit",
                m_lineNo + 1, what, text);
}

void ParseHeader::parseLine()
{
    if (m_finished) {
        return;
    }
    // Stripping comes before the search for the struct, so a block comment opened above it is
    // tracked and a commented-out opening line does not count.
    wxString line = stripComments(m_line);
    line.Trim(false);
    m_line = line;

    if (!m_started) {
        if (!line.StartsWith(START_LINE)) {
            return;
        }
        m_started = true;
        const wxString rest = trimmed(line.substr(START_LINE.length()));
        if (!rest.empty()) {
            warn("text behind the opening brace is not read", rest);
        }
        return;
    }
    if (line.StartsWith(END_LINE)) {
        m_finished = true;
        return;
    }
    line.Trim(true);
    if (line.empty()) {
        return;
    }
    if (line.length() > MAX_LINE_LENGTH) {
        warn("line too long, not read", line.Left(40) + "...");
        return;
    }
    takeMember(line);
}

void ParseHeader::takeMember(const wxString& text)
{
    wxString type;
    wxString rest;
    if (ParserUtil::matchTypeAndName(text, type, rest) != 0 || type != BYTE_TYPE) {
        warn("not a uint8_t member, it takes no byte position", text);
        return;
    }
    ++m_symbolLines;

    wxString name;
    wxString sizeText;
    // A size that is not plain digits, as in "a[N]", fails this match too and goes on as a scalar:
    // it is warned about but still takes one position.
    if (ParserUtil::matchArrayDecl(rest, name, sizeText) != 0) {
        name = trimmed(rest);
        if (!isIdentifier(name)) {
            warn("not a single plain uint8_t member", text);
        }
        if (m_symbols.size() >= MAX_SYMBOLS) {
            warn("too many configuration bytes, member dropped", text);
            return;
        }
        m_symbols.Add(name);
        ++m_scalarLines;
        return;
    }

    ++m_arrayLines;
    name = trimmed(name);
    // The match above guarantees both brackets. For "a[2][3]" the text behind the first "]" is
    // "[3]", which warns; a[0] and a[1] are still added.
    const size_t close = rest.find(']', rest.find('['));
    if (!isIdentifier(name) || !trimmed(rest.substr(close + 1)).empty()) {
        warn("not a plain one-dimensional uint8_t array", text);
    }
    unsigned long size = 0;
    // Nine digits fit a 32-bit unsigned long, so the conversion cannot overflow, and the
    // subtraction cannot wrap because the list is kept within MAX_SYMBOLS. An array is added whole
    // or not at all; size 0 adds nothing.
    if (sizeText.length() > 9 || !sizeText.ToULong(&size) || size > MAX_SYMBOLS - m_symbols.size()) {
        warn("array too large, member dropped", text);
        return;
    }
    // Keys built by hand: a format pass per element cost more than the
    // rest of the header.
    wxString key = name + "[";
    const size_t prefix = key.length();
    char digits[24];
    for (unsigned long i = 0; i < size; ++i) {
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, i);
        // Cuts the key back to the name and "[", so the next index replaces the last: "j[0]"
        // becomes "j[" and then "j[1]".
        key.resize(prefix);
        for (const char* d = digits; d != r.ptr; ++d) {
            key += static_cast<wchar_t>(*d);
        }
        key += ']';
        m_symbols.Add(key);
    }
}
