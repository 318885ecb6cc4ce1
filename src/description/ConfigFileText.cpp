#include "description/ConfigFileText.h"

#include "base/AtomicFile.h"
#include "expr/ParserBase.h"

#include <wx/strconv.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// The encoding a byte-order mark names; without one UTF-8, and ISO-8859-1
// when the bytes are not UTF-8 (an old file written by another editor).
bool decode(const std::string& data, wxString& text, bool& hadBom)
{
    static const struct
    {
        const char* mark;
        size_t length;
        wxFontEncoding encoding;
    } marks[] = {
        // Longest first: the UTF-32 LE mark starts like the UTF-16 LE one.
        {"\xFF\xFE\0\0", 4, wxFONTENCODING_UTF32LE},
        {"\0\0\xFE\xFF", 4, wxFONTENCODING_UTF32BE},
        {"\xEF\xBB\xBF", 3, wxFONTENCODING_UTF8},
        {"\xFF\xFE", 2, wxFONTENCODING_UTF16LE},
        {"\xFE\xFF", 2, wxFONTENCODING_UTF16BE},
    };
    hadBom = false;
    for (const auto& m : marks) {
        if (data.size() >= m.length && data.compare(0, m.length, m.mark, m.length) == 0) {
            hadBom = true;
            const size_t size = data.size() - m.length;
            if (size == 0) {
                text.clear();
                return true;
            }
            wxCSConv conv(m.encoding);
            text = wxString(data.data() + m.length, conv, size);
            return !text.empty();
        }
    }
    text = wxString(data.data(), wxConvUTF8, data.size());
    if (text.empty()) {
        text = wxString(data.data(), wxConvISO8859_1, data.size());
    }
    return !text.empty();
}

} // namespace

ConfigFileText::ReadResult ConfigFileText::read(const wxString& fileName)
{
    m_lines.clear();
    m_hadBom = false;
    std::string data;
    bool tooLarge = false;
    if (!ParserBase::readFile(fileName, data, MAX_FILE_SIZE, tooLarge)) {
        return tooLarge ? TOO_LARGE : CANNOT_READ;
    }
    if (data.empty()) {
        return READ_OK;
    }
    wxString text;
    if (!decode(data, text, m_hadBom)) {
        return CANNOT_READ;
    }
    size_t start = 0;
    const size_t n = text.length();
    // One line per line end at most (one more without a last one).
    size_t ends = 1;
    for (const wxUniChar c : text) {
        ends += c == '\n' || c == '\r' ? 1 : 0;
    }
    m_lines.reserve(ends);
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c != '\n' && c != '\r') {
            continue;
        }
        Line line;
        line.text = text.substr(start, i - start);
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            line.end = wxS("\r\n");
            ++i;
        } else {
            line.end = wxString(c);
        }
        m_lines.push_back(std::move(line));
        start = i + 1;
    }
    if (start < n) {
        m_lines.push_back({text.substr(start), wxString()});
    }
    return READ_OK;
}

bool ConfigFileText::write(const wxString& fileName) const
{
    std::string bytes;
    if (m_hadBom) {
        bytes = "\xEF\xBB\xBF";
    }
    for (const Line& l : m_lines) {
        const wxString line = l.text + l.end;
        const wxScopedCharBuffer utf8 = line.utf8_str();
        bytes.append(utf8.data(), utf8.length());
    }
    return AtomicFile::write(fileName, bytes);
}
