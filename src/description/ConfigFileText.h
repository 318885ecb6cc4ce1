#pragma once

#include <wx/string.h>

#include <cwchar>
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

    enum ReadResult { READ_OK = 0, CANNOT_READ = -1, TOO_LARGE = -2 };

    ReadResult read(const wxString& fileName);
    // The file's text, decoded as read() does, not split into lines: for a
    // reader that walks the lines once. hadBom: whether it had a mark.
    static ReadResult readText(const wxString& fileName, wxString& text, bool& hadBom);
    // Calls f(start, length, endLength) for each line of text in order:
    // the line's characters, then its end ("\r\n" 2, "\n" or "\r" 1, 0
    // for a last line without one).
    template <typename F>
    static void forEachLine(const wxString& text, F&& f)
    {
        // The C library's scan finds the line ends: a loop here tested
        // every character.
        const wchar_t* const chars = text.wc_str();
        const size_t n = text.length();
        const auto next = [chars, n](wchar_t c, size_t from) {
            const wchar_t* const at = std::wmemchr(chars + from, c, n - from);
            return at == nullptr ? n : static_cast<size_t>(at - chars);
        };
        size_t lf = next(L'\n', 0);
        size_t cr = next(L'\r', 0);
        size_t start = 0;
        while (lf < n || cr < n) {
            const size_t i = lf < cr ? lf : cr;
            const size_t endLength = i == cr && lf == i + 1 && lf < n ? 2 : 1;
            f(start, i - start, endLength);
            start = i + endLength;
            if (lf < start) {
                lf = next(L'\n', start);
            }
            if (cr < start) {
                cr = next(L'\r', start);
            }
        }
        if (start < n) {
            f(start, n - start, size_t{0});
        }
    }
    // How many of c the text holds, found as forEachLine finds line ends.
    static size_t count(const wxString& text, wchar_t c)
    {
        const wchar_t* at = text.wc_str();
        const wchar_t* const end = at + text.length();
        size_t found = 0;
        while ((at = std::wmemchr(at, c, static_cast<size_t>(end - at))) != nullptr) {
            ++found;
            ++at;
        }
        return found;
    }
    // UTF-8, with a UTF-8 byte-order mark when the file read had any.
    bool write(const wxString& fileName) const;

    size_t size() const { return m_lines.size(); }
    // A line's characters as read or as edited, without its end.
    const wchar_t* line(size_t index, size_t& length) const;
    // A line's text to change; a line is copied out of the file's text only
    // when edited.
    wxString& edit(size_t index);

private:
    // A line of m_text; edited: its place in m_edits, or -1.
    struct Line
    {
        size_t start;
        size_t length;
        size_t endLength;
        int edited;
    };
    wxString m_text;
    // The file's bytes when each was a character of its own (plain ASCII),
    // so that an unchanged line is written back as it was read; else empty.
    std::string m_bytes;
    std::vector<Line> m_lines;
    std::vector<wxString> m_edits;
    bool m_hadBom = false;
};
