#pragma once

#include <wx/string.h>

#include <cstddef>

class QuorFlagDescData;

// Reads a flag description file into a QuorFlagDescData:
//   <QuorFlagDesc>
//     <QuorFlag name="..."> <State value="3" text="..." fgcolor="#RRGGBB"
//                                  bgcolor="RGB(r, g, b)" img="..."/> ...
// Other elements are skipped. A file that is not well-formed XML or has
// another root gives false and adds nothing. Nothing is logged.
class QuorFlagDescParser
{
public:
    QuorFlagDescParser();
    virtual ~QuorFlagDescParser();
    QuorFlagDescParser(const QuorFlagDescParser&) = delete;
    QuorFlagDescParser& operator=(const QuorFlagDescParser&) = delete;

    // Not owned; null until set.
    void setFlagDescData(QuorFlagDescData* data) { m_data = data; }
    QuorFlagDescData* getFlagDescData() const { return m_data; }

    // Only regular files are read.
    bool parse(const wxString& path);
    // The same over a file's bytes.
    bool parseBytes(const char* bytes, size_t length);

private:
    QuorFlagDescData* m_data = nullptr;
};
