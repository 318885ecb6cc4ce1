#pragma once

#include "expr/ParserBase.h"
#include "expr/QUORDataLogDesc.h"

#include <vector>

// Reads tab-separated text logs (line 0 the marker, line 1 the column
// names, then one sample per line) into one QUORDataLogDesc, also over a
// whole folder. The names come from the first file that has them; a names
// line is never a row. A line whose cell count differs from the column
// count is skipped.
class QUORLogParser : public ParserBase
{
public:
    QUORLogParser();
    ~QUORLogParser() override = default;

    // Valid as long as the reader lives; its file list holds the files
    // read that gave rows.
    QUORDataLogDesc* getLogDesc();

protected:
    void parseLine() override;
    void fileParsed(const wxString& fileName) override;

private:
    QUORDataLogDesc m_logDesc;
    std::vector<double> m_rowBuffer;
    // The files that gave rows, in reading order: a file's place in this
    // list is the place of its rows among the file starts.
    wxArrayString m_filesWithRows;
    size_t m_rowsListed = 0;
};
