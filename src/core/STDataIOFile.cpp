#include "core/STDataIOFile.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "core/STDataMgrBase.h"
#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/ConfigFileWriter.h"
#include "description/ConfigKeyValues.h"
#include "description/FirmwareConfig.h"
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace {

// The fixed tables of tables.txt by the ini names that show them.
const std::pair<const wchar_t*, const wchar_t*> TABLE_KEYS[] = {
    {L"veTable", L"j"},     {L"rpmBins", L"r"},  {L"mapBins", L"k"},
    {L"sparkTable", L"n"},  {L"rpmBinsS", L"r"}, {L"mapBinsS", L"k"},
    {L"lambdaTable", L"l"}, {L"rpmBinsA", L"r"}, {L"mapBinsA", L"k"},
    {L"iatBins", L"a"},     {L"iatSpark", L"s"}, {L"battBins", L"v"},
    {L"deadTime", L"d"},
};

bool isPlainScalar(const Symbol& s)
{
    return !s.hasExpression() && !s.isBitField() && s.getOrder() == 0;
}

bool isArray(const Symbol& s)
{
    return !s.isBitField() && (s.getOrder() == 1 || s.getOrder() == 2);
}

// The cells of one row: a table's row length, a curve's every cell.
size_t rowLength(const Symbol& symbol)
{
    return symbol.getOrder() == 2 ? static_cast<size_t>(std::max(symbol.getShape(1), 1))
                                  : std::max<size_t>(ValueRules::cellCount(symbol), 1);
}

// A curve cell's low 8 bits, a table cell's first two digits.
int cellByte(const wxString& text, int order)
{
    return static_cast<int>(Math::hexToInt(text, order == 2 ? 2 : 8) & 0xFF);
}

// Causes as one text.
wxString joined(const wxArrayString& causes)
{
    wxString text;
    for (const wxString& cause : causes) {
        text += (text.empty() ? "" : "; ") + cause;
    }
    return text;
}

// A table row's key up to its "]" ("j[3"), as the files' row lines give it.
wxString rowPrefix(const wxString& key, size_t row)
{
    return key + wxS("[") + ConfigKeyValues::hexDigits(static_cast<unsigned int>(row));
}

} // namespace

STDataIOFile::STDataIOFile(MTConfigData* config, const wxArrayString& files)
    : m_config(config), m_files(std::make_unique<FirmwareConfig>()), m_fileNames(files)
{
}

STDataIOFile::~STDataIOFile() = default;

void STDataIOFile::parseFiles()
{
    Logger::logText(Logger::MESSAGE, "STDataIOFile::parseFiles() START");
    // A fresh model each time: loading into the old one would add every
    // line again, and keys a file no longer holds would linger.
    m_files = std::make_unique<FirmwareConfig>();
    m_unreadFiles.clear();
    const wxString dir = DirHelper::getDir(DIR_CONFIG, true);
    for (const wxString& file : m_fileNames) {
        // A file that is not there holds no key; one that is there but
        // cannot be read (a folder in its place) may hold any.
        if (m_files->load(dir + file) != 0 && wxFileName::Exists(dir + file)) {
            const int error = errno;
            m_unreadFiles.Add(file + " cannot be read: " + wxSysErrorMsgStr(static_cast<unsigned long>(error)));
            Logger::logText(Logger::WARNING, "STDataIOFile::parseFiles() " + m_unreadFiles.Last());
        }
    }
    Logger::logText(Logger::MESSAGE, "STDataIOFile::parseFiles() END");
}

void STDataIOFile::setMap()
{
    parseFiles();
    const FirmwareConfig::StringHash& values = m_files->getConfigHash();
    m_keys.clear();
    // The configuration page's constants by their own names where the files
    // use them. A plain scalar may stand for an array element of global.h
    // with its index as the last digit (ign3 for ign[3]); a bit field
    // shares the key of the first plain scalar on its byte.
    std::vector<const Symbol*> scalars;
    std::vector<const Symbol*> bits;
    for (const Symbol* s : m_config->getSymbolsInOrder()) {
        if (!s->isConst() || s->getPage() != CONFIG_PAGE) {
            continue;
        }
        const wxString& name = s->getName();
        if (isPlainScalar(*s)) {
            scalars.push_back(s);
        }
        if (values.count(name) > 0) {
            m_keys[name] = name;
        } else if (isPlainScalar(*s) && !name.empty() && name.Last() >= '0' && name.Last() <= '9') {
            const wxString element = name.Left(name.length() - 1) + wxS("[") + name.Last() + wxS("]");
            if (values.count(element) > 0) {
                m_keys[name] = element;
            }
        } else if (s->isBitField()) {
            bits.push_back(s);
        }
    }
    for (const Symbol* bit : bits) {
        const auto scalar = std::find_if(scalars.begin(), scalars.end(), [bit](const Symbol* s) {
            return s->getOffset() == bit->getOffset();
        });
        if (scalar == scalars.end()) {
            Logger::log(Logger::WARNING, "STDataIOFile::setMap() -> bit symbol %s scalar not found!",
                        bit->getName());
            continue;
        }
        const auto key = m_keys.find((*scalar)->getName());
        if (key == m_keys.end()) {
            Logger::log(Logger::WARNING, "STDataIOFile::setMap() -> bit symbol %s: scalar %s has no key",
                        bit->getName(), (*scalar)->getName());
            continue;
        }
        const wxString scalarKey = key->second;
        m_keys[bit->getName()] = scalarKey;
    }
    // The fixed tables take precedence over any key of the same name.
    for (const auto& table : TABLE_KEYS) {
        m_keys[table.first] = table.second;
    }
}

wxString STDataIOFile::getKey(const wxString& name) const
{
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? wxString() : it->second;
}

wxString STDataIOFile::cellKey(const wxString& key, const Symbol& symbol, size_t index)
{
    const size_t columns = rowLength(symbol);
    const size_t row = symbol.getOrder() == 2 ? index / columns : 0;
    const size_t column = symbol.getOrder() == 2 ? index % columns : index;
    return ConfigKeyValues::cellKey(rowPrefix(key, row), column);
}

int STDataIOFile::fileByte(const wxString& key, int order) const
{
    if (order == 0) {
        // A scalar's value read as hex, as the model's value table has it.
        const FirmwareConfig::StringHash& values = m_files->getConfigHash();
        const auto it = values.find(key);
        return it == values.end()
                   ? -1
                   : (Math::toInt32(static_cast<double>(Math::hexToInt(it->second))) & 0xFF);
    }
    const wxString* const cell = m_files->findValue(key);
    return cell == nullptr ? -1 : cellByte(*cell, order);
}

void STDataIOFile::readSymbol(const Symbol& symbol)
{
    const auto found = m_keys.find(symbol.getName());
    if (found == m_keys.end() || m_model == nullptr) {
        return;
    }
    const wxString& key = found->second;
    if (symbol.getOrder() == 0) {
        // A key config.txt lacks reads as 0, unless a file that may hold it
        // could not be read: the byte then stays, and its page counts as
        // not read.
        const int byte = fileByte(key, 0);
        if (byte < 0 && !m_unreadFiles.empty()) {
            m_failedPages.insert(symbol.getPage());
            return;
        }
        m_model->setRaw(symbol.getName(), std::max(byte, 0));
        return;
    }
    if (!isArray(symbol)) {
        return;
    }
    // Row by row, as the files hold the cells; a byte the files lack stays.
    const size_t n = ValueRules::cellCount(symbol);
    const size_t columns = rowLength(symbol);
    std::vector<int> bytes(n, -1);
    bool anyCell = false;
    for (size_t row = 0, i = 0; i < n; ++row) {
        const wxString prefix = rowPrefix(key, row);
        const ConfigKeyValues::Row* cells = m_files->findRow(prefix);
        for (size_t column = 0; column < columns && i < n; ++column, ++i) {
            const ConfigKeyValues::Cell* cell =
                cells != nullptr && column < cells->size() ? &(*cells)[column] : nullptr;
            if (cell != nullptr && cell->held) {
                bytes[i] = cellByte(cell->value, symbol.getOrder());
                anyCell = true;
            } else {
                Logger::log(Logger::MESSAGE, "STDataIOFile::readSymbol() -> table index %s not found",
                            ConfigKeyValues::cellKey(prefix, column));
                if (!m_unreadFiles.empty()) {
                    m_failedPages.insert(symbol.getPage());
                }
            }
        }
    }
    if (anyCell) {
        m_model->setRawCells(symbol.getName(), bytes);
    }
}

bool STDataIOFile::readAll()
{
    auto lock = lockViewers();
    if (m_needsParse || !m_unreadFiles.empty()) {
        parseFiles();
    }
    m_failedPages.clear();
    for (const Symbol* s : m_config->getSymbolsInOrder()) {
        if (s->isConst()) {
            readSymbol(*s);
        }
    }
    m_needsParse = false;
    return true;
}

bool STDataIOFile::readData(ViewerList& viewers)
{
    auto lock = lockViewers();
    if (m_needsParse || !m_unreadFiles.empty()) {
        parseFiles();
    }
    m_failedPages.clear();
    for (const STDataViewerBase* v : viewers) {
        readSymbol(v->getSymbol());
    }
    m_needsParse = false;
    return true;
}

bool STDataIOFile::burnData()
{
    return true;
}

bool STDataIOFile::writeData(ViewerList& viewers)
{
    auto lock = lockViewers();
    // Compared with what the files hold now, not with what was loaded
    // before an earlier write changed them (or when one could not be read).
    if (m_needsParse || !m_unreadFiles.empty()) {
        parseFiles();
    }
    // One byte bound for the files: its key, its cell (-1 for a scalar) and
    // the byte the files held before.
    struct Change
    {
        wxString key;
        int32_t cell;
        int before;
    };
    FirmwareConfig::ValueHash scalars;
    FirmwareConfig::ValueHash cells;
    std::vector<std::pair<STDataViewerBase*, std::vector<Change>>> written;
    for (STDataViewerBase* v : viewers) {
        if (v->getPending().empty()) {
            continue;
        }
        const wxString key = getKey(v->getName());
        const Symbol* s = m_config->getSymbol(v->getName());
        if (key.empty() || s == nullptr) {
            Logger::log(Logger::WARNING, "STDataIOFile::writeData() -> symbol %s not found",
                        v->getName());
            if (m_manager != nullptr) {
                m_manager->refuseWrite(v, v->getName() + " has no key in the tuning files: not written");
            }
            continue;
        }
        std::vector<Change> changes;
        // Only what differs is written: a cell or line the tuner did not
        // change keeps its text.
        if (s->getOrder() == 0) {
            const int raw = m_model->getRaw(s->getName());
            const int before = fileByte(key, 0);
            if (before != raw) {
                scalars[key] = raw;
                changes.push_back({key, -1, before});
            }
        } else if (isArray(*s)) {
            for (const int32_t cell : v->getPending()) {
                const int raw = cell < 0 ? -1 : m_model->getRawCell(s->getName(), static_cast<size_t>(cell));
                if (raw < 0) {
                    continue;
                }
                const wxString ck = cellKey(key, *s, static_cast<size_t>(cell));
                const int before = fileByte(ck, s->getOrder());
                if (before != raw) {
                    cells[ck] = raw;
                    changes.push_back({ck, cell, before});
                }
            }
        }
        written.emplace_back(v, std::move(changes));
    }
    viewers.clear();

    wxArrayString failed;
    ConfigFileWriter::FileFaults faults;
    bool all = true;
    if (!scalars.empty()) {
        all = m_files->writeSymbols(scalars, false, &failed, &faults);
    }
    if (!cells.empty()) {
        all = m_files->writeSymbols(cells, true, &failed, &faults) && all;
    }
    // A key missing while a tuning file could not be read may well be in it.
    for (const wxString& key : failed) {
        if (faults.count(key) == 0 && !m_unreadFiles.empty()) {
            faults[key] = joined(m_unreadFiles);
        }
    }
    for (auto& w : written) {
        STDataViewerBase* v = w.first;
        // The files could not be written: every failed cell stays pending,
        // in the model, for the next Write.
        std::set<int32_t> kept;
        wxArrayString causes;
        for (const Change& c : w.second) {
            const auto fault = faults.find(c.key);
            if (fault != faults.end()) {
                kept.insert(c.cell < 0 ? 0 : c.cell);
                if (causes.Index(fault->second) == wxNOT_FOUND) {
                    causes.Add(fault->second);
                }
            }
        }
        if (!kept.empty()) {
            const std::set<int32_t> pending = v->getPending();
            for (const int32_t cell : pending) {
                if (kept.count(cell) == 0) {
                    stored(v, cell);
                }
            }
            if (m_manager != nullptr) {
                m_manager->writeFailed(v, wxString::Format("%s was not written to the tuning files: %s. Its values "
                                                           "stay unsent: Write them again once the files can take "
                                                           "them, or discard them.",
                                                           v->getName(), joined(causes)));
            }
            continue;
        }
        wxString missing;
        for (const Change& c : w.second) {
            if (failed.Index(c.key) == wxNOT_FOUND) {
                continue;
            }
            missing += (missing.empty() ? "" : ", ") + c.key;
            // The model goes back to what the files hold.
            if (c.before >= 0 && c.cell < 0) {
                m_model->setRaw(v->getName(), c.before);
            } else if (c.before >= 0) {
                m_model->setRawCell(v->getName(), static_cast<size_t>(c.cell), c.before);
            }
        }
        if (missing.empty()) {
            const std::set<int32_t> pending = v->getPending();
            for (const int32_t cell : pending) {
                stored(v, cell);
            }
        } else if (m_manager != nullptr) {
            m_manager->refuseWrite(v, wxString::Format("The tuning files did not take %s (%s): they keep their "
                                                       "values, which are shown again.",
                                                       v->getName(), missing));
        }
    }
    if (!all) {
        Logger::logText(Logger::ERROR,
                        "STDataIOFile::writeData() not every value reached the tuning files");
    }
    m_needsParse = true;
    return true;
}

bool STDataIOFile::canStore(const STDataViewerBase& viewer, wxString& why) const
{
    const wxString key = getKey(viewer.getName());
    if (key.empty()) {
        why =
            viewer.getName() + " has no key in the tuning files: its value lives only in the unit";
        return false;
    }
    // A file that could not be read may hold the line: the write tells.
    if (!m_unreadFiles.empty()) {
        return true;
    }
    const Symbol& s = viewer.getSymbol();
    if (s.getOrder() == 0) {
        if (!m_files->isWritable(key, false)) {
            why = wxString::Format("config.txt has no line for %s (%s): the tuning files cannot keep it",
                                   viewer.getName(), key);
            return false;
        }
        return true;
    }
    // Every cell about to be stored must have its place in a row line.
    wxString missing;
    int count = 0;
    for (const auto& cell : viewer.getCells()) {
        if (cell.first < 0 || static_cast<size_t>(cell.first) >= ValueRules::cellCount(s)) {
            continue;
        }
        const wxString ck = cellKey(key, s, static_cast<size_t>(cell.first));
        if (!m_files->isWritable(ck, true)) {
            if (++count <= 4) {
                missing += (missing.empty() ? "" : ", ") + ck;
            }
        }
    }
    if (count > 0) {
        why = wxString::Format("tables.txt has no place for %s%s: the tuning files cannot keep %s", missing,
                               count > 4 ? wxString::Format(" and %d more", count - 4) : wxString(),
                               count > 1 ? "these values" : "this value");
        return false;
    }
    return true;
}

bool STDataIOFile::readFailed(const STDataViewerBase& viewer) const
{
    return m_failedPages.count(viewer.getSymbol().getPage()) > 0;
}
