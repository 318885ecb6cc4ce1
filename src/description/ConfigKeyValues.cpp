/*
 * Holds plain keys in a hash map and row cells in vectors by row prefix, while one ordered list of
 * entries points into both. Lookups try the plain map first, then split the text into row prefix
 * and column. Writers store the value and then set or replace the order entry, so that a held key
 * has one entry and keeps its place. Entries point at map elements, which survive rehashing but
 * not their own erasure: an erased plain key's entry must be replaced or removed before the order
 * is read again.
 */
#include "description/ConfigKeyValues.h"

namespace {

const wchar_t* const HEX_DIGITS = L"0123456789ABCDEF";

} // namespace

wxString ConfigKeyValues::hexDigits(unsigned int value)
{
    wxString digits;
    // The test comes last so that 0 still gives "0". Digits come lowest first and are put in
    // front: 26 gives "A", then "1A".
    do {
        digits.insert(0, 1, HEX_DIGITS[value % 16]);
        value /= 16;
    } while (value != 0);
    return digits;
}

wxString ConfigKeyValues::byteText(unsigned int byte)
{
    // Only the low eight bits count: 5 gives "05", 0x1A5 gives "A5".
    const wchar_t digits[] = {HEX_DIGITS[(byte >> 4) & 15], HEX_DIGITS[byte & 15], 0};
    return digits;
}

wxString ConfigKeyValues::cellKey(const wxString& rowPrefix, size_t column)
{
    return rowPrefix + wxS(",") + hexDigits(static_cast<unsigned int>(column)) + wxS("]");
}

bool ConfigKeyValues::splitCellKey(const wxString& key, wxString& rowPrefix, size_t& column)
{
    // cellKey's form exactly: the column has one to eight digits and no
    // leading zero, so that one text names one cell.
    const size_t n = key.length();
    if (n < 3 || key[n - 1] != ']') {
        return false;
    }
    const size_t comma = key.rfind(',');
    if (comma == wxString::npos) {
        return false;
    }
    // The last character is "]", so the comma is at n - 2 at most and this cannot wrap below zero.
    // "j[3,A]" has n = 6 and its comma at 3, which gives one digit; "j[3,]" gives none and is
    // refused.
    const size_t digits = n - 2 - comma;
    if (digits < 1 || digits > 8 || (digits > 1 && key[comma + 1] == '0')) {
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
            // Lower-case digits end here too. column may hold part of a number by now, so callers
            // use it only after true.
            return false;
        }
    }
    rowPrefix = key.Left(comma);
    return true;
}

const ConfigKeyValues::Cell* ConfigKeyValues::findCell(const wxString& key) const
{
    wxString prefix;
    size_t column = 0;
    if (!splitCellKey(key, prefix, column)) {
        return nullptr;
    }
    const auto row = m_rows.find(prefix);
    // A row is only as long as its longest line so far, hence the range check. The cell comes back
    // even when it is not held; callers that need a key test held themselves.
    return row == m_rows.end() || column >= row->second.size() ? nullptr : &row->second[column];
}

ConfigKeyValues::Cell* ConfigKeyValues::findCell(const wxString& key)
{
    return const_cast<Cell*>(static_cast<const ConfigKeyValues*>(this)->findCell(key));
}

const wxString* ConfigKeyValues::find(const wxString& key) const
{
    const auto plain = m_plain.find(key);
    if (plain != m_plain.end()) {
        return &plain->second;
    }
    const Cell* cell = findCell(key);
    return cell != nullptr && cell->held ? &cell->value : nullptr;
}

// A linear scan of the order. The key is split once, and cells are compared by column and prefix,
// which saves building the text of each cell.
int ConfigKeyValues::indexOf(const wxString& key) const
{
    wxString prefix;
    size_t column = 0;
    const bool cell = splitCellKey(key, prefix, column);
    for (size_t i = 0; i < m_order.size(); ++i) {
        const Entry& e = m_order[i];
        if (e.plain != nullptr ? e.plain->first == key
                               : cell && e.column == column && e.row->first == prefix) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

wxArrayString ConfigKeyValues::keys() const
{
    wxArrayString keys;
    keys.reserve(m_order.size());
    forEach([&keys](const wxString& key, const wxString&, bool) { keys.Add(key); });
    return keys;
}

ConfigKeyValues::StringHash ConfigKeyValues::hash() const
{
    StringHash hash;
    hash.reserve(m_order.size());
    forEach([&hash](const wxString& key, const wxString& value, bool) { hash.emplace(key, value); });
    return hash;
}

// Leaves m_order alone: the caller must place the returned entry. A cell of the same text loses
// its held flag and origin, but stays in its row's vector so that later columns keep their index.
const ConfigKeyValues::StringHash::value_type* ConfigKeyValues::putPlain(const wxString& key,
                                                                        const wxString& value)
{
    wxString prefix;
    size_t column = 0;
    if (splitCellKey(key, prefix, column)) {
        m_plainCellKeys = true;
        Cell* cell = findCell(key);
        if (cell != nullptr) {
            cell->held = false;
            cell->origin = nullptr;
        }
    }
    return &*m_plain.insert_or_assign(key, value).first;
}

void ConfigKeyValues::setPlain(const wxString& key, const wxString& value)
{
    const auto plain = m_plain.find(key);
    // The entry already points at this map element, so a new value needs no change to the order.
    if (plain != m_plain.end()) {
        plain->second = value;
        return;
    }
    // A cell of this text gives the plain key its place.
    const Cell* cell = findCell(key);
    // Must be worked out before putPlain, which clears held. A cell that is not held has no entry,
    // so the scan is skipped.
    const int at = cell != nullptr && cell->held ? indexOf(key) : -1;
    const Entry entry{putPlain(key, value)};
    if (at >= 0) {
        m_order[static_cast<size_t>(at)] = entry;
    } else {
        m_order.push_back(entry);
    }
}

void ConfigKeyValues::setRow(const wxString& rowPrefix, const wxArrayString& cells, const wxString* origin)
{
    Rows::value_type& row = *m_rows.try_emplace(rowPrefix).first;
    std::vector<Cell>& rowCells = row.second;
    // Rows only grow. After a line of five cells, a line of three renews columns 0 to 2 and leaves
    // 3 and 4 with their earlier values. Growing may move the cells in memory, which is why an
    // entry keeps row and column instead of a cell's address.
    if (rowCells.size() < cells.size()) {
        rowCells.resize(cells.size());
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& cell = rowCells[i];
        if (!cell.held) {
            const Entry entry{nullptr, &row, i};
            const wxString key = m_plainCellKeys ? cellKey(rowPrefix, i) : wxString();
            // The entry is replaced before the erase below, because indexOf reads the key's text
            // through the old entry.
            if (m_plainCellKeys && m_plain.count(key) > 0) {
                // The plain key of this text becomes the cell, in its place.
                m_order[static_cast<size_t>(indexOf(key))] = entry;
                m_plain.erase(key);
            } else {
                m_order.push_back(entry);
            }
            cell.held = true;
        }
        // A cell already held keeps its place in the order and takes the newer line's value and
        // origin.
        cell.value = cells[i];
        cell.origin = origin;
    }
}

size_t ConfigKeyValues::newCells(const wxString& rowPrefix, size_t count) const
{
    size_t fresh = 0;
    for (size_t i = 0; i < count; ++i) {
        // find also sees plain keys, so a cell whose text is a plain key is not counted: setRow
        // would reuse that key's entry and the order would not grow.
        if (find(cellKey(rowPrefix, i)) == nullptr) {
            ++fresh;
        }
    }
    return fresh;
}

// With the order a, b, c, renaming a to c puts the new entry at 2 and then removes place 0,
// leaving b, c. When neither key is held, the new one is appended.
void ConfigKeyValues::rename(const wxString& oldKey, const wxString& newKey, const wxString& value)
{
    // Places found before the keys move.
    const int oldAt = indexOf(oldKey);
    const int newAt = indexOf(newKey);
    // The old key's value goes; its entry is replaced or taken out below.
    if (m_plain.erase(oldKey) == 0) {
        Cell* cell = findCell(oldKey);
        if (cell != nullptr) {
            // The origin stays, so the old cell key still leads to its line.
            cell->held = false;
        }
    }
    // Until the order is mended below, the old plain key's entry points at an erased element.
    // putPlain does not read the order, so it may run here; indexOf may not.
    const Entry entry{putPlain(newKey, value)};
    if (newAt < 0 && oldAt >= 0) {
        m_order[static_cast<size_t>(oldAt)] = entry;
    } else if (newAt < 0) {
        m_order.push_back(entry);
    } else {
        // A new key already held keeps its own place (the old key's was
        // the same where both are one).
        m_order[static_cast<size_t>(newAt)] = entry;
        // Done after the replacement, since removing an entry shifts the places behind it.
        if (oldAt >= 0 && oldAt != newAt) {
            m_order.erase(m_order.begin() + oldAt);
        }
    }
}

const wxString* ConfigKeyValues::origin(const wxString& key, size_t* column) const
{
    wxString prefix;
    size_t at = 0;
    if (!splitCellKey(key, prefix, at)) {
        return nullptr;
    }
    // The held flag is not asked here, so a cell that was renamed away still gives its line.
    const auto row = m_rows.find(prefix);
    if (row == m_rows.end() || at >= row->second.size() || row->second[at].origin == nullptr) {
        return nullptr;
    }
    if (column != nullptr) {
        *column = at;
    }
    return row->second[at].origin;
}

const ConfigKeyValues::Row* ConfigKeyValues::findRow(const wxString& rowPrefix) const
{
    const auto row = m_rows.find(rowPrefix);
    return row == m_rows.end() ? nullptr : &row->second;
}
