#include "description/ConfigLineReader.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/ConfigFileText.h"
#include "description/FirmwareConfig.h"
#include "description/ParserUtil.h"

#include <memory>

namespace {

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

// The cells of a row line: runs of blanks separate them (tabs do not).
void splitCells(const wxString& line, size_t from, size_t end, wxArrayString& cells)
{
    cells.Empty();
    size_t i = from;
    while (i < end) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t stop = i;
        while (stop < end && line[stop] != ' ') {
            ++stop;
        }
        cells.Add(line.Mid(i, stop - i));
        i = stop;
    }
}

} // namespace

int ConfigLineReader::load(const wxString& fileName)
{
    if (fileName.empty()) {
        return ParserUtil::INVALID_FILENAME;
    }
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
    m_source.path = std::make_shared<const wxString>(fileName);
    int index = 0;
    wxString line;
    ConfigFileText::forEachLine(text, [&](size_t start, size_t length, size_t) {
        m_source.line = index++;
        line.assign(text, start, length);
        parseLine(line);
    });
    // Lines fed one by one afterwards come from no file.
    m_source = KeySource();
    return 0;
}

const wxString* ConfigLineReader::setKeySource(const wxString& key)
{
    const auto entry = m_config.m_keySources.insert_or_assign(key, m_source).first;
    return &entry->first;
}

void ConfigLineReader::refuseLine(const wxString& why)
{
    ++m_refusedLines;
    Logger::log(Logger::WARNING, "FirmwareConfig::parseLine() line %d of \"%s\" not read: %s",
                m_source.line + 1, m_source.file(), why);
}

bool ConfigLineReader::underKeyLimit(bool withinLimit)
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
                    static_cast<int>(FirmwareConfig::MAX_KEYS));
    }
    return false;
}

int ConfigLineReader::parseLine(const wxString& line)
{
    if (line.empty() || line[0] == '#') {
        return 0;
    }
    if (line.length() > FirmwareConfig::MAX_LINE_LENGTH) {
        refuseLine(wxString::Format("longer than %d characters",
                                    static_cast<int>(FirmwareConfig::MAX_LINE_LENGTH)));
        return 0;
    }
    if (ParserUtil::matchKeyValue(line, m_key, m_value) != 0) {
        return 0;
    }
    if (FirmwareConfig::isTableKey(m_key)) {
        parseTableLine(line);
    } else {
        parseScalarLine(m_key, m_value);
    }
    return 0;
}

void ConfigLineReader::parseScalarLine(const wxString& key, const wxString& value)
{
    FirmwareConfig& c = m_config;
    const size_t most = FirmwareConfig::MAX_KEYS;
    const bool known = c.m_configHash.count(key) > 0;
    const bool newKey = c.m_keyValues.find(key) == nullptr;
    if (!underKeyLimit((known || c.m_configKeys.size() < most) &&
                       (!newKey || c.m_keyValues.size() < most))) {
        return;
    }
    setKeySource(key);
    // A model that loads the same files again and again (the tuning-file
    // back end does after every write) lists their lines again; once the
    // list is full a known key still takes its new value.
    if (c.m_configKeys.size() < most) {
        c.m_configKeys.push_back(key);
        if (c.headerPosition(key) < 0 && c.m_extraKeys.size() < most) {
            c.m_extraKeys.push_back(key);
        }
    }
    c.m_configHash[key] = value;
    c.m_keyValues.setPlain(key, value);
}

int ConfigLineReader::parseTableLine(const wxString& line)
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
    wxArrayString& cells = m_cells;
    splitCells(line, cellsFrom, cellsEnd, cells);
    const wxString rowPrefix = rowKey.BeforeFirst(']');

    ConfigKeyValues& keys = m_config.m_keyValues;
    const size_t most = FirmwareConfig::MAX_KEYS;
    // The new keys are counted only where every cell being new would go
    // over the limit.
    const size_t newKeys =
        keys.size() + cells.size() > most ? keys.newCells(rowPrefix, cells.size()) : cells.size();
    if (!underKeyLimit(keys.size() + newKeys <= most)) {
        return 0;
    }
    keys.setRow(rowPrefix, cells, setKeySource(rowKey));

    wxString name;
    wxString rowText;
    ParserUtil::matchRowKey(rowKey, name, rowText);
    return addTableRow(name, rowText, cells);
}

int ConfigLineReader::addTableRow(const wxString& name, const wxString& rowText,
                                  const wxArrayString& cells)
{
    ConfigTableDesc* desc = m_config.findTable(name);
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
