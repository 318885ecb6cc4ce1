/*
 * Holds the tuning pages as byte arrays and finds a constant's bytes in them by name. Access by
 * name goes through resolve, which gives the symbol and its page. From there converted values pass
 * through ValueRules, while raw bytes are placed by cellPosition. The methods that touch bytes by
 * name lock the mutex before resolve and keep it until the bytes are read or written.
 */
#include "core/STDataModelSerial.h"

#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"

#include <algorithm>

STDataModelSerial::STDataModelSerial(MTConfigData* config) : m_config(config) {}

// A null description, an unknown name, a symbol that is not a constant and a page outside 0 to 7
// fail alike, with both outputs left unset, so callers test the result before using them.
bool STDataModelSerial::resolve(const wxString& name, const Symbol** symbol, unsigned char** page)
{
    const Symbol* s = m_config != nullptr ? m_config->getSymbol(name) : nullptr;
    if (s == nullptr || !s->isConst() || s->getPage() < 0 ||
        static_cast<unsigned>(s->getPage()) >= PAGE_COUNT) {
        return false;
    }
    *symbol = s;
    *page = m_pages[static_cast<size_t>(s->getPage())].data();
    return true;
}

bool STDataModelSerial::cellPosition(const Symbol& s, size_t index, size_t* position)
{
    const int offset = s.getOffset();
    if (offset < 0 || index >= ValueRules::cellCount(s)) {
        return false;
    }
    // With offset 500, index 11 gives 511, the last byte of the page; index 12 gives 512 and is
    // refused even if the array is longer.
    const size_t p = static_cast<size_t>(offset) + index;
    if (p >= PAGE_LENGTH) {
        return false;
    }
    *position = p;
    return true;
}

bool STDataModelSerial::getValue(const wxString& name, double* value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    return resolve(name, &s, &page) && ValueRules::readConstant(page, PAGE_LENGTH, *s, value);
}

void STDataModelSerial::getArray(const wxString& name, STDataCellMap& cells)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    if (!resolve(name, &s, &page)) {
        return;
    }
    double value = 0.0;
    // A symbol that readConstant can convert has one value, which goes to cell 0; the others go on
    // to the array path.
    if (ValueRules::readConstant(page, PAGE_LENGTH, *s, &value)) {
        cells[0] = value;
        return;
    }
    if (s->isBitField() || (s->getOrder() != 1 && s->getOrder() != 2)) {
        return;
    }
    const size_t n = ValueRules::cellCount(*s);
    for (size_t i = 0; i < n; ++i) {
        // A cell that readCell refuses is skipped, so the caller's map keeps what it had there.
        if (ValueRules::readCell(page, PAGE_LENGTH, *s, i, &value)) {
            cells[static_cast<int32_t>(i)] = value;
        }
    }
}

void STDataModelSerial::setArray(const wxString& name, const STDataCellMap& cells)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    if (!resolve(name, &s, &page)) {
        return;
    }
    if (s->isBitField() || (s->getOrder() == 0 && !s->hasExpression())) {
        // No cell 0, no value: storing 0 in its place would change the
        // unit's data behind the tuner's back.
        const auto cell = cells.find(0);
        if (cell != cells.end()) {
            ValueRules::writeConstant(page, PAGE_LENGTH, *s, cell->second);
        }
        return;
    }
    if (s->getOrder() != 1 && s->getOrder() != 2) {
        return;
    }
    for (const auto& cell : cells) {
        // A negative key would turn into a huge index in the cast to size_t.
        if (cell.first >= 0) {
            ValueRules::writeCell(page, PAGE_LENGTH, *s, static_cast<size_t>(cell.first),
                                  cell.second);
        }
    }
}

void STDataModelSerial::setRaw(const wxString& name, int value)
{
    // No lock here: setRawCell takes the mutex, which is not recursive, so locking it twice would
    // hang.
    setRawCell(name, 0, value);
}

int STDataModelSerial::getRaw(const wxString& name)
{
    const int raw = getRawCell(name, 0);
    return raw < 0 ? 0 : raw;
}

unsigned char* STDataModelSerial::getPage(unsigned pageNo)
{
    // The pointer leads into m_pages itself, so writes through it change the model directly and it
    // is valid only while the model lives.
    return pageNo < PAGE_COUNT ? m_pages[pageNo].data() : nullptr;
}

bool STDataModelSerial::setRawCell(const wxString& name, size_t index, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    size_t p = 0;
    if (!resolve(name, &s, &page) || !cellPosition(*s, index, &p)) {
        return false;
    }
    // 300 is stored as 44 and -1 as 255; setRawCells differs in that it skips negative values.
    page[p] = static_cast<unsigned char>(value & 0xFF);
    return true;
}

bool STDataModelSerial::setRawCells(const wxString& name, const std::vector<int>& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    if (!resolve(name, &s, &page)) {
        return false;
    }
    // The cells cellPosition allows, worked out once for all of them.
    const int offset = s->getOffset();
    if (offset < 0 || static_cast<size_t>(offset) >= PAGE_LENGTH) {
        // The name has stored bytes, so this counts as success although no cell lies in the page.
        // Returning here also keeps the subtraction below from wrapping.
        return true;
    }
    const size_t first = static_cast<size_t>(offset);
    // With offset 500, 20 values and 16 cells this is min(20, 16, 12) = 12, so bytes 500 to 511
    // are written.
    const size_t n = std::min({values.size(), ValueRules::cellCount(*s), PAGE_LENGTH - first});
    for (size_t i = 0; i < n; ++i) {
        if (values[i] >= 0) {
            page[first + i] = static_cast<unsigned char>(values[i] & 0xFF);
        }
    }
    return true;
}

int STDataModelSerial::getRawCell(const wxString& name, size_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Symbol* s = nullptr;
    unsigned char* page = nullptr;
    size_t p = 0;
    if (!resolve(name, &s, &page) || !cellPosition(*s, index, &p)) {
        return -1;
    }
    // A stored byte reads as 0 to 255, so -1 cannot be mistaken for one.
    return page[p];
}
