#include "description/FirmwareConfig.h"

#include "base/AtomicFile.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "description/ConfigFileText.h"
#include "description/ParserUtil.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>


namespace {

// Upper-case hex of at least minDigits digits, as "%0<n>X" writes it; the
// upload walks every cell, so this stays off the printf path.
wxString hex(unsigned int value, int minDigits)
{
    wchar_t buf[16];
    int n = 0;
    do {
        buf[n++] = L"0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    while (n < minDigits) {
        buf[n++] = L'0';
    }
    wxString out;
    out.reserve(n);
    while (n > 0) {
        out += buf[--n];
    }
    return out;
}

// Up to maxDigits hex digits and nothing else. Digits are ASCII only:
// the shared digit reader judges a character by its low byte, which would
// take U+0131 for "1".
bool readHex(const wxString& text, size_t maxDigits, unsigned int& value)
{
    if (text.empty() || text.length() > maxDigits) {
        return false;
    }
    value = 0;
    for (const wxUniChar c : text) {
        const unsigned char d = c.IsAscii() ? Math::hexDigitValue(c) : 255;
        if (d == 255) {
            return false;
        }
        value = value * 16 + d;
    }
    return true;
}

// One or two hex digits, as two upper-case digits: the only value form a
// command may carry, since the unit finds a value's end by its length.
bool normaliseByte(const wxString& text, wxString& out)
{
    unsigned int byte = 0;
    if (!readHex(text, 2, byte)) {
        return false;
    }
    out = hex(byte, 2);
    return true;
}

// Truncated toward zero, clamped to a byte.
unsigned int clampByte(double value)
{
    return static_cast<unsigned int>(std::clamp(Math::toInt32(value), 0, 255));
}

// A row key keeps the blanks it was read with; a scalar key does not: the
// key and "=" at the line's start, or after its leading white space.
bool startsWithKey(const wchar_t* line, size_t length, std::wstring_view key)
{
    const size_t keyLength = key.size();
    const auto keyAt = [&](size_t at) {
        return length - at > keyLength && line[at + keyLength] == L'=' &&
               std::wmemcmp(line + at, key.data(), keyLength) == 0;
    };
    if (keyAt(0)) {
        return true;
    }
    const size_t space = ParserUtil::leadingSpace(line, length);
    return space > 0 && keyAt(space);
}

bool startsWithKey(const ConfigFileText& text, size_t index, std::wstring_view key)
{
    size_t length = 0;
    const wchar_t* const line = text.line(index, length);
    return startsWithKey(line, length, key);
}

// The recorded line when it still holds the key, else the key's last line
// in the file (the one whose value loading keeps), else -1.
int locateLine(const ConfigFileText& text, std::wstring_view key, int recorded)
{
    if (recorded >= 0 && static_cast<size_t>(recorded) < text.size() &&
        startsWithKey(text, static_cast<size_t>(recorded), key)) {
        return recorded;
    }
    for (size_t i = text.size(); i-- > 0;) {
        if (startsWithKey(text, i, key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Replaces the cell at position in a row line "key=c0 c1 ..."; cells are
// separated by blanks, as the line was read.
bool replaceCell(wxString& line, int position, const wxString& text)
{
    size_t i = line.find('=');
    if (i == wxString::npos) {
        return false;
    }
    ++i;
    int cell = 0;
    const size_t n = line.length();
    while (i < n) {
        while (i < n && line[i] == ' ') {
            ++i;
        }
        if (i == n) {
            break;
        }
        size_t end = i;
        while (end < n && line[end] != ' ') {
            ++end;
        }
        if (cell == position) {
            line.replace(i, end - i, text);
            return true;
        }
        ++cell;
        i = end;
    }
    return false;
}

// A row line's two pieces around its "=", as the toolkit's tokenizer
// splits at "=": a line of more pieces, or of one, is no row line. Empty
// pieces count except at the end ("=a" and "a=b==" are two pieces, "a="
// one). The cells are the text from cellsFrom to cellsEnd.
bool splitRowLine(const wxString& line, size_t& cellsFrom, size_t& cellsEnd)
{
    size_t end = line.length();
    while (end > 0 && line[end - 1] == '=') {
        --end;
    }
    const size_t first = line.find('=');
    if (first == wxString::npos || first >= end) {
        return false;
    }
    const size_t second = line.find('=', first + 1);
    if (second < end) {
        return false;
    }
    cellsFrom = first + 1;
    cellsEnd = end;
    return true;
}

// prefix holds a row key's text before its "]"; the cell's column
// replaces whatever followed it, so one string serves a whole row.
void setCellKey(wxString& key, size_t prefixLength, size_t position)
{
    // Put together in a buffer and appended in one step: every cell of
    // every row line builds its key.
    wchar_t buffer[16];
    wchar_t* const end = buffer + 16;
    wchar_t* p = end;
    *--p = L']';
    auto column = static_cast<unsigned int>(position);
    do {
        *--p = L"0123456789ABCDEF"[column & 15];
        column >>= 4;
    } while (column != 0);
    *--p = L',';
    key.erase(prefixLength);
    key.append(p, static_cast<size_t>(end - p));
}

// Whether a key's name (its text before the first "[") is one character:
// a table key. Asked of every line, so without a copy of the name.
bool isTableKey(const wxString& key)
{
    const size_t open = key.find('[');
    return (open == wxString::npos ? key.length() : open) == 1;
}

// The prefix and column of a key as setCellKey builds it: the text up to
// the last ",", then the column in upper-case hex without leading zeros,
// then "]". Any other text is no cell key.
bool splitOriginKey(const wxString& key, wxString& prefix, size_t& column)
{
    const size_t n = key.length();
    if (n < 3 || key[n - 1] != ']') {
        return false;
    }
    const size_t comma = key.rfind(',');
    if (comma == wxString::npos || comma + 2 > n - 1 || n - 2 - comma > 8 ||
        (n - 2 - comma > 1 && key[comma + 1] == '0')) {
        return false;
    }
    column = 0;
    for (size_t i = comma + 1; i + 1 < n; ++i) {
        const wxUniChar c = key[i];
        if (c >= '0' && c <= '9') {
            column = column * 16 + static_cast<size_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            column = column * 16 + static_cast<size_t>(c - 'A' + 10);
        } else {
            return false;
        }
    }
    prefix = key.Left(comma);
    return true;
}

void appendUtf8(std::string& out, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    out.append(utf8.data(), utf8.length());
}

wxString logsFile(const wxString& name)
{
    const wxString dir = DirHelper::getDir(DIR_LOGS, true);
    return dir.empty() ? wxString() : dir + name;
}

} // namespace

FirmwareConfig::FirmwareConfig()
{
    const struct
    {
        const wchar_t* name;
        unsigned int rows;
        unsigned int rowLength;
        char page;
        int offset;
    } tables[] = {
        {L"j", 16, 16, 'J', 0},   {L"l", 16, 16, 'L', 0}, {L"n", 16, 16, 'N', 0},
        {L"k", 1, 16, 'J', 144},  {L"r", 1, 16, 'J', 156}, {L"h", 3, 8, 'H', 0},
        {L"b", 1, 16, 'T', 8},    {L"t", 1, 16, 'T', 0},
    };
    // A model is made for every load of the tuning files: the tables are
    // held in place, in one block that never grows.
    m_tables.reserve(sizeof tables / sizeof tables[0]);
    for (const auto& t : tables) {
        m_tables.emplace_back(t.name, ConfigTableDesc(t.rowLength, t.rows, t.page, t.offset));
    }
}

FirmwareConfig::~FirmwareConfig() = default;

wxString FirmwareConfig::keyName(const wxString& key)
{
    return key.BeforeFirst('[');
}

const ConfigTableDesc* FirmwareConfig::getTable(const wxString& name) const
{
    for (const auto& t : m_tables) {
        if (t.first == name) {
            return &t.second;
        }
    }
    return nullptr;
}

const KeySource* FirmwareConfig::getKeySource(const wxString& key) const
{
    const auto it = m_keySources.find(view(key));
    return it == m_keySources.end() ? nullptr : &it->second;
}

int FirmwareConfig::parseHeader(const wxString& fileName)
{
    m_header.clear();
    m_headerPositions.clear();
    m_header.setMaxFileSize(ConfigFileText::MAX_FILE_SIZE);
    const int result = m_header.parse(fileName, true);
    if (m_header.wasTooLarge()) {
        Logger::log(Logger::ERROR, "FirmwareConfig::parseHeader() %s is too large for a header",
                    fileName);
    }
    const wxArrayString& symbols = m_header.getSymbols();
    for (size_t i = 0; i < symbols.size(); ++i) {
        m_headerPositions.emplace(symbols[i], static_cast<int>(i));
    }
    return result;
}

const FirmwareConfig::CellOrigin* FirmwareConfig::findCellOrigin(const wxString& key,
                                                                 int* position) const
{
    wxString prefix;
    size_t column = 0;
    if (!splitOriginKey(key, prefix, column)) {
        return nullptr;
    }
    const auto row = m_rows.find(prefix);
    if (row == m_rows.end() || column >= row->second.cells.size() ||
        row->second.cells[column].origin == nullptr) {
        return nullptr;
    }
    if (position != nullptr) {
        *position = static_cast<int>(column);
    }
    return &row->second.cells[column].origin;
}

void FirmwareConfig::eraseCellOrigin(const wxString& key)
{
    wxString prefix;
    size_t column = 0;
    if (!splitOriginKey(key, prefix, column)) {
        return;
    }
    const auto row = m_rows.find(prefix);
    if (row != m_rows.end() && column < row->second.cells.size()) {
        row->second.cells[column].origin = nullptr;
    }
}

FirmwareConfig::CellRow* FirmwareConfig::findHeldCell(const wxString& key, size_t& column)
{
    wxString prefix;
    if (!splitOriginKey(key, prefix, column)) {
        return nullptr;
    }
    const auto row = m_rows.find(prefix);
    if (row == m_rows.end() || column >= row->second.cells.size() ||
        !row->second.cells[column].held) {
        return nullptr;
    }
    return &row->second;
}

const FirmwareConfig::StringHash::value_type* FirmwareConfig::findPlain(const wxString& key) const
{
    return findPlain(key, m_configHash.find(key));
}

const FirmwareConfig::StringHash::value_type* FirmwareConfig::findPlain(
    const wxString& key, ScalarHash::const_iterator scalar) const
{
    if (!m_plainApart.empty()) {
        const auto apart = m_plainApart.find(key);
        if (apart != m_plainApart.end()) {
            return &*apart;
        }
    }
    if (scalar == m_configHash.end() ||
        (!m_cellsInConfig.empty() && m_cellsInConfig.count(key) > 0)) {
        return nullptr;
    }
    return &*scalar;
}

const wxString* FirmwareConfig::findValue(const wxString& key) const
{
    return findValue(key, m_configHash.find(key));
}

const wxString* FirmwareConfig::findValue(const wxString& key,
                                          ScalarHash::const_iterator scalar) const
{
    const StringHash::value_type* const plain = findPlain(key, scalar);
    if (plain != nullptr) {
        return &plain->second;
    }
    size_t column = 0;
    CellRow* const row = const_cast<FirmwareConfig*>(this)->findHeldCell(key, column);
    return row == nullptr ? nullptr : &row->cells[column].value;
}

FirmwareConfig::RowCells FirmwareConfig::findRow(const wxString& prefix) const
{
    RowCells cells;
    cells.m_config = this;
    cells.m_prefix = &prefix;
    const auto row = m_rows.find(prefix);
    cells.m_row = row == m_rows.end() ? nullptr : &row->second;
    return cells;
}

const wxString* FirmwareConfig::RowCells::cell(size_t column) const
{
    if (m_config->m_cellKeysApart) {
        return m_config->findCell(*m_prefix, column);
    }
    if (m_row == nullptr || column >= m_row->cells.size() || !m_row->cells[column].held) {
        return nullptr;
    }
    return &m_row->cells[column].value;
}

const wxString* FirmwareConfig::findCell(const wxString& prefix, size_t column) const
{
    if (m_cellKeysApart) {
        wxString key = prefix;
        setCellKey(key, prefix.length(), column);
        const StringHash::value_type* const plain = findPlain(key);
        if (plain != nullptr) {
            return &plain->second;
        }
    }
    const auto row = m_rows.find(prefix);
    if (row == m_rows.end() || column >= row->second.cells.size() ||
        !row->second.cells[column].held) {
        return nullptr;
    }
    return &row->second.cells[column].value;
}

const wxString& FirmwareConfig::entryKey(const KeyEntry& entry, wxString& room)
{
    if (entry.plain != nullptr) {
        return entry.plain->first;
    }
    room.assign(entry.row->first);
    setCellKey(room, room.length(), entry.column);
    return room;
}

const wxString& FirmwareConfig::entryValue(const KeyEntry& entry)
{
    return entry.plain != nullptr ? entry.plain->second : entry.row->second.cells[entry.column].value;
}

int FirmwareConfig::keyIndex(const wxString& key) const
{
    wxString prefix;
    size_t column = 0;
    const bool cell = splitOriginKey(key, prefix, column);
    for (size_t i = 0; i < m_keyOrder.size(); ++i) {
        const KeyEntry& e = m_keyOrder[i];
        if (e.plain != nullptr ? e.plain->first == key
                               : cell && e.column == column && e.row->first == prefix) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FirmwareConfig::KeyEntry FirmwareConfig::makePlain(const wxString& key,
                                                   const StringHash::value_type* entry)
{
    markChanged();
    if (!m_plainApart.empty()) {
        m_plainApart.erase(key);
    }
    if (!m_cellsInConfig.empty()) {
        m_cellsInConfig.erase(key);
    }
    size_t column = 0;
    wxString prefix;
    if (splitOriginKey(key, prefix, column)) {
        // Row lines may give this text again: from now on they look here.
        m_cellKeysApart = true;
        const auto row = m_rows.find(prefix);
        if (row != m_rows.end() && column < row->second.cells.size()) {
            row->second.cells[column].held = false;
        }
    }
    return {entry != nullptr ? entry : &*m_configHash.find(key), nullptr, 0};
}

const FirmwareConfig::StringHash& FirmwareConfig::getKeyValueHash() const
{
    const std::lock_guard<std::mutex> lock(m_viewMutex);
    if (m_hashStale) {
        m_keyValueHash.clear();
        m_keyValueHash.reserve(m_keyOrder.size());
        // Cell keys are built in one string, each copied once into the map.
        wxString room;
        for (const KeyEntry& e : m_keyOrder) {
            m_keyValueHash.emplace(entryKey(e, room), entryValue(e));
        }
        m_hashStale = false;
    }
    return m_keyValueHash;
}

const wxArrayString& FirmwareConfig::getKeyValueKeys() const
{
    const std::lock_guard<std::mutex> lock(m_viewMutex);
    if (m_keysStale) {
        m_keyValueKeys.clear();
        m_keyValueKeys.reserve(m_keyOrder.size());
        wxString room;
        for (const KeyEntry& e : m_keyOrder) {
            m_keyValueKeys.Add(entryKey(e, room));
        }
        m_keysStale = false;
    }
    return m_keyValueKeys;
}

void FirmwareConfig::refreshKeyLists() const
{
    if (!m_keyListsStale) {
        return;
    }
    for (auto [list, keys] : {std::make_pair(&m_configKeyList, &m_configKeys),
                              std::make_pair(&m_extraKeyList, &m_extraKeys)}) {
        list->clear();
        list->reserve(keys->size());
        for (const std::wstring_view& key : *keys) {
            list->Add(wxString(key.data(), key.size()));
        }
    }
    m_keyListsStale = false;
}

const wxArrayString& FirmwareConfig::getConfigKeys() const
{
    const std::lock_guard<std::mutex> lock(m_viewMutex);
    refreshKeyLists();
    return m_configKeyList;
}

const wxArrayString& FirmwareConfig::getExtraKeys() const
{
    const std::lock_guard<std::mutex> lock(m_viewMutex);
    refreshKeyLists();
    return m_extraKeyList;
}

int FirmwareConfig::headerPosition(const wxString& key) const
{
    const auto it = m_headerPositions.find(key);
    return it == m_headerPositions.end() ? -1 : it->second;
}

int FirmwareConfig::load(const wxString& fileName)
{
    if (fileName.empty()) {
        return ParserUtil::INVALID_FILENAME;
    }
    // Lines are taken from the text one by one into one reused string, not
    // kept as strings of their own: a model is loaded afresh for every read
    // of the files.
    wxString text;
    bool hadBom = false;
    const ConfigFileText::ReadResult read = ConfigFileText::readText(fileName, text, hadBom);
    if (read != ConfigFileText::READ_OK) {
        if (read == ConfigFileText::TOO_LARGE) {
            Logger::log(Logger::ERROR,
                        "FirmwareConfig::load() %s is too large for a configuration file",
                        fileName);
        }
        return ParserUtil::CANNOT_OPEN;
    }
    m_sourceFile = fileName;
    m_sourcePath = std::make_shared<const wxString>(fileName);
    const wchar_t* const chars = text.wc_str();
    // Room for the keys in one step: the list copies every key each time
    // it grows, and a tables file adds a key for each cell. A row line
    // holds at most a cell per two characters; any other line may be a key.
    // Counted per line, not per character: a test of every character cost
    // more than the growing it saves.
    size_t words = 0;
    size_t keyLines = 0;
    ConfigFileText::forEachLine(text, [&](size_t start, size_t length, size_t) {
        const wchar_t* const line = chars + start;
        if (length == 0 || line[0] == L'#') {
            return;
        }
        size_t first = 0;
        while (first < length && line[first] == L' ') {
            ++first;
        }
        // A row line ("j[3]=...") gives no scalar key: growing the scalar
        // lists for it would copy every key they hold.
        if (first + 1 >= length || line[first + 1] != L'[') {
            ++keyLines;
            ++words;
        } else {
            words += (length - first + 1) / 2;
        }
    });
    const size_t wanted = std::min(m_keyOrder.size() + words, MAX_KEYS);
    if (wanted > m_keyOrder.capacity()) {
        m_keyOrder.reserve(wanted);
    }
    // Likewise the scalar lists, one key per scalar line at most.
    for (std::vector<std::wstring_view>* keys : {&m_configKeys, &m_extraKeys}) {
        const size_t room = std::min(keys->size() + keyLines, MAX_KEYS);
        if (room > keys->capacity()) {
            keys->reserve(room);
        }
    }
    int index = 0;
    ConfigFileText::forEachLine(text, [&](size_t start, size_t length, size_t) {
        m_sourceLine = index++;
        m_line.assign(chars + start, length);
        parseLine(m_line);
    });
    // Lines fed one by one afterwards come from no file.
    m_sourceFile.clear();
    m_sourcePath.reset();
    m_sourceLine = 0;
    return 0;
}

std::wstring_view FirmwareConfig::keepText(const wxString& text)
{
    const size_t length = text.length();
    auto* const kept = static_cast<wchar_t*>(
        m_arena.allocate(std::max<size_t>(length, 1) * sizeof(wchar_t), alignof(wchar_t)));
    std::wmemcpy(kept, text.wc_str(), length);
    return {kept, length};
}

const std::wstring_view& FirmwareConfig::setKeySource(const wxString& key)
{
    auto entry = m_keySources.find(view(key));
    if (entry == m_keySources.end()) {
        entry = m_keySources.emplace(keepText(key), KeySource()).first;
    }
    KeySource& source = entry->second;
    source.line = m_sourceLine;
    if (source.path != m_sourcePath) {
        source.path = m_sourcePath;
    }
    return entry->first;
}

void FirmwareConfig::refuseLine(const wxString& why)
{
    ++m_refusedLines;
    Logger::log(Logger::WARNING, "FirmwareConfig::parseLine() line %d of \"%s\" not read: %s",
                m_sourceLine + 1, m_sourceFile, why);
}

bool FirmwareConfig::underKeyLimit(bool withinLimit)
{
    if (withinLimit) {
        return true;
    }
    ++m_refusedLines;
    if (!m_keyLimitLogged) {
        // Once per model: a flood of keys would otherwise flood the log.
        m_keyLimitLogged = true;
        Logger::log(Logger::WARNING,
                    "FirmwareConfig::parseLine() more than %d keys, further keys are not read",
                    static_cast<int>(MAX_KEYS));
    }
    return false;
}

int FirmwareConfig::parseLine(const wxString& line)
{
    if (line.empty() || line[0] == '#') {
        return 0;
    }
    if (line.length() > MAX_LINE_LENGTH) {
        refuseLine(wxString::Format("longer than %d characters", static_cast<int>(MAX_LINE_LENGTH)));
        return 0;
    }
    if (ParserUtil::matchKeyValue(line, m_lineKey, m_lineValue) != 0) {
        return 0;
    }
    if (isTableKey(m_lineKey)) {
        parseTableLine(line);
    } else {
        parseScalarLine(m_lineKey, m_lineValue);
    }
    return 0;
}

void FirmwareConfig::parseScalarLine(const wxString& key, const wxString& value)
{
    // The scalar map is looked up once for the checks and once to set.
    const auto found = m_configHash.find(key);
    const bool known = found != m_configHash.end();
    const bool newKey = findValue(key, found) == nullptr;
    if (!underKeyLimit((known || m_configKeys.size() < MAX_KEYS) &&
                       (!newKey || m_keyOrder.size() < MAX_KEYS))) {
        return;
    }
    const std::wstring_view keyText = setKeySource(key);
    // A model that loads the same files again and again (the tuning-file
    // back end does after every write) lists their lines again; once the
    // list is full a known key still takes its new value.
    if (m_configKeys.size() < MAX_KEYS) {
        m_configKeys.push_back(keyText);
        if (headerPosition(key) < 0 && m_extraKeys.size() < MAX_KEYS) {
            m_extraKeys.push_back(keyText);
        }
        m_keyListsStale = true;
    }
    // A listed key that is not yet a plain key of the scalar map (one kept
    // apart, or a cell) keeps its place; found before anything moves.
    const bool plainHere = known && (m_cellsInConfig.empty() || m_cellsInConfig.count(key) == 0);
    const int at = newKey || plainHere ? -1 : keyIndex(key);
    const auto scalar = known ? found : m_configHash.try_emplace(key).first;
    scalar->second = value;
    const KeyEntry entry = makePlain(key, &*scalar);
    if (newKey) {
        m_keyOrder.push_back(entry);
    } else if (at >= 0) {
        m_keyOrder[static_cast<size_t>(at)] = entry;
    }
    eraseCellOrigin(key);
}

int FirmwareConfig::parseTableLine(const wxString& line)
{
    size_t cellsFrom = 0;
    size_t cellsEnd = 0;
    if (!splitRowLine(line, cellsFrom, cellsEnd)) {
        ++m_refusedLines;
        ParserUtil::report(ParserUtil::INVALID_TABLE_LINE, line);
        return ParserUtil::INVALID_TABLE_LINE;
    }
    m_rowKey.assign(line, 0, cellsFrom - 1);
    const wxString& rowKey = m_rowKey;
    // Cells are split on blanks, empty ones skipped; by hand, since a
    // tokenizer per row line cost more than the row's cells, and each
    // cell's end found by the C library rather than a test per character.
    wxArrayString& cells = m_rowCells;
    cells.Empty();
    const wchar_t* const chars = line.wc_str();
    for (size_t i = cellsFrom; i < cellsEnd;) {
        if (chars[i] == L' ') {
            ++i;
            continue;
        }
        const wchar_t* const blank = std::wmemchr(chars + i, L' ', cellsEnd - i);
        const size_t end = blank == nullptr ? cellsEnd : static_cast<size_t>(blank - chars);
        cells.Add(wxString(chars + i, end - i));
        i = end;
    }

    // Cell keys are built in one string per row; only a key not seen yet
    // is copied into the model.
    wxString& key = m_cellKey;
    key.assign(rowKey, 0, rowKey.find(']'));
    const size_t prefixLength = key.length();
    key.reserve(prefixLength + 8);
    // The new keys are counted only where every cell being new would go
    // over the limit.
    size_t newKeys = cells.size();
    if (m_keyOrder.size() + newKeys > MAX_KEYS) {
        newKeys = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            setCellKey(key, prefixLength, i);
            if (findValue(key) == nullptr) {
                ++newKeys;
            }
        }
    }
    if (!underKeyLimit(m_keyOrder.size() + newKeys <= MAX_KEYS)) {
        return 0;
    }
    addTableCells(setKeySource(rowKey), key, prefixLength, cells);

    wxString name;
    wxString rowText;
    ParserUtil::matchRowKey(rowKey, name, rowText);
    return addTableRow(name, rowText, cells);
}

void FirmwareConfig::addTableCells(const std::wstring_view& rowKey, wxString& key,
                                   size_t prefixLength, const wxArrayString& cells)
{
    // Every cell of the row points to the one copy of its row key that its
    // line source holds.
    const CellOrigin origin = &rowKey;
    markChanged();
    key.erase(prefixLength);
    const auto entry = m_rows.try_emplace(key, &m_arena);
    std::pmr::vector<Cell>& row = entry.first->second.cells;
    if (row.size() < cells.size()) {
        row.resize(cells.size());
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!row[i].held) {
            const KeyEntry cell{nullptr, &*entry.first, i};
            // A key a rename gave this cell's text becomes the cell again,
            // in the place it has.
            const StringHash::value_type* plain = nullptr;
            if (m_cellKeysApart) {
                setCellKey(key, prefixLength, i);
                plain = findPlain(key);
            }
            if (plain == nullptr) {
                m_keyOrder.push_back(cell);
            } else {
                m_keyOrder[static_cast<size_t>(keyIndex(key))] = cell;
                if (m_plainApart.erase(key) == 0) {
                    // The scalar map keeps the text, as a cell now.
                    m_cellsInConfig.insert(key);
                }
            }
            row[i].held = true;
        }
        row[i].value = cells[i];
        row[i].origin = origin;
    }
}

int FirmwareConfig::addTableRow(const wxString& name, const wxString& rowText,
                                const wxArrayString& cells)
{
    ConfigTableDesc* desc = const_cast<ConfigTableDesc*>(getTable(name));
    if (!desc) {
        ParserUtil::report(ParserUtil::INVALID_TABLE, name);
        return ParserUtil::INVALID_TABLE;
    }
    const int count = static_cast<int>(cells.size());
    if (cells.size() > desc->getRowLength()) {
        ParserUtil::report(ParserUtil::ROW_TOO_LONG, static_cast<int>(desc->getRowLength()), count,
                           name);
        return ParserUtil::ROW_TOO_LONG;
    }
    const unsigned int row = Math::hexToInt(rowText) & 0xFFFF;
    desc->setLastRowLength(static_cast<unsigned int>(cells.size()));
    if (row >= desc->getRows()) {
        ParserUtil::report(ParserUtil::ROW_INDEX_TOO_HIGH, static_cast<int>(desc->getRows()),
                           static_cast<int>(row), name);
        return ParserUtil::ROW_INDEX_TOO_HIGH;
    }
    desc->addValues(cells);
    return ParserUtil::OK;
}

const FirmwareConfig::ValueHash& FirmwareConfig::getValueHash()
{
    for (const auto& kv : m_configHash) {
        m_valueHash[kv.first] = static_cast<double>(Math::hexToInt(kv.second));
    }
    return m_valueHash;
}

const wxArrayString& FirmwareConfig::findMissingKeys()
{
    m_missingKeys.clear();
    for (const wxString& symbol : m_header.getSymbols()) {
        if (m_configHash.find(symbol) == m_configHash.end()) {
            m_missingKeys.Add(symbol);
        }
    }
    return m_missingKeys;
}

void FirmwareConfig::printKeyWarnings() const
{
    for (const wxString& key : m_missingKeys) {
        Logger::logText(Logger::MESSAGE,
                        "WARNING: \"" + key + "\" is missing from config.txt (missing value)");
    }
    for (const std::wstring_view& key : m_extraKeys) {
        Logger::logText(Logger::MESSAGE, "WARNING: \"" + wxString(key.data(), key.size()) +
                                             "\" in config.txt not exist in global.h (extra value)");
    }
    if (m_refusedLines > 0) {
        Logger::log(Logger::MESSAGE, "WARNING: %d configuration lines were not read",
                    m_refusedLines);
    }
    Logger::logText(Logger::ERROR, "Firmware::configMgr() END! ");
}

void FirmwareConfig::clear()
{
    // The upload keeps its keys: those the scalar map held move apart.
    for (KeyEntry& e : m_keyOrder) {
        if (e.plain != nullptr && m_plainApart.count(e.plain->first) == 0) {
            e.plain = &*m_plainApart.emplace(e.plain->first, e.plain->second).first;
        }
    }
    m_cellsInConfig.clear();
    m_configKeys.clear();
    m_configHash.clear();
    m_missingKeys.clear();
    m_extraKeys.clear();
    m_keyListsStale = true;
    m_tableBytes.clear();
}

// --- Upload list

int FirmwareConfig::cellIndex(const wxString& key)
{
    wxString row;
    wxString column;
    ParserUtil::splitCellKey(key, row, column);
    return static_cast<int>(Math::hexToInt(row) * 16 + Math::hexToInt(column));
}

FirmwareConfig::CommandResult FirmwareConfig::buildScalarCommand(const wxString& key,
                                                                 const wxString& value,
                                                                 wxString& command,
                                                                 wxString& reason) const
{
    command.clear();
    const int position = headerPosition(key);
    if (position < 0) {
        return NOT_IN_HEADER;
    }
    // The unit reads exactly two digits of position, as of value.
    if (position > 0xFF) {
        reason = "its position in global.h is above FF";
        return REFUSED;
    }
    wxString byte;
    if (!normaliseByte(value, byte)) {
        reason = "the value is not one byte in hex";
        return REFUSED;
    }
    command = wxS("g") + hex(static_cast<unsigned int>(position), 2) + wxS("c") + byte;
    return COMMAND;
}

FirmwareConfig::CommandResult FirmwareConfig::buildCellCommand(const wxString& key,
                                                               const wxString& value,
                                                               wxString& command,
                                                               wxString& reason) const
{
    command.clear();
    const wxString name = keyName(key);
    const ConfigTableDesc* desc = getTable(name);
    if (!desc) {
        Logger::logText(Logger::MESSAGE, "Invalid table name: " + name);
        reason = "no such table";
        return REFUSED;
    }
    wxString rowText;
    wxString columnText;
    ParserUtil::splitCellKey(key, rowText, columnText);
    unsigned int row = 0;
    unsigned int column = 0;
    if (!readHex(rowText, 8, row) || !readHex(columnText, 8, column) || row >= desc->getRows() ||
        column >= desc->getRowLength()) {
        reason = "the cell lies outside its table";
        return REFUSED;
    }
    wxString byte;
    if (!normaliseByte(value, byte)) {
        reason = "the value is not one byte in hex";
        return REFUSED;
    }
    // The unit addresses every table with a row stride of 16.
    command = wxS("mmttg") + hex(row * 16 + column, 2) + name + byte;
    return COMMAND;
}

FirmwareConfig::CommandResult FirmwareConfig::buildCommand(const wxString& key,
                                                           const wxString& value,
                                                           wxString& command,
                                                           wxString& reason) const
{
    if (findCellOrigin(key) != nullptr) {
        return buildCellCommand(key, value, command, reason);
    }
    return buildScalarCommand(key, value, command, reason);
}

wxString FirmwareConfig::scalarCommand(const wxString& key, const wxString& value) const
{
    wxString command;
    wxString reason;
    buildScalarCommand(key, value, command, reason);
    return command;
}

wxString FirmwareConfig::tableCellCommand(const wxString& key, const wxString& value) const
{
    wxString command;
    wxString reason;
    buildCellCommand(key, value, command, reason);
    return command;
}

void FirmwareConfig::buildUploadList(const wxString& caller, bool dump)
{
    m_uploadCommands.clear();
    m_uploadErrors.clear();
    m_uploadCommands.Add("Manmtt");

    std::string dumpText;
    wxString room;
    for (const KeyEntry& e : m_keyOrder) {
        const wxString& key = entryKey(e, room);
        const wxString& value = entryValue(e);
        wxString command;
        wxString reason;
        const CommandResult result = buildCommand(key, value, command, reason);
        if (result == REFUSED) {
            m_uploadErrors.Add(key);
            Logger::log(Logger::ERROR, caller + "() %s=%s left out of the upload: %s", key, value,
                        reason);
        }
        if (dump) {
            appendUtf8(dumpText, key + "=" + value + " (" + command + ")\n");
        }
        if (!command.empty()) {
            m_uploadCommands.Add(command);
        }
    }
    m_uploadCommands.Add("mcs");
    m_uploadCommands.Add("bye");

    if (dump) {
        const wxString path = logsFile("key-value.txt");
        if (path.empty() || !AtomicFile::write(path, dumpText)) {
            Logger::log(Logger::ERROR, caller + "() cannot write the key dump \"%s\"", path);
        }
    }
}

void FirmwareConfig::printKeyValueHash(bool dump)
{
    buildUploadList("FirmwareConfig::printKeyValueHash", dump);
}

void FirmwareConfig::createMtt()
{
    buildUploadList("FirmwareConfig::createMtt", false);
}

bool FirmwareConfig::writeTableBytes()
{
    m_tableBytes.clear();
    for (const auto& t : m_tables) {
        const ConfigTableDesc& desc = t.second;
        if (desc.getPageLetter() == 0) {
            Logger::logText(Logger::MESSAGE, "Writecommand not found for key: " + t.first);
            continue;
        }
        const wxArrayString& values = desc.getValues();
        for (size_t i = 0; i < values.size(); ++i) {
            m_tableBytes.push_back(static_cast<unsigned char>(desc.getPageLetter()));
            m_tableBytes.push_back(static_cast<unsigned char>(desc.getOffset() + i));
            m_tableBytes.push_back(static_cast<unsigned char>(Math::hexToInt(values[i], 2)));
        }
    }
    m_tableBytes.push_back('B');
    const wxString path = logsFile("table.bin");
    if (path.empty() ||
        !AtomicFile::write(
            path, std::string(m_tableBytes.begin(), m_tableBytes.end()))) {
        Logger::log(Logger::ERROR, "FirmwareConfig::writeTableBytes() cannot write \"%s\"", path);
        return false;
    }
    return true;
}

// --- Renaming, saving, writing back

void FirmwareConfig::replaceKey(const wxString& oldKey, const wxString& newKey, int value)
{
    if (value < 0) {
        Logger::log(Logger::WARNING, "FirmwareConfig::replaceKey() value < 0");
        value = 0;
    } else if (value > 255) {
        Logger::log(Logger::WARNING, "FirmwareConfig::replaceKey() value > 255");
        value = 255;
    }
    const wxString text = hex(static_cast<unsigned int>(value), 2);

    // Places in the upload order, found before the keys move.
    const int oldAt = keyIndex(oldKey);
    const int newAt = keyIndex(newKey);
    // The old key's value goes: from the scalar map below, from the keys
    // kept apart, or out of its row.
    if (m_plainApart.erase(oldKey) == 0 && findPlain(oldKey) == nullptr) {
        size_t column = 0;
        CellRow* const row = findHeldCell(oldKey, column);
        if (row != nullptr) {
            row->cells[column].held = false;
        }
    }
    m_cellsInConfig.erase(oldKey);
    m_configHash.erase(oldKey);
    m_configHash[newKey] = text;

    // Every line of the old key now saves under the new one.
    int renamed = 0;
    const std::wstring_view oldText = view(oldKey);
    std::wstring_view newText;
    for (std::wstring_view& key : m_configKeys) {
        if (key == oldText) {
            if (renamed++ == 0) {
                newText = keepText(newKey);
            }
            key = newText;
        }
    }
    m_keyListsStale = true;
    if (renamed == 0) {
        Logger::log(Logger::ERROR, "FirmwareConfig::replaceKey() key: %s NOT FOUND", oldKey);
    }
    if (oldKey != newKey && renamed > 0) {
        // One entry per line, as when the lines were read.
        m_extraKeys.erase(std::remove(m_extraKeys.begin(), m_extraKeys.end(), oldText), m_extraKeys.end());
        if (headerPosition(newKey) < 0) {
            m_extraKeys.insert(m_extraKeys.end(), static_cast<size_t>(renamed), newText);
        }
    }

    // The upload list and the comparison read the expanded keys: the new
    // key takes the old key's place there, so the migrated value is sent.
    // A new key already listed keeps its own place.
    const KeyEntry entry = makePlain(newKey);
    if (newAt < 0 && oldAt >= 0) {
        m_keyOrder[static_cast<size_t>(oldAt)] = entry;
    } else if (newAt < 0) {
        m_keyOrder.push_back(entry);
    } else {
        // Also where the old key was the new one: its entry went above.
        m_keyOrder[static_cast<size_t>(newAt)] = entry;
        if (oldAt >= 0 && oldAt != newAt) {
            m_keyOrder.erase(m_keyOrder.begin() + oldAt);
        }
    }
    m_valueHash.erase(oldKey);
    m_valueHash[newKey] = value;
    eraseCellOrigin(newKey);
}

bool FirmwareConfig::save(const wxString& fileName)
{
    Logger::log(Logger::WARNING, "FirmwareConfig::save() replaceCount: %d", m_replaceCount);
    m_replaceCount = 0;
    std::string bytes;
    wxString key;
    for (const std::wstring_view& text : m_configKeys) {
        key.assign(text.data(), text.size());
        const auto it = m_configHash.find(key);
        if (it == m_configHash.end()) {
            Logger::log(Logger::WARNING, "FirmwareConfig::save() key %s has no value, not saved",
                        key);
            continue;
        }
        appendUtf8(bytes, key + "=" + it->second + "\r\n");
    }
    if (!AtomicFile::write(fileName, bytes)) {
        Logger::log(Logger::ERROR, "FirmwareConfig::save() cannot write \"%s\"", fileName);
        return false;
    }
    return true;
}

bool FirmwareConfig::isWritable(const wxString& key, bool table) const
{
    if (table) {
        const CellOrigin* origin = findCellOrigin(key);
        return origin != nullptr && m_keySources.count(**origin) > 0;
    }
    return !isTableKey(key) && m_keySources.count(view(key)) > 0;
}

bool FirmwareConfig::writeSymbols(const ValueHash& values, bool table, wxArrayString* failed)
{
    // Keys are the caller's and the line sources', not copies: a pending
    // value is copied as its file's list grows.
    struct Pending
    {
        const wxString* key;
        std::wstring_view lineKey; // the key the line starts with
        int cell;                  // -1 for a scalar line
        int line;
        wxString text;
        KeySource* source;
    };
    std::map<wxString, std::vector<Pending>> byFile;
    bool allWritten = true;
    const auto fail = [&allWritten, failed](const wxString& key) {
        allWritten = false;
        if (failed != nullptr) {
            failed->Add(key);
        }
    };

    for (const auto& kv : values) {
        const wxString& key = kv.first;
        if (std::isnan(kv.second)) {
            Logger::log(Logger::WARNING,
                        "FirmwareConfig::writeSymbols() symbol: %s has no number, not written", key);
            fail(key);
            continue;
        }
        Pending p{&key, view(key), -1, 0, hex(clampByte(kv.second), 2), nullptr};
        if (table) {
            const CellOrigin* origin = findCellOrigin(key, &p.cell);
            if (origin != nullptr) {
                p.lineKey = **origin;
            }
        } else if (isTableKey(key)) {
            // A row line must never collapse to a single value.
            Logger::log(Logger::WARNING,
                        "FirmwareConfig::writeSymbols() symbol: %s is a table key, not written",
                        key);
            fail(key);
            continue;
        }
        const auto source = m_keySources.find(p.lineKey);
        if ((table && p.cell < 0) || source == m_keySources.end()) {
            Logger::log(Logger::MESSAGE, "FirmwareConfig::writeSymbols() symbol: %s NOT FOUND",
                        key);
            fail(key);
            continue;
        }
        p.line = source->second.line;
        p.source = &source->second;
        byFile[source->second.file()].push_back(p);
    }

    for (auto& group : byFile) {
        const wxString& file = group.first;
        ConfigFileText text;
        if (text.read(file) != ConfigFileText::READ_OK) {
            Logger::log(Logger::MESSAGE, "FirmwareConfig::writeSymbols() cannot open file: %s",
                        file);
            for (const Pending& p : group.second) {
                fail(*p.key);
            }
            continue;
        }
        bool changed = false;
        // The keys this file's rewrite carries.
        std::vector<const wxString*> carried;
        for (const Pending& p : group.second) {
            const int at = locateLine(text, p.lineKey, p.line);
            if (at < 0) {
                Logger::log(Logger::WARNING,
                            "FirmwareConfig::writeSymbols() symbol: %s has no line in %s any more, "
                            "not written",
                            *p.key, file);
                fail(*p.key);
                continue;
            }
            if (p.cell < 0) {
                // The indent stays: without it a key such as "#x" would
                // turn its line into a comment.
                wxString& line = text.edit(static_cast<size_t>(at));
                line = line.Left(ParserUtil::leadingSpace(line)) + *p.key + "=" + p.text;
            } else if (!replaceCell(text.edit(static_cast<size_t>(at)), p.cell, p.text)) {
                Logger::log(Logger::WARNING,
                            "FirmwareConfig::writeSymbols() symbol: %s has no cell in line %d of "
                            "%s, not written",
                            *p.key, at + 1, file);
                fail(*p.key);
                continue;
            }
            p.source->line = at;
            changed = true;
            carried.push_back(p.key);
        }
        if (changed && !text.write(file)) {
            Logger::log(Logger::ERROR, "FirmwareConfig::writeSymbols() cannot write file: %s",
                        file);
            for (const wxString* key : carried) {
                fail(*key);
            }
        }
    }
    return allWritten;
}
