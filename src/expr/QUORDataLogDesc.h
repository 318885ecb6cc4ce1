#pragma once

#include "expr/ArrayOfDoubleRows.h"

#include <wx/arrstr.h>

// The table read from tab-separated text logs: column names and one row of
// values per sample, in reading order.
class QUORDataLogDesc
{
public:
    QUORDataLogDesc() = default;
    virtual ~QUORDataLogDesc() = default;

    const ArrayOfDoubleRows& getRows() const { return m_rows; }
    const wxArrayString& getColumnNames() const { return m_columnNames; }
    // The files the rows came from; not owned.
    wxArrayString* getFileNames() const { return m_fileNames; }
    void setFileNames(wxArrayString* fileNames) { m_fileNames = fileNames; }

    // Index of the column of that exact name, or -1.
    int findColumn(const wxString& name) const { return m_columnNames.Index(name); }

private:
    friend class QUORLogParser;

    wxArrayString m_columnNames;
    ArrayOfDoubleRows m_rows;
    wxArrayString* m_fileNames = nullptr;
};
