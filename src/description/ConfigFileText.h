#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// A configuration text file as lines, each with its own line end, so that
// a rewrite changes only the lines it means to. Read with the encoding a
// byte-order mark names, else UTF-8 (ISO-8859-1 when the bytes are not
// UTF-8); written back in UTF-8 through a temporary file renamed over the
// original, so a failed write never leaves a half-written file behind.
class ConfigFileText
{
public:
    // Tuning files are a few kilobytes; anything far larger is not one.
    static constexpr size_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    struct Line
    {
        wxString text;
        wxString end; // "\n", "\r\n", "\r" or empty for a last line without one
    };

    enum ReadResult { READ_OK = 0, CANNOT_READ = -1, TOO_LARGE = -2 };

    ReadResult read(const wxString& fileName);
    // UTF-8, with a UTF-8 byte-order mark when the file read had any.
    bool write(const wxString& fileName) const;

    std::vector<Line>& lines() { return m_lines; }
    const std::vector<Line>& lines() const { return m_lines; }

private:
    std::vector<Line> m_lines;
    bool m_hadBom = false;
};
