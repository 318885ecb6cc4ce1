#pragma once

#include "base/Observable.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

// Reads a whole text file into memory and hands it to parseLine one line
// at a time, then once more with an empty end mark numbered with the line
// count. Bytes are ISO-8859-1 characters (or UTF-8, for readers that
// take it); lines end at LF, CRLF or CR.
// Observers get notify(line count, line number) after every line.
class ParserBase : public Observable
{
public:
    ParserBase() = default;
    ~ParserBase() override = default;

    // 0, -1 for an empty name, -2 when the file cannot be read.
    int open(const wxString& fileName);
    int close();
    int parse(const wxString& fileName, bool parseAll);
    // The same over bytes held in memory as the file's contents (the
    // fuzzers feed readers so); -2 when they pass the file-size limit.
    int parseBytes(const char* data, size_t size, bool parseAll);
    bool nextLine();
    // Parses every file matching spec below folder (recursively, hidden
    // ones included, in sorted order); returns the number of files listed.
    int parseDir(const wxString& folder, const wxString& spec);
    // Parses every file of the list after adding it to those listed before
    // (which are parsed again); returns the number of files listed.
    int parseFiles(const wxArrayString& files);

    const wxArrayString& getFiles() const { return m_files; }

    // Files larger than this are not read: open gives -2 and
    // wasTooLarge() tells why.
    void setMaxFileSize(size_t bytes) { m_maxFileSize = bytes; }
    bool wasTooLarge() const { return m_tooLarge; }

    // The bytes of a regular file; false when it cannot be opened or read
    // (also for folders and devices, which could block or never end).
    static bool readFile(const wxString& fileName, std::string& data);
    // The same, also false with tooLarge set for a file of more than
    // maxSize bytes (nothing much past the limit is read).
    static bool readFile(const wxString& fileName, std::string& data, size_t maxSize, bool& tooLarge);
    // Offset and length of each line of data: lines end at LF, CRLF or CR;
    // a final line end adds no empty line.
    static void splitLines(const std::string& data, std::vector<std::pair<size_t, size_t>>& lines);

protected:
    virtual void parseLine() = 0;
    // parseDir calls it after each file it has read.
    virtual void fileParsed(const wxString& fileName) { (void)fileName; }

    // The current line's bytes as loaded (before any change of m_line);
    // readers that scan numbers use them to skip the text conversion.
    const char* lineBytes(size_t* length) const;

    int m_lineNo = 0;
    int m_lineCount = 0;
    wxString m_line;
    wxArrayString m_files;
    bool m_parseAll = false;
    bool m_firstLine = true;
    // Readers that only scan lineBytes() turn this off: m_line then stays
    // empty and no line is converted to text.
    bool m_convertLines = true;
    // Readers of files that come in either encoding turn this on: a file
    // that is valid UTF-8 (after an optional byte-order mark) is read as
    // UTF-8, any other as ISO-8859-1.
    bool m_acceptUtf8 = false;

private:
    void advance();
    void takeLine(size_t position);
    // Splits m_data into lines (after the encoding check) and opens it.
    void load();
    void parseLoaded();

    std::string m_data;
    std::vector<std::pair<size_t, size_t>> m_lines; // offset, length
    std::wstring m_wide; // room to widen a line in, kept from line to line
    size_t m_position = 0;
    bool m_open = false;
    bool m_utf8 = false; // the loaded file is read as UTF-8
    size_t m_maxFileSize = std::numeric_limits<size_t>::max();
    bool m_tooLarge = false;
};
