#include "description/ConfigFileText.h"

#include "base/AtomicFile.h"
#include "expr/ParserBase.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Code points only: nothing beyond U+10FFFF, no surrogate.
bool isUnicode(const wxString& text)
{
    const wchar_t* const chars = text.wc_str();
    const size_t n = text.length();
    // Below the surrogates all of them, as text mostly is: told by the bits
    // they share, four at a time, not by a test of each.
    uint32_t bits = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        bits |= static_cast<uint32_t>(chars[i]) | static_cast<uint32_t>(chars[i + 1]) |
                static_cast<uint32_t>(chars[i + 2]) | static_cast<uint32_t>(chars[i + 3]);
    }
    for (; i < n; ++i) {
        bits |= static_cast<uint32_t>(chars[i]);
    }
    if (bits < 0xD800) {
        return true;
    }
    return std::none_of(chars, chars + n, [](wchar_t c) {
        const auto code = static_cast<uint32_t>(c);
        return code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
    });
}

// Bytes 1 to 127 only, as text: tuning files are plain ASCII, which needs
// no decoder. Eight bytes are tested and widened at a time, since a test
// per byte cost more than the file's parsing; false (text untouched) on
// any other byte.
bool widenAscii(const std::string& data, wxString& text)
{
    const size_t n = data.size();
    // Tuning files are a few kilobytes: their characters fit on the stack.
    wchar_t small[4096];
    std::unique_ptr<wchar_t[]> large;
    wchar_t* wide = small;
    if (n > sizeof small / sizeof small[0]) {
        large.reset(new wchar_t[n]);
        wide = large.get();
    }
    const char* const bytes = data.data();
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        // A high bit set, or a zero byte.
        if (((word | ((word - ones) & ~word)) & highs) != 0) {
            return false;
        }
        wchar_t* const to = wide + i;
        const auto* const from = reinterpret_cast<const unsigned char*>(bytes + i);
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = from[3];
        to[4] = from[4];
        to[5] = from[5];
        to[6] = from[6];
        to[7] = from[7];
    }
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80) {
            return false;
        }
        wide[i] = byte;
    }
    text.assign(wide, n);
    return true;
}

// The encoding a byte-order mark names; without one UTF-8, and ISO-8859-1
// when the bytes are not UTF-8 (an old file written by another editor).
// plain: the text took the bytes one for one (plain ASCII).
bool decode(const std::string& data, wxString& text, bool& hadBom, bool& plain)
{
    // The converters are made once: each opened and closed a system
    // converter, which cost more than reading a short file. They guard
    // their own state, so threads may share them.
    static const struct
    {
        const char* mark;
        size_t length;
        wxCSConv conv;
    } marks[] = {
        // Longest first: the UTF-32 LE mark starts like the UTF-16 LE one.
        {"\xFF\xFE\0\0", 4, wxCSConv(wxFONTENCODING_UTF32LE)},
        {"\0\0\xFE\xFF", 4, wxCSConv(wxFONTENCODING_UTF32BE)},
        {"\xEF\xBB\xBF", 3, wxCSConv(wxFONTENCODING_UTF8)},
        {"\xFF\xFE", 2, wxCSConv(wxFONTENCODING_UTF16LE)},
        {"\xFE\xFF", 2, wxCSConv(wxFONTENCODING_UTF16BE)},
    };
    hadBom = false;
    plain = false;
    for (const auto& m : marks) {
        if (data.size() >= m.length && data.compare(0, m.length, m.mark, m.length) == 0) {
            hadBom = true;
            const size_t size = data.size() - m.length;
            if (size == 0) {
                text.clear();
                return true;
            }
            text = wxString(data.data() + m.length, m.conv, size);
            return !text.empty();
        }
    }
    if (!data.empty() && widenAscii(data, text)) {
        plain = true;
        return true;
    }
    text = wxString(data.data(), wxConvUTF8, data.size());
    // The converter takes four-byte forms beyond U+10FFFF, which no UTF-8
    // write gives back (the line would be lost): such bytes are no UTF-8.
    if (!isUnicode(text)) {
        text.clear();
    }
    if (text.empty()) {
        text = wxString(data.data(), wxConvISO8859_1, data.size());
    }
    return !text.empty();
}

// Characters 1 to 127 only.
bool isAscii(const wchar_t* chars, size_t length)
{
    return std::all_of(chars, chars + length, [](wchar_t c) { return c != 0 && c < 0x80; });
}

void appendAscii(std::string& bytes, const wchar_t* chars, size_t length)
{
    bytes.append(chars, chars + length);
}

// data: the file's bytes, read into the caller's room.
ConfigFileText::ReadResult readDecoded(const wxString& fileName, std::string& data, wxString& text,
                                       bool& hadBom, bool& plain)
{
    text.clear();
    hadBom = false;
    plain = false;
    bool tooLarge = false;
    if (!ParserBase::readFile(fileName, data, ConfigFileText::MAX_FILE_SIZE, tooLarge)) {
        return tooLarge ? ConfigFileText::TOO_LARGE : ConfigFileText::CANNOT_READ;
    }
    if (data.empty()) {
        return ConfigFileText::READ_OK;
    }
    return decode(data, text, hadBom, plain) ? ConfigFileText::READ_OK
                                             : ConfigFileText::CANNOT_READ;
}

} // namespace

ConfigFileText::ReadResult ConfigFileText::readText(const wxString& fileName, wxString& text,
                                                    bool& hadBom)
{
    std::string data;
    bool plain = false;
    return readDecoded(fileName, data, text, hadBom, plain);
}

ConfigFileText::ReadResult ConfigFileText::read(const wxString& fileName)
{
    m_lines.clear();
    m_edits.clear();
    bool plain = false;
    const ReadResult result = readDecoded(fileName, m_bytes, m_text, m_hadBom, plain);
    if (!plain) {
        m_bytes.clear();
    }
    if (result != READ_OK) {
        return result;
    }
    // One line per line end at most (one more without a last one). Lines
    // are places in the text, not strings of their own.
    m_lines.reserve(1 + count(m_text, L'\n') + count(m_text, L'\r'));
    forEachLine(m_text, [&](size_t start, size_t length, size_t endLength) {
        m_lines.push_back({start, length, endLength, -1});
    });
    return READ_OK;
}

const wchar_t* ConfigFileText::line(size_t index, size_t& length) const
{
    const Line& l = m_lines[index];
    if (l.edited >= 0) {
        const wxString& text = m_edits[static_cast<size_t>(l.edited)];
        length = text.length();
        return text.wc_str();
    }
    length = l.length;
    return m_text.wc_str() + l.start;
}

wxString& ConfigFileText::edit(size_t index)
{
    Line& l = m_lines[index];
    if (l.edited < 0) {
        l.edited = static_cast<int>(m_edits.size());
        m_edits.emplace_back(m_text.wc_str() + l.start, l.length);
    }
    return m_edits[static_cast<size_t>(l.edited)];
}

bool ConfigFileText::write(const wxString& fileName) const
{
    std::string bytes;
    bytes.reserve((m_hadBom ? 3 : 0) + (m_bytes.empty() ? m_text.length() : m_bytes.size()) + 64);
    if (m_hadBom) {
        bytes = "\xEF\xBB\xBF";
    }
    const wchar_t* const chars = m_text.wc_str();
    for (const Line& l : m_lines) {
        // A line read as plain ASCII and left alone is its own bytes.
        if (l.edited < 0 && !m_bytes.empty()) {
            bytes.append(m_bytes, l.start, l.length + l.endLength);
            continue;
        }
        size_t length = 0;
        const wchar_t* const text = line(static_cast<size_t>(&l - m_lines.data()), length);
        const wchar_t* const end = chars + l.start + l.length;
        // An ASCII line, as tuning files hold, is its own UTF-8.
        if (isAscii(text, length) && isAscii(end, l.endLength)) {
            appendAscii(bytes, text, length);
            appendAscii(bytes, end, l.endLength);
            continue;
        }
        wxString whole(text, length);
        whole.append(end, l.endLength);
        const wxScopedCharBuffer utf8 = whole.utf8_str();
        bytes.append(utf8.data(), utf8.length());
    }
    return AtomicFile::write(fileName, bytes);
}
