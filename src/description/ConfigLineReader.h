#pragma once

#include "description/KeySource.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class FirmwareConfig;

// Takes configuration lines into a model, from a file or one by one:
// scalar lines ("reqFuel=5A") and row lines of the fixed tables
// ("j[3]=30 33 35"). Lines the grammar does not fit are dropped; lines
// past the model's limits (line length, key count) and row lines that do
// not split into key and cells are refused and counted, since an upload of
// what is left would be incomplete.
class ConfigLineReader
{
public:
    explicit ConfigLineReader(FirmwareConfig& config) : m_config(config) {}

    // 0, 11 for an empty name, 12 when the file cannot be read.
    int load(const wxString& fileName);
    // Always 0.
    int parseLine(const wxString& line);
    int refusedLines() const { return m_refusedLines; }

private:
    void parseScalarLine(const wxString& key, const wxString& value);
    // A message code: 10 for a row taken in, 13 to 17 for the checks.
    int parseTableLine(const wxString& line);
    int addTableRow(const wxString& name, const wxString& rowText, const wxArrayString& cells);
    // The key's line is the line being read; gives the model's own copy
    // of the key.
    const wxString* setKeySource(const wxString& key);
    void refuseLine(const wxString& why);
    bool underKeyLimit(bool withinLimit);

    FirmwareConfig& m_config;
    // The line being read (no file for lines fed one by one).
    KeySource m_source;
    int m_refusedLines = 0;
    bool m_keyLimitLogged = false;
    // Room for the parts of a line, reused line after line.
    wxString m_key;
    wxString m_value;
    wxString m_rowKey;
    wxArrayString m_cells;
};
