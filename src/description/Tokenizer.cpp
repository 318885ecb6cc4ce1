/*
 * Splits one ini line into typed tokens in a single pass from left to right. The first character
 * of each piece selects the token type, and the matching branch then consumes the rest of it. next
 * supplies the token to fill, and the getters read tokens by position, giving empty text, NONE or
 * 0 past the end. A ";" outside quotes and brackets normally ends the line.
 */
#include "description/Tokenizer.h"

#include "base/Logger.h"
#include "expr/CNumber.h"
#include "expr/StringUtil.h"

#include <string>

namespace {

// C-locale classes over Latin-1: nothing above 127 belongs to a class.
inline bool isBlank(wchar_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isWordChar(wchar_t c)
{
    return StringUtil::isAlnum(c) || c == '_';
}

inline bool startsToken(wchar_t c)
{
    // An underscore is missing here because it can continue a word but not start one.
    return c == ':' || c == '#' || StringUtil::isAlnum(c) || c == '-' || c == '"' || c == '[' ||
           c == '{';
}

// The longest leading decimal number of a run of "-", digits and dots, as
// the C library reads it; 0 when there is none.
double numberValue(const wchar_t* p, size_t n)
{
    // The run is plain ASCII.
    std::string narrow(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        narrow[i] = static_cast<char>(p[i]);
    }
    return CNumber::parsePrefix(narrow.data(), narrow.data() + n);
}

} // namespace

size_t Tokenizer::tokenize(const wxString& line)
{
    return tokenize(line.wx_str(), line.length());
}

IniToken& Tokenizer::next()
{
    // A slot is added only when all are in use. A reused slot may still hold an old number, so
    // value is cleared here, while the caller sets type and text.
    if (m_count == m_tokens.size()) {
        m_tokens.emplace_back();
    }
    IniToken& t = m_tokens[m_count++];
    t.value = 0.0;
    return t;
}

size_t Tokenizer::tokenize(const wchar_t* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const wchar_t c = s[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == ';') {
            break;
        }
        if (c == ',' || c == '=') {
            ++i;
            // A run such as ",," or "=," counts as one separator and gives no empty token.
            while (i < n && (s[i] == ',' || s[i] == '=')) {
                ++i;
            }
            // The character right after a separator either starts a token
            // or is passed over, even a blank or a ";".
            if (i < n && !startsToken(s[i])) {
                ++i;
            }
            continue;
        }
        if (c == ':') {
            IniToken& t = next();
            t.type = IniToken::COLON;
            t.text = L":";
            ++i;
        } else if (c == '#') {
            IniToken& t = next();
            t.type = IniToken::DIRECTIVE;
            t.text = L"#";
            ++i;
            // The rest of a directive line is words; anything else, a ";"
            // included, only separates them.
            while (i < n) {
                // Digits count as word characters here, so "#if A-1" gives "#", "if", "A" and "1",
                // all but the first of type WORD with value 0.
                if (!isWordChar(s[i])) {
                    ++i;
                    continue;
                }
                const size_t start = i;
                while (i < n && isWordChar(s[i])) {
                    ++i;
                }
                IniToken& w = next();
                w.type = IniToken::WORD;
                w.text.assign(s + start, i - start);
            }
            break;
        } else if (StringUtil::isAlpha(c)) {
            const size_t start = i;
            ++i;
            while (i < n && isWordChar(s[i])) {
                ++i;
            }
            IniToken& t = next();
            t.type = IniToken::WORD;
            t.text.assign(s + start, i - start);
        } else if (StringUtil::isDigit(c) || c == '-') {
            const size_t start = i;
            ++i;
            // The token takes every digit and dot, but the value only the leading number: "1.2.3"
            // keeps its full text with the value 1.2. A minus inside the run starts a new token,
            // so "5-3" gives 5 and -3.
            while (i < n && (StringUtil::isDigit(s[i]) || s[i] == '.')) {
                ++i;
            }
            IniToken& t = next();
            t.type = IniToken::NUMBER;
            t.text.assign(s + start, i - start);
            t.value = numberValue(s + start, i - start);
        } else if (c == '"') {
            const size_t start = i + 1;
            size_t end = start;
            // Only the closing quote ends the text, so a ";" or "," inside it is kept, and a
            // backslash has no special meaning.
            while (end < n && s[end] != '"') {
                ++end;
            }
            IniToken& t = next();
            t.type = IniToken::QUOTED;
            t.text.assign(s + start, end - start);
            if (end >= n) {
                Logger::logText(Logger::MESSAGE, "Closing quote not found!");
                // The token already holds the rest of the line, so nothing is left to scan.
                break;
            }
            i = end + 1;
        } else if (c == '[' || c == '{') {
            const wchar_t close = c == '[' ? ']' : '}';
            const size_t start = i + 1;
            size_t end = start;
            // Brackets do not nest: "[a[b]]" gives the text "a[b", and the second "]" is skipped.
            // Without a closing character the token runs to the end of the line, and nothing is
            // logged.
            while (end < n && s[end] != close) {
                ++end;
            }
            IniToken& t = next();
            t.type = c == '[' ? IniToken::BRACKETED : IniToken::BRACED;
            t.text.assign(s + start, end - start);
            // The closing character is passed over as an ordinary one.
            i = end;
        } else {
            ++i;
        }
    }
    return m_count;
}

wxString Tokenizer::getText(size_t position) const
{
    return position < m_count ? m_tokens[position].text : wxString();
}

const wxString& Tokenizer::textRef(size_t position) const
{
    // Static, so that the reference returned for a position past the end stays valid.
    static const wxString empty;
    return position < m_count ? m_tokens[position].text : empty;
}

int Tokenizer::getType(size_t position) const
{
    return position < m_count ? m_tokens[position].type : IniToken::NONE;
}

double Tokenizer::getValue(size_t position) const
{
    // Tokens other than numbers also give 0, so getType is needed to tell them from a real zero.
    return position < m_count ? m_tokens[position].value : 0.0;
}
