#include "core/STDataIOFile.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "core/STDataMgrBase.h"
#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/FirmwareConfig.h"
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"

#include <wx/crt.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The fixed tables of tables.txt by the ini names that show them. Made
// once and looked up beside every mapping, which they take precedence
// over: a mapping is made for every read of the files.
const std::unordered_map<wxString, wxString>& tableKeys()
{
    static const std::unordered_map<wxString, wxString> keys = {
        {L"veTable", L"j"},     {L"rpmBins", L"r"},  {L"mapBins", L"k"},
        {L"sparkTable", L"n"},  {L"rpmBinsS", L"r"}, {L"mapBinsS", L"k"},
        {L"lambdaTable", L"l"}, {L"rpmBinsA", L"r"}, {L"mapBinsA", L"k"},
    };
    return keys;
}

bool isPlainScalar(const Symbol& s)
{
    return !s.hasExpression() && !s.isBitField() && s.getOrder() == 0;
}

bool isArray(const Symbol& s)
{
    return !s.isBitField() && (s.getOrder() == 1 || s.getOrder() == 2);
}

} // namespace

class STDataIOFile::KeyPlan
{
public:
    struct Constant
    {
        const Symbol* symbol;
        // Its fixed table key, null for none.
        const wxString* tableKey;
    };
    struct ConfigConstant
    {
        const Symbol* symbol;
        size_t constant;
        bool plain;
    };
    struct Bit
    {
        const Symbol* bit;
        // The first plain scalar in the ini's order on its byte; null for none.
        const Symbol* scalar;
        // Their places in configByName (the scalar's: NONE without one).
        size_t at;
        size_t scalarAt;
    };
    static constexpr size_t NONE = static_cast<size_t>(-1);

    const MTConfigData* config = nullptr;
    // Every constant in the ini's order.
    std::vector<Constant> constants;
    // The places in constants of those with a fixed table key, ascending.
    std::vector<size_t> tableConstants;
    // The constants of the configuration page, sorted by name.
    std::vector<ConfigConstant> configByName;
    // Its bit fields in the ini's order.
    std::vector<Bit> bits;
    // Its plain scalars whose name ends in a digit: the most keys that
    // differ from names.
    size_t digitScalars = 0;
};

std::shared_ptr<const STDataIOFile::KeyPlan> STDataIOFile::makeKeyPlan(const MTConfigData* config)
{
    auto plan = std::make_shared<KeyPlan>();
    plan->config = config;
    const std::vector<Symbol*>& symbols = config->getSymbolsInOrder();
    plan->constants.reserve(symbols.size());
    // A bit field's key is that of the first plain scalar in the ini's
    // order on its page and byte: the scalars by byte, stably sorted, with
    // their places in constants.
    std::vector<std::pair<int, size_t>> scalarAt;
    for (const Symbol* s : symbols) {
        if (!s->isConst()) {
            continue;
        }
        const size_t at = plan->constants.size();
        const auto table = tableKeys().find(s->getName());
        const wxString* tableKey = table == tableKeys().end() ? nullptr : &table->second;
        plan->constants.push_back({s, tableKey});
        if (tableKey != nullptr) {
            plan->tableConstants.push_back(at);
        }
        if (s->getPage() != CONFIG_PAGE) {
            continue;
        }
        const bool plain = isPlainScalar(*s);
        plan->configByName.push_back({s, at, plain});
        if (plain) {
            scalarAt.emplace_back(s->getOffset(), at);
            const wxString& name = s->getName();
            if (!name.empty() && name.Last() >= '0' && name.Last() <= '9') {
                ++plan->digitScalars;
            }
        } else if (s->isBitField()) {
            plan->bits.push_back({s, nullptr, at, KeyPlan::NONE});
        }
    }
    std::stable_sort(scalarAt.begin(), scalarAt.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(plan->configByName.begin(), plan->configByName.end(),
                     [](const KeyPlan::ConfigConstant& a, const KeyPlan::ConfigConstant& b) {
                         return a.symbol->getName() < b.symbol->getName();
                     });
    // Places in constants to places in configByName.
    std::vector<size_t> byNameAt(plan->constants.size(), KeyPlan::NONE);
    for (size_t i = 0; i < plan->configByName.size(); ++i) {
        byNameAt[plan->configByName[i].constant] = i;
    }
    for (KeyPlan::Bit& bit : plan->bits) {
        // at still holds the place in constants.
        bit.at = byNameAt[bit.at];
        const int offset = bit.bit->getOffset();
        const auto at = std::lower_bound(
            scalarAt.begin(), scalarAt.end(), offset,
            [](const std::pair<int, size_t>& a, int o) { return a.first < o; });
        if (at != scalarAt.end() && at->first == offset) {
            bit.scalar = plan->constants[at->second].symbol;
            bit.scalarAt = byNameAt[at->second];
        }
    }
    return plan;
}

STDataIOFile::STDataIOFile(MTConfigData* config, const wxArrayString& files,
                           std::shared_ptr<const KeyPlan> plan)
    : m_config(config),
      m_firmwareConfig(std::make_unique<FirmwareConfig>()),
      m_files(files),
      m_givenPlan(std::move(plan))
{
}

STDataIOFile::~STDataIOFile() = default;

void STDataIOFile::parseFiles()
{
    Logger::logText(Logger::MESSAGE, "STDataIOFile::parseFiles() START");
    // A fresh model each time: loading into the old one would add every
    // line again, and keys a file no longer holds would linger. The one
    // made with this object is still fresh at the first load.
    if (m_loaded) {
        m_firmwareConfig = std::make_unique<FirmwareConfig>();
    }
    m_loaded = true;
    // One string for every file's path, the folder kept at its start.
    wxString path = DirHelper::getDir(DIR_CONFIG, true);
    const size_t dirLength = path.length();
    size_t longest = 0;
    for (const wxString& file : m_files) {
        longest = std::max(longest, file.length());
    }
    path.reserve(dirLength + longest);
    for (const wxString& file : m_files) {
        path.erase(dirLength);
        path += file;
        m_firmwareConfig->load(path);
    }
    Logger::logText(Logger::MESSAGE, "STDataIOFile::parseFiles() END");
}

void STDataIOFile::setMap()
{
    parseFiles();
    const FirmwareConfig::ScalarHash& values = m_firmwareConfig->getConfigHash();
    if (m_givenPlan != nullptr && m_givenPlan->config == m_config) {
        m_plan = m_givenPlan;
    } else {
        m_plan = makeKeyPlan(m_config);
    }
    const KeyPlan& plan = *m_plan;
    m_symbolMap.clear();
    m_keyTexts.clear();
    // No key, no entry: files without lines map nothing.
    if (!values.empty()) {
        m_symbolMap.reserve(plan.configByName.size());
    }
    // Places in configByName follow the names' order.
    const auto byName = [](const MappedKey& a, const MappedKey& b) { return a.at < b.at; };
    // An array element of global.h may stand in the ini as a scalar with
    // its index as the last digit: ign3 for ign[3].
    const auto addIndexedKey = [&](size_t at, const wxString& key) {
        // Room for them all at the first: the texts stay in place.
        if (m_keyTexts.empty()) {
            m_keyTexts.reserve(plan.digitScalars);
        }
        m_keyTexts.push_back(key);
        m_symbolMap.push_back({&plan.configByName[at].symbol->getName(), &m_keyTexts.back(), at});
    };
    // Each key looks for its name, the entries sorted after.
    const auto findConfig = [&plan](const wxString& name) {
        const auto it = std::lower_bound(
            plan.configByName.begin(), plan.configByName.end(), name,
            [](const KeyPlan::ConfigConstant& c, const wxString& n) { return c.symbol->getName() < n; });
        return it == plan.configByName.end() || it->symbol->getName() != name
                   ? KeyPlan::NONE
                   : static_cast<size_t>(it - plan.configByName.begin());
    };
    // One string serves every candidate name below.
    wxString candidate;
    for (const auto& value : values) {
        const wxString& key = value.first;
        const size_t named = findConfig(key);
        if (named != KeyPlan::NONE) {
            const wxString& name = plan.configByName[named].symbol->getName();
            m_symbolMap.push_back({&name, &name, named});
        }
        // key[d] stands for the plain scalar keyd the files do not name.
        const size_t length = key.length();
        if (length < 3 || key[length - 1] != wxS(']') || key[length - 3] != wxS('[')) {
            continue;
        }
        const wxUniChar digit = key[length - 2];
        if (digit < '0' || digit > '9') {
            continue;
        }
        candidate.assign(key, 0, length - 3);
        candidate += digit;
        const size_t at = findConfig(candidate);
        if (at != KeyPlan::NONE && plan.configByName[at].plain && values.count(candidate) == 0) {
            addIndexedKey(at, key);
        }
    }
    std::sort(m_symbolMap.begin(), m_symbolMap.end(), byName);
    // After the scalars, so that a bit field takes the key its scalar got;
    // in the ini's order for the log.
    const size_t scalars = m_symbolMap.size();
    for (const KeyPlan::Bit& bit : plan.bits) {
        if (values.count(bit.bit->getName()) > 0) {
            // Mapped by its own name above.
            continue;
        }
        if (bit.scalar == nullptr) {
            Logger::log(Logger::WARNING,
                        "STDataIOFile::setMap() -> bit symbol %s scalar not found!",
                        bit.bit->getName());
            continue;
        }
        // The fixed tables are not mapped yet at this point.
        const auto end = m_symbolMap.begin() + static_cast<std::ptrdiff_t>(scalars);
        const auto it = std::lower_bound(
            m_symbolMap.begin(), end, bit.scalarAt,
            [](const MappedKey& entry, size_t at) { return entry.at < at; });
        const wxString* key = it == end || it->at != bit.scalarAt ? nullptr : it->key;
        if (key == nullptr || key->empty()) {
            Logger::log(Logger::WARNING,
                        "STDataIOFile::setMap() -> bit symbol %s: scalar %s has no key",
                        bit.bit->getName(), bit.scalar->getName());
            continue;
        }
        m_symbolMap.push_back({&bit.bit->getName(), key, bit.at});
    }
    if (m_symbolMap.size() > scalars) {
        std::sort(m_symbolMap.begin(), m_symbolMap.end(), byName);
    }
    m_mapped = true;
}

const wxString* STDataIOFile::findKey(const wxString& name) const
{
    if (m_mapped) {
        const auto table = tableKeys().find(name);
        if (table != tableKeys().end()) {
            return &table->second;
        }
    }
    return findMappedKey(name);
}

const wxString* STDataIOFile::findMappedKey(const wxString& name) const
{
    const auto it = std::lower_bound(
        m_symbolMap.begin(), m_symbolMap.end(), name,
        [](const MappedKey& entry, const wxString& n) { return *entry.name < n; });
    if (it == m_symbolMap.end() || *it->name != name) {
        return nullptr;
    }
    return it->key;
}

wxString STDataIOFile::getKey(const wxString& name) const
{
    const wxString* key = findKey(name);
    return key == nullptr ? wxString() : *key;
}

namespace {

// Upper-case hex digits written backwards, ending at end; returns the
// first digit.
wchar_t* putHex(wchar_t* end, unsigned int value)
{
    do {
        *--end = L"0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    return end;
}

// Upper-case hex digits of value written into text from at; returns the
// position after them.
size_t putHexAt(wchar_t* text, size_t at, unsigned int value)
{
    wchar_t digits[8];
    wchar_t* const end = digits + 8;
    const wchar_t* const first = putHex(end, value);
    std::copy(first, static_cast<const wchar_t*>(end), text + at);
    return at + static_cast<size_t>(end - first);
}

// The row a cell lies in: its row in a table, 0 in a curve.
size_t cellRow(const Symbol& symbol, size_t index)
{
    return symbol.getOrder() == 2 ? index / static_cast<size_t>(std::max(symbol.getShape(1), 1))
                                  : 0;
}

// A cell key's suffix, "[row,column]" ("[0,index]" for a curve), written
// backwards to end at end (20 characters at most); returns its first
// character. rowLength: the characters before the ",".
wchar_t* putCellSuffix(wchar_t* end, const Symbol& symbol, size_t index, size_t& rowLength)
{
    wchar_t* p = end;
    *--p = L']';
    if (symbol.getOrder() == 2) {
        const size_t columns = static_cast<size_t>(std::max(symbol.getShape(1), 1));
        p = putHex(p, static_cast<unsigned int>(index % columns));
        *--p = L',';
    } else {
        p = putHex(p, static_cast<unsigned int>(index));
        *--p = L',';
    }
    const wchar_t* const comma = p;
    p = putHex(p, static_cast<unsigned int>(cellRow(symbol, index)));
    *--p = L'[';
    rowLength = static_cast<size_t>(comma - p);
    return p;
}

// key holds the table's key; the cell's suffix replaces whatever followed
// it, so one string serves every cell of a table.
void setCellSuffix(wxString& key, size_t keyLength, const Symbol& symbol, size_t index)
{
    wchar_t buffer[24];
    wchar_t* const end = buffer + 24;
    size_t rowLength = 0;
    const wchar_t* p = putCellSuffix(end, symbol, index, rowLength);
    key.erase(keyLength);
    key.append(p, static_cast<size_t>(end - p));
}

} // namespace

wxString STDataIOFile::cellKey(const wxString& key, const Symbol& symbol, size_t index)
{
    wxString cell;
    cell.reserve(key.length() + 12);
    cell += key;
    setCellSuffix(cell, key.length(), symbol, index);
    return cell;
}

namespace {

// A curve cell's low 8 bits, a table cell's first two digits.
int cellByte(const wxString& text, int order)
{
    return static_cast<int>(Math::hexToInt(text, order == 2 ? 2 : 8) & 0xFF);
}

} // namespace

int STDataIOFile::fileByte(const wxString& key, int order) const
{
    if (order == 0) {
        // A scalar's value read as hex, as the model's value table has it.
        const FirmwareConfig::ScalarHash& values = m_firmwareConfig->getConfigHash();
        const auto it = values.find(key);
        return it == values.end()
                   ? -1
                   : (Math::toInt32(static_cast<double>(Math::hexToInt(it->second))) & 0xFF);
    }
    const wxString* const cell = m_firmwareConfig->findValue(key);
    return cell == nullptr ? -1 : cellByte(*cell, order);
}

void STDataIOFile::readSymbol(const Symbol& symbol)
{
    const wxString* found = findKey(symbol.getName());
    if (found != nullptr) {
        readKeyed(symbol, *found);
    }
}

void STDataIOFile::readKeyed(const Symbol& symbol, const wxString& key)
{
    if (key.empty() || m_model == nullptr) {
        return;
    }
    if (symbol.getOrder() == 0) {
        // A key config.txt lacks reads as 0.
        const int byte = fileByte(key, 0);
        m_model->setRaw(symbol.getName(), byte < 0 ? 0 : byte);
        return;
    }
    if (!isArray(symbol)) {
        return;
    }
    const size_t n = ValueRules::cellCount(symbol);
    // Every cell of every table is asked for on each read, and most files
    // hold a few rows of each: cells are looked up by row and column, only
    // in rows the files hold (the model's cells come from row lines), and
    // a missing cell's key is put together in a plain buffer for the log.
    // A curve is one row.
    const size_t keyLength = key.length();
    const wchar_t* const keyText = key.wc_str();
    // On the stack for the keys tables have; a long key takes the heap.
    std::array<wchar_t, 64> shortText;
    std::vector<wchar_t> longText;
    wchar_t* text = shortText.data();
    if (keyLength + 24 > shortText.size()) {
        longText.resize(keyLength + 24);
        text = longText.data();
    }
    std::copy(keyText, keyText + keyLength, text);
    // A key with a NUL is logged from a wxString, which shows it.
    const bool plainKey = std::find(keyText, keyText + keyLength, L'\0') == keyText + keyLength;
    const size_t columns = symbol.getOrder() == 2
                               ? static_cast<size_t>(std::max(symbol.getShape(1), 1))
                               : std::max<size_t>(n, 1);
    // The cells found, set in one step after the walk (-1: not found).
    std::vector<int>& bytes = m_cellBytes;
    bytes.assign(n, -1);
    bool anyCell = false;
    wxString row;
    size_t i = 0;
    for (size_t r = 0; i < n; ++r) {
        text[keyLength] = L'[';
        const size_t rowEnd = putHexAt(text, keyLength + 1, static_cast<unsigned int>(r));
        row.assign(text, rowEnd);
        const FirmwareConfig::RowCells cells = m_firmwareConfig->findRow(row);
        const bool rowRead = cells.read();
        if (!rowRead && Logger::isDiscarding()) {
            // Nothing to read and no one to tell.
            i += std::min(columns, n - i);
            continue;
        }
        for (size_t c = 0; c < columns && i < n; ++c, ++i) {
            const wxString* const cell = rowRead ? cells.cell(c) : nullptr;
            if (cell == nullptr) {
                if (Logger::isDiscarding()) {
                    continue;
                }
                // The key is written out only to be logged.
                text[rowEnd] = L',';
                size_t length = putHexAt(text, rowEnd + 1, static_cast<unsigned int>(c));
                text[length++] = L']';
                text[length] = L'\0';
                const char* const format = "STDataIOFile::readSymbol() -> table index %s not found";
                if (plainKey) {
                    Logger::log(Logger::MESSAGE, format, static_cast<const wchar_t*>(text));
                } else {
                    Logger::log(Logger::MESSAGE, format, wxString(text, length));
                }
                continue;
            }
            bytes[i] = cellByte(*cell, symbol.getOrder());
            anyCell = true;
        }
    }
    if (anyCell) {
        m_model->setRawCells(symbol.getName(), bytes);
    }
}

bool STDataIOFile::readAll()
{
    auto lock = lockViewers();
    if (m_needsParse) {
        parseFiles();
    }
    // Only the constants with a key, in the ini's order: a constant
    // without one reads nothing. Before any mapping none has one.
    if (m_mapped && m_plan != nullptr) {
        const KeyPlan& plan = *m_plan;
        m_reads.clear();
        m_reads.reserve(m_symbolMap.size() + plan.tableConstants.size());
        for (const MappedKey& entry : m_symbolMap) {
            // A fixed table's key takes precedence.
            const size_t constant = plan.configByName[entry.at].constant;
            if (plan.constants[constant].tableKey == nullptr) {
                m_reads.emplace_back(constant, entry.key);
            }
        }
        for (const size_t c : plan.tableConstants) {
            m_reads.emplace_back(c, plan.constants[c].tableKey);
        }
        std::sort(m_reads.begin(), m_reads.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& read : m_reads) {
            readKeyed(*plan.constants[read.first].symbol, *read.second);
        }
    }
    m_needsParse = false;
    return true;
}

bool STDataIOFile::readData(ViewerList& viewers)
{
    auto lock = lockViewers();
    if (m_needsParse) {
        parseFiles();
    }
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
    // before an earlier write changed them.
    if (m_needsParse) {
        parseFiles();
    }
    FirmwareConfig::ValueHash scalars;
    FirmwareConfig::ValueHash cells;
    // What each viewer's pending cells go under: the key, the cell and the
    // byte the files held before.
    struct Change
    {
        wxString key;
        int32_t cell;
        int before;
    };
    std::vector<std::pair<STDataViewerBase*, std::vector<Change>>> written;
    for (STDataViewerBase* v : viewers) {
        if (v->getPending().empty()) {
            continue;
        }
        const wxString* found = findKey(v->getName());
        const Symbol* s = m_config->getSymbol(v->getName());
        if (found == nullptr || found->empty() || s == nullptr) {
            Logger::log(Logger::WARNING, "STDataIOFile::writeData() -> symbol %s not found",
                        v->getName());
            if (m_manager != nullptr) {
                m_manager->refuseWrite(v, v->getName() + " has no key in the tuning files: not written");
            }
            continue;
        }
        const wxString& key = *found;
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
    bool all = true;
    if (!scalars.empty()) {
        all = m_firmwareConfig->writeSymbols(scalars, false, &failed);
    }
    if (!cells.empty()) {
        all = m_firmwareConfig->writeSymbols(cells, true, &failed) && all;
    }
    for (auto& w : written) {
        STDataViewerBase* v = w.first;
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
            v->getPending().clear();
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
    const wxString* key = findKey(viewer.getName());
    if (key == nullptr || key->empty()) {
        why =
            viewer.getName() + " has no key in the tuning files: its value lives only in the unit";
        return false;
    }
    const Symbol& s = viewer.getSymbol();
    if (s.getOrder() == 0) {
        if (!m_firmwareConfig->isWritable(*key, false)) {
            why = wxString::Format("config.txt has no line for %s (%s): the tuning files cannot keep it",
                                   viewer.getName(), *key);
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
        const wxString ck = cellKey(*key, s, static_cast<size_t>(cell.first));
        if (!m_firmwareConfig->isWritable(ck, true)) {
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
