#include "expr/QUORLogParser.h"

#include "base/Utils.h"
#include "expr/CNumber.h"

QUORLogParser::QUORLogParser()
{
    // Sample lines are read from their bytes; the names line is converted
    // here when it is needed.
    m_convertLines = false;
}

QUORDataLogDesc* QUORLogParser::getLogDesc()
{
    m_logDesc.setFileNames(&m_filesWithRows);
    return &m_logDesc;
}

void QUORLogParser::fileParsed(const wxString& fileName)
{
    // A file of names only would take the next file's place in the list.
    if (m_logDesc.m_rows.size() > m_rowsListed) {
        m_filesWithRows.Add(fileName);
    }
    m_rowsListed = m_logDesc.m_rows.size();
}

void QUORLogParser::parseLine()
{
    if (m_lineNo <= 0) {
        return; // marker line, or the end mark of an empty file
    }
    size_t length = 0;
    const char* p = lineBytes(&length);
    if (m_lineNo == 1) {
        if (m_logDesc.m_columnNames.empty()) {
            Utils::split(wxString(p, wxConvISO8859_1, length), "\t", m_logDesc.m_columnNames);
        }
        return;
    }
    const size_t columns = m_logDesc.m_columnNames.size();
    if (columns == 0) {
        return;
    }
    m_rowBuffer.resize(columns);
    const char* const end = p + length;
    size_t cells = 0;
    // Cells are the runs between tabs; adjacent tabs make no empty cell.
    while (p < end) {
        while (p < end && *p == '\t') {
            ++p;
        }
        if (p == end) {
            break;
        }
        const char* cell = p;
        while (p < end && *p != '\t') {
            ++p;
        }
        if (cells == columns) {
            return; // too many cells
        }
        m_rowBuffer[cells++] = CNumber::parsePrefix(cell, p);
    }
    if (cells == columns) {
        m_logDesc.m_rows.append(m_rowBuffer.data(), columns);
    }
}
