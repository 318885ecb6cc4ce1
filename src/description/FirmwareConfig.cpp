/*
 * Holds the configuration's keys, values and table layout, and passes line reading, uploading,
 * renaming and saving to the member parts, which work on this shared state. The header's symbols
 * are indexed by position, so scalar keys can be placed and compared with the loaded ones. The
 * missing-key list is a stored result: findMissingKeys must run before printKeyWarnings for the
 * warnings to match the current data.
 */
#include "description/FirmwareConfig.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/ConfigFileText.h"

FirmwareConfig::FirmwareConfig()
{
    // The order matters: getTableNames returns it, and UNIT_TABLES counts the first eight entries,
    // "j" to "t", as those of every unit. A new table for all units must go before "a" and raise
    // that constant.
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
        // The curves' bins and values, where page 4 holds them.
        {L"a", 1, 8, 'Z', 32},    {L"s", 1, 8, 'Z', 40},  {L"v", 1, 6, 'Z', 48},
        {L"d", 1, 6, 'Z', 54},
    };
    for (const auto& t : tables) {
        // ConfigTableDesc takes the row length before the row count, the reverse of the columns
        // above: "h" has 3 rows of 8 cells.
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

wxArrayString FirmwareConfig::getTableNames() const
{
    wxArrayString names;
    for (const auto& t : m_tables) {
        names.Add(t.first);
    }
    return names;
}

ConfigTableDesc* FirmwareConfig::findTable(const wxString& name)
{
    // The cast is sound because this method is not const, so the table it finds belongs to a model
    // that may be changed.
    return const_cast<ConfigTableDesc*>(getTable(name));
}

const KeySource* FirmwareConfig::getKeySource(const wxString& key) const
{
    const auto it = m_keySources.find(key);
    return it == m_keySources.end() ? nullptr : &it->second;
}

int FirmwareConfig::parseHeader(const wxString& fileName)
{
    // Symbols and positions are cleared together, so no position from an earlier header outlives
    // its symbol.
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
        // emplace keeps an existing entry, so a repeated symbol keeps its first position: A, B, A
        // gives A 0 and B 1.
        m_headerPositions.emplace(symbols[i], static_cast<int>(i));
    }
    return result;
}

int FirmwareConfig::headerPosition(const wxString& key) const
{
    const auto it = m_headerPositions.find(key);
    return it == m_headerPositions.end() ? -1 : it->second;
}

const FirmwareConfig::ValueHash& FirmwareConfig::getValueHash()
{
    for (const auto& kv : m_configHash) {
        // The text is read as hex, so "1F" becomes 31.0.
        m_valueHash[kv.first] = static_cast<double>(Math::hexToInt(kv.second));
    }
    return m_valueHash;
}

const wxArrayString& FirmwareConfig::findMissingKeys()
{
    m_missingKeys.clear();
    for (const wxString& symbol : m_header.getSymbols()) {
        // The symbols are walked in header order, and one that the header repeats is listed once
        // per occurrence.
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
    for (const wxString& key : m_extraKeys) {
        Logger::logText(Logger::MESSAGE,
                        "WARNING: \"" + key + "\" in config.txt not exist in global.h (extra value)");
    }
    if (m_reader.refusedLines() > 0) {
        Logger::log(Logger::MESSAGE, "WARNING: %d configuration lines were not read",
                    m_reader.refusedLines());
    }
    Logger::logText(Logger::ERROR, "Firmware::configMgr() END! ");
}

void FirmwareConfig::clear()
{
    // m_keyValues and m_keySources stay: the cells point at row key text held in m_keySources.
    m_configKeys.clear();
    m_configHash.clear();
    m_missingKeys.clear();
    m_extraKeys.clear();
    m_upload.clearTableBytes();
}

bool FirmwareConfig::save(const wxString& fileName)
{
    // Logged before the reset below, which would otherwise lose the count.
    Logger::log(Logger::WARNING, "FirmwareConfig::save() replaceCount: %d", m_migration.getReplaceCount());
    m_migration.resetReplaceCount();
    return m_writer.save(fileName);
}
