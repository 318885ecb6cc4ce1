#pragma once

#include "description/ConfigTableDesc.h"
#include "description/KeySource.h"
#include "description/ParseHeader.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <memory_resource>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The unit's configuration as held in config.txt (one scalar byte per
// line, "key=1F") and tables.txt (one row of a fixed table per line,
// "j[3]=00 1F 2A"), with the member list of global.h beside it. Lines come
// from files or one by one from the unit's own configuration dump. The
// model builds the command list that uploads the configuration into the
// unit, renames keys, saves the scalars and writes changed values back
// into the lines they were loaded from.
class FirmwareConfig
{
    struct CellRow;

public:
    using StringHash = std::unordered_map<wxString, wxString>;
    using ValueHash = std::unordered_map<wxString, double>;
    // The scalar keys with their texts; entries as a StringHash has them.
    using ScalarHash = std::pmr::unordered_map<wxString, wxString>;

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
    int load(const wxString& fileName);
    // Takes in one line; always 0.
    int parseLine(const wxString& line);

    const wxArrayString& getHeaderSymbols() const { return m_header.getSymbols(); }
    // Members of global.h that do not take exactly their own byte.
    int getHeaderWarningCount() const { return m_header.getWarningCount(); }

    const ScalarHash& getConfigHash() const { return m_configHash; }
    // Every key the upload sends, scalar keys and table cells ("j[3,A]"),
    // with its text. Put together when asked for after a change (a model
    // holds a row's cells together): the reference holds until the next
    // line is taken in or key renamed.
    const StringHash& getKeyValueHash() const;
    // A key's value as getKeyValueHash has it, without putting the map
    // together; null for a key the model lacks.
    const wxString* findValue(const wxString& key) const;
    // The same for the cell at column of a row prefix ("j[3" for j[3,...]).
    const wxString* findCell(const wxString& prefix, size_t column) const;
    // A row prefix looked up once for a walk along its row: cell() answers
    // as findCell does. The prefix is the caller's and must outlive it.
    class RowCells
    {
    public:
        const wxString* cell(size_t column) const;
        // Whether row lines gave cells under the prefix (hasCellRow).
        bool read() const { return m_row != nullptr; }

    private:
        friend class FirmwareConfig;
        const FirmwareConfig* m_config = nullptr;
        const wxString* m_prefix = nullptr;
        const CellRow* m_row = nullptr;
    };
    RowCells findRow(const wxString& prefix) const;
    // Every scalar value read as hex (up to eight digits; 0 for a text
    // that is not hex).
    const ValueHash& getValueHash();
    const wxArrayString& findMissingKeys();
    void printKeyWarnings() const;

    // One key per scalar line, in the order the lines came.
    const wxArrayString& getConfigKeys() const;
    // The keys of getKeyValueHash in the order they first came; put
    // together on demand as the map is.
    const wxArrayString& getKeyValueKeys() const;
    // The keys of getConfigKeys that global.h lacks, one per line.
    const wxArrayString& getExtraKeys() const;
    const ConfigTableDesc* getTable(const wxString& name) const;
    const KeySource* getKeySource(const wxString& key) const;
    // Whether row lines gave cells under a row key's text before its "]"
    // ("j[3" for "j[3]=..."). Without one, a cell key of that row is held
    // only when a key was renamed to it.
    bool hasCellRow(const wxString& prefix) const { return m_rows.count(prefix) > 0; }
    // Lines refused whole (too long, table line that does not split into
    // key and cells, over the key limit).
    int getRefusedLineCount() const { return m_refusedLines; }
    void clear();

    // The text before the first "[" (all of it without one). A key whose
    // name is one character is a table key.
    static wxString keyName(const wxString& key);

    // --- The upload list
    // Rebuilds the list: "Manmtt", one command per scalar key and table
    // cell in the order the keys first came, "mcs", "bye". With dump set
    // it also writes key=value (command) lines to key-value.txt in the
    // logs folder.
    void printKeyValueHash(bool dump);
    // The same list, without dump.
    void createMtt();
    const wxArrayString& getUploadCommands() const { return m_uploadCommands; }
    // Keys whose value could not be sent (a value that is not one byte in
    // hex, a scalar placed above FF, a cell outside its table or of no table); each was logged as an
    // error when the list was built. An upload must not start unless the
    // list is complete.
    const wxArrayString& getUploadErrors() const { return m_uploadErrors; }
    bool isUploadComplete() const { return m_uploadErrors.empty() && m_refusedLines == 0; }

    // "g<position>c<value>"; empty when the header lacks the key, places it
    // above position FF, or the value is not one or two hex digits.
    wxString scalarCommand(const wxString& key, const wxString& value) const;
    // "mmttg<index><table><value>"; empty when the key names no table,
    // lies outside it or the value is not one or two hex digits.
    wxString tableCellCommand(const wxString& key, const wxString& value) const;
    // Row times 16 plus column, both read as hex from the cell key.
    static int cellIndex(const wxString& key);

    // The cell bytes (page letter, offset, value) of every table, then
    // "B", to table.bin in the logs folder; false when it cannot be written.
    bool writeTableBytes();
    const std::vector<unsigned char>& getTableBytes() const { return m_tableBytes; }

    // --- Renaming, saving, writing back
    // Renames a scalar key everywhere it is read from (saved keys, upload
    // list, comparison and values), with value clamped to 0..255.
    void replaceKey(const wxString& oldKey, const wxString& newKey, int value);
    void addReplaceCount(int count) { m_replaceCount += count; }
    int getReplaceCount() const { return m_replaceCount; }
    void resetReplaceCount() { m_replaceCount = 0; }
    // Writes the scalar lines key=value, CR LF ended, in UTF-8; false (and
    // logged) when the file cannot be written.
    bool save(const wxString& fileName);
    // Writes each value, clamped to a byte, as two hex digits into the line
    // its key was loaded from: the whole line "key=HH" for a scalar, or the
    // one cell of its row for a cell key ("j[3,A]") with table set. Each
    // file is replaced in one step. True when every value was written;
    // failed, when given, gets the keys that were not.
    bool writeSymbols(const ValueHash& values, bool table, wxArrayString* failed = nullptr);
    // Whether writeSymbols finds the line (table false) or the row line's
    // cell (table true) of a key in the loaded files.
    bool isWritable(const wxString& key, bool table) const;

private:
    enum CommandResult { COMMAND, NOT_IN_HEADER, REFUSED };
    // The row line a cell was read from (the key of its line source, which
    // no model drops); its position in the row is its column.
    using CellOrigin = const std::wstring_view*;
    // The cells of one row prefix (a row key's text before its "]"), by
    // column. A cell is a key of the model where held; its origin is null
    // where no row line gave it or a rename took it out of the row.
    struct Cell
    {
        wxString value;
        CellOrigin origin = nullptr;
        bool held = false;
    };
    struct CellRow
    {
        explicit CellRow(std::pmr::memory_resource* arena) : cells(arena) {}
        // One block per row: a row line builds a row at a time.
        std::pmr::vector<Cell> cells;
    };
    // Rows are only ever added, as line sources are: they share the arena.
    using Rows = std::pmr::unordered_map<wxString, CellRow>;
    // One key of the upload order: a plain key's entry, or a cell of a row.
    struct KeyEntry
    {
        const StringHash::value_type* plain; // null for a cell
        const Rows::value_type* row;
        size_t column;
    };

    // The row line a cell key was read from and the cell's position in
    // it; null when the key is no cell of a row.
    const CellOrigin* findCellOrigin(const wxString& key, int* position = nullptr) const;
    void eraseCellOrigin(const wxString& key);
    // The row holding a cell key; null when no row holds it.
    CellRow* findHeldCell(const wxString& key, size_t& column);
    // A key's place in the upload order; -1 when it has none.
    int keyIndex(const wxString& key) const;
    // A plain key's own text, or a cell's key built in room.
    static const wxString& entryKey(const KeyEntry& entry, wxString& room);
    static const wxString& entryValue(const KeyEntry& entry);
    // A plain key's entry (in the scalar map or kept apart); null for a
    // cell or a key the model lacks.
    const StringHash::value_type* findPlain(const wxString& key) const;
    // The same, with the scalar map's entry of the key already looked up.
    const StringHash::value_type* findPlain(const wxString& key,
                                            ScalarHash::const_iterator scalar) const;
    const wxString* findValue(const wxString& key, ScalarHash::const_iterator scalar) const;
    // The scalar map's key, just given its value, is a plain key: a cell
    // of that text leaves its row. The entry is for the caller to put in
    // the order, where a kept-apart entry of the key no longer holds.
    // entry: the key's entry in the scalar map where the caller has it.
    KeyEntry makePlain(const wxString& key, const StringHash::value_type* entry = nullptr);
    void markChanged() { m_keysStale = m_hashStale = true; }
    // Puts the lists of getConfigKeys and getExtraKeys together after a
    // change; under m_viewMutex.
    void refreshKeyLists() const;

    void parseScalarLine(const wxString& key, const wxString& value);
    int parseTableLine(const wxString& line);
    // rowKey: the line source's copy of the row key. key: the row key's
    // text before its "]" (prefixLength characters, maybe more after),
    // used as room to build each cell's key.
    void addTableCells(const std::wstring_view& rowKey, wxString& key, size_t prefixLength,
                       const wxArrayString& cells);
    int addTableRow(const wxString& name, const wxString& rowText, const wxArrayString& cells);
    // The key's line is the line being read; gives the source's own copy
    // of the key.
    const std::wstring_view& setKeySource(const wxString& key);
    // A copy of text in the arena, kept while the model lives.
    std::wstring_view keepText(const wxString& text);
    static std::wstring_view view(const wxString& text)
    {
        return {text.wc_str(), text.length()};
    }
    void refuseLine(const wxString& why);
    bool underKeyLimit(bool withinLimit);

    int headerPosition(const wxString& key) const;
    CommandResult buildCommand(const wxString& key, const wxString& value, wxString& command,
                               wxString& reason) const;
    CommandResult buildCellCommand(const wxString& key, const wxString& value, wxString& command,
                                   wxString& reason) const;
    CommandResult buildScalarCommand(const wxString& key, const wxString& value,
                                     wxString& command, wxString& reason) const;
    void buildUploadList(const wxString& caller, bool dump);

    // Room for what the model mostly adds and keeps while it lives (rows,
    // line sources, the scalar map's entries), taken in large blocks
    // rather than one allocation each; what goes is reused. Made before,
    // and gone after, everything placed in it.
    // The pool's own blocks come from a buffer that grows by doubling: a
    // model is made per load, and a block per size of entry cost more
    // allocations than a small file's lines.
    std::pmr::monotonic_buffer_resource m_blocks{16 * 1024};
    std::pmr::unsynchronized_pool_resource m_arena{&m_blocks};
    ParseHeader m_header;
    // The keys of the scalar lines, one per line, as texts in the arena
    // (a line source's copy of the key, or a renamed key's): a copy per
    // line cost more than the line's parse. The getters' lists are put
    // together from them when asked for.
    std::vector<std::wstring_view> m_configKeys;
    ScalarHash m_configHash{&m_arena};
    ValueHash m_valueHash;
    wxArrayString m_uploadCommands;
    wxArrayString m_missingKeys;
    std::vector<std::wstring_view> m_extraKeys;
    std::vector<std::pair<wxString, ConfigTableDesc>> m_tables;
    // The keys the upload sends: plain keys (scalar keys and the keys
    // renames gave) and the cells in m_rows; m_keyOrder holds them in the
    // order they first came. Rows keep their cells together, as files hold
    // whole tables. The plain keys are those of m_configHash, less the
    // texts rows took back as cells (m_cellsInConfig), and those it no
    // longer holds after clear() (m_plainApart, none of them in it).
    StringHash m_plainApart;
    std::unordered_set<wxString> m_cellsInConfig;
    Rows m_rows{&m_arena};
    std::vector<KeyEntry> m_keyOrder;
    // Whether a rename put a cell key's text among the plain keys: until
    // then no cell has to be looked for there.
    bool m_cellKeysApart = false;
    // The map and list the getters hand out, put together on demand.
    mutable std::mutex m_viewMutex;
    mutable StringHash m_keyValueHash;
    mutable wxArrayString m_keyValueKeys;
    mutable bool m_keysStale = false;
    mutable bool m_hashStale = false;
    mutable wxArrayString m_configKeyList;
    mutable wxArrayString m_extraKeyList;
    mutable bool m_keyListsStale = false;
    int m_replaceCount = 0;
    // Room reused line after line, as a file's lines are read one by one.
    wxString m_line;
    wxString m_lineKey;
    wxString m_lineValue;
    wxString m_rowKey;
    wxString m_cellKey;
    wxArrayString m_rowCells;
    wxString m_sourceFile;
    std::shared_ptr<const wxString> m_sourcePath; // null while lines come from no file
    int m_sourceLine = 0;
    // Where each key's line stands. Sources are only ever added, one per
    // key line: entries and key texts come from the arena rather than two
    // allocations each, and stay where they are while the model lives.
    std::pmr::unordered_map<std::wstring_view, KeySource> m_keySources{&m_arena};

    std::unordered_map<wxString, int> m_headerPositions; // first position of each symbol
    wxArrayString m_uploadErrors;
    std::vector<unsigned char> m_tableBytes;
    int m_refusedLines = 0;
    bool m_keyLimitLogged = false;
};
