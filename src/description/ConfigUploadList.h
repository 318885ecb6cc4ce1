#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class FirmwareConfig;

// The text commands that upload a model's configuration into the unit
// while it is in its text menu: "Manmtt", one command per key in the order
// the keys first came ("g<position>c<value>" for a scalar at its position
// in global.h, "mmttg<index><table><value>" for a table cell), "mcs",
// "bye". The unit reads exactly two digits of position, index and value,
// so a key that cannot be sent so is left out and listed as an error.
class ConfigUploadList
{
public:
    explicit ConfigUploadList(const FirmwareConfig& config) : m_config(config) {}

    // Rebuilds the list; caller names the operation in the log. With dump
    // set it also writes key=value (command) lines to key-value.txt in the
    // logs folder.
    void build(const wxString& caller, bool dump);
    const wxArrayString& commands() const { return m_commands; }
    // The keys left out of the last list.
    const wxArrayString& errors() const { return m_errors; }

    wxString scalarCommand(const wxString& key, const wxString& value) const;
    wxString tableCellCommand(const wxString& key, const wxString& value) const;
    // Row times 16 plus column, both read as hex from the cell key.
    static int cellIndex(const wxString& key);

    // The cell bytes (page letter, offset, value) of every table, then
    // "B", to table.bin in the logs folder; false when it cannot be written.
    bool writeTableBytes();
    const std::vector<unsigned char>& tableBytes() const { return m_tableBytes; }
    void clearTableBytes() { m_tableBytes.clear(); }

private:
    enum CommandResult { COMMAND, NOT_IN_HEADER, REFUSED };

    CommandResult buildScalarCommand(const wxString& key, const wxString& value, wxString& command,
                                     wxString& reason) const;
    CommandResult buildCellCommand(const wxString& key, const wxString& value, wxString& command,
                                   wxString& reason) const;

    const FirmwareConfig& m_config;
    wxArrayString m_commands;
    wxArrayString m_errors;
    std::vector<unsigned char> m_tableBytes;
};
