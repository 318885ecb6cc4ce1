#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <unordered_map>

class FirmwareConfig;

// Writes a model's values to files: its scalar lines as a file of their
// own, or changed bytes back into the very lines (and row cells) of the
// files they were loaded from, every other line left as it was. A file is
// replaced in one step, so a failed write leaves it whole.
class ConfigFileWriter
{
public:
    using ValueHash = std::unordered_map<wxString, double>;
    // Key -> why its file could not be read or written ("config.txt
    // cannot be written: No space left on device").
    using FileFaults = std::map<wxString, wxString>;

    explicit ConfigFileWriter(FirmwareConfig& config) : m_config(config) {}

    // The scalar lines key=value, CR LF ended, in UTF-8; false (and logged)
    // when the file cannot be written.
    bool save(const wxString& fileName) const;
    // Each value, truncated and clamped to a byte, as two hex digits: the
    // whole line "key=HH" for a scalar key, the one cell of its row line
    // for a cell key ("j[3,A]") with table set. True when every value was
    // written; failed, when given, gets the keys that were not, and
    // fileFaults those of them whose file itself failed, with the cause.
    bool writeSymbols(const ValueHash& values, bool table, wxArrayString* failed,
                      FileFaults* fileFaults = nullptr);
    // Whether writeSymbols finds a key's line (or its row line's cell).
    bool isWritable(const wxString& key, bool table) const;

private:
    FirmwareConfig& m_config;
};
