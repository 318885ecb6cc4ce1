#pragma once

#include <wx/arrstr.h>

// One fixed table of the unit's configuration (tables.txt): its shape,
// where it lives in the unit and the cells of the rows taken in.
class ConfigTableDesc
{
public:
    ConfigTableDesc(unsigned int rowLength, unsigned int rows, char pageLetter, int offset)
        : m_rows(rows), m_rowLength(rowLength), m_pageLetter(pageLetter), m_offset(offset)
    {
    }

    unsigned int getRows() const { return m_rows; }
    unsigned int getRowLength() const { return m_rowLength; }
    unsigned int getLastRowLength() const { return m_lastRowLength; }
    void setLastRowLength(unsigned int cells) { m_lastRowLength = cells; }
    char getPageLetter() const { return m_pageLetter; }
    int getOffset() const { return m_offset; }

    // Cell texts of every accepted row, in line order, up to MAX_VALUES
    // (a model that loads its files again after every write would
    // otherwise grow without end).
    static constexpr size_t MAX_VALUES = 65535;
    const wxArrayString& getValues() const { return m_values; }
    void addValues(const wxArrayString& cells);

private:
    unsigned int m_rows;
    unsigned int m_rowLength;
    unsigned int m_lastRowLength = 0;
    char m_pageLetter;
    int m_offset;
    wxArrayString m_values;
};
