#pragma once

#include "description/ConfigFileWriter.h"
#include "description/ConfigKeyMigration.h"
#include "description/ConfigKeyValues.h"
#include "description/ConfigLineReader.h"
#include "description/ConfigTableDesc.h"
#include "description/ConfigUploadList.h"
#include "description/KeySource.h"
#include "description/ParseHeader.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

// The unit's configuration as held in config.txt (one scalar byte per
// line, "key=1F") and tables.txt (one row of a fixed table per line,
// "j[3]=00 1F 2A"), with the member list of global.h beside it. Lines come
// from files or one by one from the unit's own configuration dump.
//
// The model holds what the lines gave; its parts do the work: the reader
// takes lines in, the upload list builds the commands that upload the
// configuration into the unit, the key migration renames keys, and the
// writer saves the scalars and writes changed values back into the lines
// they were loaded from.
class FirmwareConfig
{
public:
    using StringHash = ConfigKeyValues::StringHash;
    using ValueHash = std::unordered_map<wxString, double>;

    // Keys are walked with 16-bit positions, as the header's symbols are;
    // longer lines are not configuration lines.
    static constexpr size_t MAX_KEYS = ParseHeader::MAX_SYMBOLS;
    static constexpr size_t MAX_LINE_LENGTH = ParseHeader::MAX_LINE_LENGTH;

    FirmwareConfig();
    virtual ~FirmwareConfig();
    FirmwareConfig(const FirmwareConfig&) = delete;
    FirmwareConfig& operator=(const FirmwareConfig&) = delete;

    // Reads global.h afresh; 0, or -1 for an empty name, -2 when the file
    // cannot be read.
    int parseHeader(const wxString& fileName);
    // Takes in every line of a text file; 0, 11 for an empty name, 12 when
    // the file cannot be read. Lines add up over several files.
    int load(const wxString& fileName) { return m_reader.load(fileName); }
    // Takes in one line; always 0.
    int parseLine(const wxString& line) { return m_reader.parseLine(line); }

    const wxArrayString& getHeaderSymbols() const { return m_header.getSymbols(); }
    // Members of global.h that do not take exactly their own byte.
    int getHeaderWarningCount() const { return m_header.getWarningCount(); }
    // A symbol's first position in global.h; -1 when the header lacks it.
    int headerPosition(const wxString& key) const;

    // Each scalar key with the value of its last line.
    const StringHash& getConfigHash() const { return m_configHash; }
    // Every key the upload sends, scalar keys and table cells ("j[3,A]"),
    // with its text.
    StringHash getKeyValueHash() const { return m_keyValues.hash(); }
    // A key's value as getKeyValueHash has it; null for a key the model
    // lacks.
    const wxString* findValue(const wxString& key) const { return m_keyValues.find(key); }
    // The cells row lines gave under a row key's text before its "]" ("j[3"
    // for "j[3]=..."), by column; null for a row no line gave.
    const ConfigKeyValues::Row* findRow(const wxString& rowPrefix) const
    {
        return m_keyValues.findRow(rowPrefix);
    }
    // Every scalar value read as hex (up to eight digits; 0 for a text
    // that is not hex).
    const ValueHash& getValueHash();
    const wxArrayString& findMissingKeys();
    void printKeyWarnings() const;

    // One key per scalar line, in the order the lines came.
    wxArrayString getConfigKeys() const { return list(m_configKeys); }
    // The keys of getKeyValueHash in the order they first came.
    wxArrayString getKeyValueKeys() const { return m_keyValues.keys(); }
    // The keys of getConfigKeys that global.h lacks, one per line.
    wxArrayString getExtraKeys() const { return list(m_extraKeys); }
    const ConfigTableDesc* getTable(const wxString& name) const;
    // The letters of the fixed tables, in the order the table dump lists them.
    wxArrayString getTableNames() const;
    // The first this many tables are every unit's; the ones after them hold
    // the sample unit's curves, which another unit's dump may lack.
    static constexpr size_t UNIT_TABLES = 8;
    const KeySource* getKeySource(const wxString& key) const;
    // Whether row lines gave cells under a row key's text before its "]"
    // ("j[3" for "j[3]=..."). Without one, a cell key of that row is held
    // only when a key was renamed to it.
    bool hasCellRow(const wxString& prefix) const { return findRow(prefix) != nullptr; }
    // Lines refused whole (too long, table line that does not split into
    // key and cells, over the key limit).
    int getRefusedLineCount() const { return m_reader.refusedLines(); }
    // Empties the scalar lines; the upload keeps its keys.
    void clear();

    // The text before the first "[" (all of it without one).
    static wxString keyName(const wxString& key);
    // A key whose name is one character: a table row or cell.
    static bool isTableKey(const wxString& key)
    {
        const size_t open = key.find('[');
        return (open == wxString::npos ? key.length() : open) == 1;
    }

    // --- The upload list
    // Rebuilds the list: "Manmtt", one command per scalar key and table
    // cell in the order the keys first came, "mcs", "bye". With dump set
    // it also writes key=value (command) lines to key-value.txt in the
    // logs folder.
    void printKeyValueHash(bool dump) { m_upload.build("FirmwareConfig::printKeyValueHash", dump); }
    // The same list, without dump.
    void createMtt() { m_upload.build("FirmwareConfig::createMtt", false); }
    const wxArrayString& getUploadCommands() const { return m_upload.commands(); }
    // Keys whose value could not be sent (a value that is not one byte in
    // hex, a scalar placed above FF, a cell outside its table or of no
    // table); each was logged as an error when the list was built. An
    // upload must not start unless the list is complete.
    const wxArrayString& getUploadErrors() const { return m_upload.errors(); }
    bool isUploadComplete() const { return m_upload.errors().empty() && m_reader.refusedLines() == 0; }

    // "g<position>c<value>"; empty when the header lacks the key, places it
    // above position FF, or the value is not one or two hex digits.
    wxString scalarCommand(const wxString& key, const wxString& value) const
    {
        return m_upload.scalarCommand(key, value);
    }
    // "mmttg<index><table><value>"; empty when the key names no table,
    // lies outside it or the value is not one or two hex digits.
    wxString tableCellCommand(const wxString& key, const wxString& value) const
    {
        return m_upload.tableCellCommand(key, value);
    }
    // Row times 16 plus column, both read as hex from the cell key.
    static int cellIndex(const wxString& key) { return ConfigUploadList::cellIndex(key); }

    // The cell bytes (page letter, offset, value) of every table, then
    // "B", to table.bin in the logs folder; false when it cannot be written.
    bool writeTableBytes() { return m_upload.writeTableBytes(); }
    const std::vector<unsigned char>& getTableBytes() const { return m_upload.tableBytes(); }

    // --- Renaming, saving, writing back
    // Renames a scalar key everywhere it is read from (saved keys, upload
    // list, comparison and values), with value clamped to 0..255.
    void replaceKey(const wxString& oldKey, const wxString& newKey, int value)
    {
        m_migration.replaceKey(oldKey, newKey, value);
    }
    void addReplaceCount(int count) { m_migration.addReplaceCount(count); }
    int getReplaceCount() const { return m_migration.getReplaceCount(); }
    void resetReplaceCount() { m_migration.resetReplaceCount(); }
    // Writes the scalar lines key=value, CR LF ended, in UTF-8; false (and
    // logged) when the file cannot be written.
    bool save(const wxString& fileName);
    // Writes each value, clamped to a byte, as two hex digits into the line
    // its key was loaded from: the whole line "key=HH" for a scalar, or the
    // one cell of its row for a cell key ("j[3,A]") with table set. Each
    // file is replaced in one step. True when every value was written;
    // failed, when given, gets the keys that were not, and fileFaults those
    // whose file could not be read or written, with the cause.
    bool writeSymbols(const ValueHash& values, bool table, wxArrayString* failed = nullptr,
                      ConfigFileWriter::FileFaults* fileFaults = nullptr)
    {
        return m_writer.writeSymbols(values, table, failed, fileFaults);
    }
    // Whether writeSymbols finds the line (table false) or the row line's
    // cell (table true) of a key in the loaded files.
    bool isWritable(const wxString& key, bool table) const { return m_writer.isWritable(key, table); }

private:
    // The parts work on the model's state.
    friend class ConfigLineReader;
    friend class ConfigUploadList;
    friend class ConfigKeyMigration;
    friend class ConfigFileWriter;

    using KeyList = std::deque<wxString>;
    static wxArrayString list(const KeyList& keys)
    {
        wxArrayString list;
        list.reserve(keys.size());
        for (const wxString& key : keys) {
            list.Add(key);
        }
        return list;
    }
    ConfigTableDesc* findTable(const wxString& name);

    ParseHeader m_header;
    std::unordered_map<wxString, int> m_headerPositions; // first position of each symbol
    // The twelve fixed tables by letter.
    std::vector<std::pair<wxString, ConfigTableDesc>> m_tables;
    // The scalar lines: one key per line, each key's last value, and the
    // keys global.h lacks (one per line). The lists grow without moving
    // their keys: a wxString is copied, never moved.
    KeyList m_configKeys;
    StringHash m_configHash;
    KeyList m_extraKeys;
    ValueHash m_valueHash;
    wxArrayString m_missingKeys;
    ConfigKeyValues m_keyValues;
    // Where the line of each scalar key and row key stands. Entries never
    // go: cells point at their row key's text here.
    std::unordered_map<wxString, KeySource> m_keySources;

    ConfigLineReader m_reader{*this};
    ConfigUploadList m_upload{*this};
    ConfigKeyMigration m_migration{*this};
    ConfigFileWriter m_writer{*this};
};
