/*
 * Loads a file or a block of bytes whole, indexes its lines as offset and length pairs, and feeds
 * them to parseLine. open and parseBytes both end in load, which settles the encoding and resets
 * the position. From there parseLoaded runs through all the lines, or the caller steps with
 * nextLine; both go through advance and takeLine, which set m_line and m_lineNo before parseLine
 * runs. close drops the bytes and the index, so pointers from lineBytes do not outlive it.
 */
#include "expr/ParserBase.h"

#include "base/DirHelper.h"
#include "base/FileBytes.h"
#include "base/UnicodeHelper.h"

#include <wx/dir.h>

#include <algorithm>
#include <limits>

bool ParserBase::readFile(const wxString& fileName, std::string& data)
{
    bool tooLarge = false;
    return readFile(fileName, data, std::numeric_limits<size_t>::max(), tooLarge);
}

bool ParserBase::readFile(const wxString& fileName, std::string& data, size_t maxSize, bool& tooLarge)
{
    return FileBytes::read(UnicodeHelper::fileName(fileName).c_str(), data, maxSize, tooLarge);
}

// Works on offsets and copies no text: "a\r\nb" gives (0,1) and (3,1).
void ParserBase::splitLines(const std::string& data, std::vector<std::pair<size_t, size_t>>& lines)
{
    lines.clear();
    size_t start = 0;
    const size_t n = data.size();
    const char* d = data.data();
    for (size_t i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(start, i - start);
            // Skips the LF of a CRLF pair, which would otherwise count as an extra empty line.
            if (c == '\r' && i + 1 < n && d[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.emplace_back(start, n - start);
    }
}

int ParserBase::open(const wxString& fileName)
{
    close();
    // Reset here and not in close, so wasTooLarge() still answers after a failed open.
    m_tooLarge = false;
    if (fileName.empty()) {
        return -1;
    }
    if (!readFile(fileName, m_data, m_maxFileSize, m_tooLarge)) {
        m_data.clear();
        return -2;
    }
    load();
    return 0;
}

void ParserBase::load()
{
    m_utf8 = false;
    if (m_acceptUtf8) {
        // The mark is removed before the check and does not force UTF-8: invalid bytes after it
        // still make the file ISO-8859-1.
        if (m_data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            m_data.erase(0, 3);
        }
        // Plain ASCII reads alike either way, and faster as ISO-8859-1.
        const bool ascii = std::all_of(m_data.begin(), m_data.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        m_utf8 = !ascii && UnicodeHelper::isValidUtf8(m_data.data(), m_data.size());
    }
    splitLines(m_data, m_lines);
    m_position = 0;
    m_firstLine = true;
    m_open = true;
}

int ParserBase::close()
{
    m_data.clear();
    // clear alone would keep the storage of a large file.
    m_data.shrink_to_fit();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_position = 0;
    m_open = false;
    return 0;
}

void ParserBase::takeLine(size_t position)
{
    m_position = position;
    m_lineNo = static_cast<int>(position);
    if (position < m_lines.size() && m_convertLines) {
        const auto& l = m_lines[position];
        if (m_utf8) {
            m_line = wxString(m_data.data() + l.first, wxConvUTF8, l.second);
        } else {
            // Byte by byte, and into storage the last lines already had: a
            // converter pass allocated twice for every line.
            const unsigned char* bytes =
                reinterpret_cast<const unsigned char*>(m_data.data()) + l.first;
            m_wide.resize(l.second);
            for (size_t i = 0; i < l.second; ++i) {
                // ISO-8859-1 codes equal the first 256 Unicode code points, so widening is the
                // whole conversion. The bytes are read as unsigned, or 0xE9 could turn negative.
                m_wide[i] = static_cast<wchar_t>(bytes[i]);
            }
            m_line.assign(m_wide.data(), l.second);
        }
    } else {
        // Reached at the end mark, and for each line when conversion is off.
        m_line.clear();
    }
}

const char* ParserBase::lineBytes(size_t* length) const
{
    if (m_position < m_lines.size()) {
        *length = m_lines[m_position].second;
        return m_data.data() + m_lines[m_position].first;
    }
    *length = 0;
    // At the end mark the length is 0 but the pointer is not null.
    return m_data.data();
}

void ParserBase::advance()
{
    if (m_firstLine) {
        m_firstLine = false;
        takeLine(0);
    } else {
        takeLine(m_position + 1);
    }
}

int ParserBase::parse(const wxString& fileName, bool parseAll)
{
    m_parseAll = parseAll;
    const int rc = open(fileName);
    // Without parseAll the file stays open for nextLine.
    if (rc != 0 || !parseAll) {
        return rc;
    }
    parseLoaded();
    return 0;
}

int ParserBase::parseBytes(const char* data, size_t size, bool parseAll)
{
    m_parseAll = parseAll;
    close();
    // Bytes of exactly the limit are still accepted.
    m_tooLarge = size > m_maxFileSize;
    if (m_tooLarge) {
        return -2;
    }
    m_data.assign(data, size);
    load();
    if (parseAll) {
        parseLoaded();
    }
    return 0;
}

void ParserBase::parseLoaded()
{
    const size_t count = m_lines.size();
    m_lineCount = static_cast<int>(count);
    // The body runs once more than there are lines: two lines give positions 0, 1 and the end mark
    // 2. An empty file still gets its end mark here, unlike in nextLine.
    do {
        advance();
        parseLine();
        notifyObservers(m_lineCount, m_lineNo);
    } while (m_position < count);
    close();
}

// Two lines give three true results, the third for the end mark, then false and a close. Observers
// are not notified on this path.
bool ParserBase::nextLine()
{
    if (!m_open) {
        return false;
    }
    const size_t count = m_lines.size();
    // Past the end mark; an empty file has nothing to hand over, not even
    // the end mark.
    if (m_firstLine ? count == 0 : m_position >= count) {
        close();
        return false;
    }
    m_lineCount = static_cast<int>(count);
    advance();
    parseLine();
    return true;
}

int ParserBase::parseDir(const wxString& folder, const wxString& spec)
{
    return parseFiles(DirHelper::listFiles(folder, spec, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN));
}

int ParserBase::parseFiles(const wxArrayString& files)
{
    for (const wxString& f : files) {
        m_files.Add(f);
    }
    // Walks the whole list, not just the new names: a call with two files and then one with three
    // parses five the second time and returns 5.
    for (const wxString& f : m_files) {
        parse(f, true);
        fileParsed(f);
    }
    return static_cast<int>(m_files.size());
}
