/*
 * Works out the value of each byte that has unsaved edits from several holders. Edits stack up on
 * a byte through change(), leave it through drop() or taken(), and fold() recomputes the result. A
 * byte is in the map only while an entry holds it, so a failed lookup means it is unedited. The
 * model is never touched here: the caller has to store the returned bytes in it.
 */
#include "core/STDataLedger.h"

#include <algorithm>
#include <iterator>

// With 0xF0 under, an entry of mask 0x0F and value 0x05 gives 0xF5, and a newer one of mask 0x03
// and value 0x02 makes it 0xF6.
int STDataLedger::fold(const Byte& b)
{
    int v = b.under;
    for (const Entry& e : b.entries) {
        v = (v & ~e.mask) | (e.value & e.mask);
    }
    return v & 0xFF;
}

int STDataLedger::change(Holder holder, Place place, int32_t cell, int mask, int value, int model)
{
    mask &= 0xFF;
    auto it = m_bytes.find(place);
    if (it == m_bytes.end()) {
        if (((model ^ value) & mask) == 0) {
            return model & 0xFF;
        }
        it = m_bytes.emplace(place, Byte{model & 0xFF, {}}).first;
    }
    Byte& b = it->second;
    // The bits it changed before stay its own, at its latest values.
    int held = 0;
    int before = 0;
    for (auto e = b.entries.begin(); e != b.entries.end();) {
        if (e->holder == holder) {
            held |= e->mask;
            before = (before & ~e->mask) | (e->value & e->mask);
            e = b.entries.erase(e);
        } else {
            ++e;
        }
    }
    // Merges the holder's older bits with the new ones: mask 0x0F, value 0x05 followed by mask
    // 0xF0, value 0x30 becomes one entry of mask 0xFF, value 0x35.
    b.entries.push_back(
        {holder, cell, mask | held, ((value & mask) | (before & held & ~mask)) & 0xFF});
    const Entry& last = b.entries.back();
    // Only a lone entry may vanish for matching what lies under; above another holder's entry it
    // still hides that holder's bits.
    if (b.entries.size() == 1 && ((b.under ^ last.value) & last.mask) == 0) {
        // Copied first, since erasing the map element leaves b dangling.
        const int under = b.under;
        m_bytes.erase(it);
        return under;
    }
    return fold(b);
}

int STDataLedger::byteAt(Place place) const
{
    const auto it = m_bytes.find(place);
    return it == m_bytes.end() ? -1 : fold(it->second);
}

int STDataLedger::underAt(Place place) const
{
    const auto it = m_bytes.find(place);
    return it == m_bytes.end() ? -1 : it->second.under;
}

std::vector<STDataLedger::Holder> STDataLedger::holdersAt(Place place) const
{
    std::vector<Holder> holders;
    const auto it = m_bytes.find(place);
    if (it != m_bytes.end()) {
        for (const Entry& e : it->second.entries) {
            holders.push_back(e.holder);
        }
    }
    return holders;
}

bool STDataLedger::holds(Holder holder) const
{
    for (const auto& b : m_bytes) {
        for (const Entry& e : b.second.entries) {
            if (e.holder == holder) {
                return true;
            }
        }
    }
    return false;
}

std::set<int32_t> STDataLedger::cellsOf(Holder holder) const
{
    std::set<int32_t> cells;
    for (const auto& b : m_bytes) {
        for (const Entry& e : b.second.entries) {
            if (e.holder == holder) {
                cells.insert(e.cell);
            }
        }
    }
    return cells;
}

std::vector<STDataLedger::Place> STDataLedger::placesOf(Holder holder) const
{
    std::vector<Place> places;
    for (const auto& b : m_bytes) {
        for (const Entry& e : b.second.entries) {
            if (e.holder == holder) {
                places.push_back(b.first);
                // Lists the place once even if handOver() gave the holder a second entry on it.
                break;
            }
        }
    }
    return places;
}

size_t STDataLedger::size() const
{
    size_t n = 0;
    for (const auto& b : m_bytes) {
        n += b.second.entries.size();
    }
    return n;
}

std::vector<STDataLedger::Place> STDataLedger::places() const
{
    std::vector<Place> places;
    for (const auto& b : m_bytes) {
        places.push_back(b.first);
    }
    return places;
}

std::map<STDataLedger::Place, int> STDataLedger::drop(Holder holder)
{
    std::map<Place, int> bytes;
    for (auto it = m_bytes.begin(); it != m_bytes.end();) {
        auto& entries = it->second.entries;
        const auto end = std::remove_if(entries.begin(), entries.end(),
                                        [holder](const Entry& e) { return e.holder == holder; });
        if (end == entries.end()) {
            ++it;
            continue;
        }
        entries.erase(end, entries.end());
        // Folded before the byte is erased, so a byte with no entries left reports what lay under
        // it.
        bytes[it->first] = fold(it->second);
        it = entries.empty() ? m_bytes.erase(it) : std::next(it);
    }
    return bytes;
}

int STDataLedger::overRead(Place place, int stored)
{
    const auto it = m_bytes.find(place);
    if (it == m_bytes.end()) {
        return stored & 0xFF;
    }
    // Only bits that no entry covers show the new read: stored 0xA0 under mask 0x0F, value 0x05
    // gives 0xA5.
    it->second.under = stored & 0xFF;
    return fold(it->second);
}

std::vector<std::pair<STDataLedger::Holder, int32_t>> STDataLedger::taken(Place place)
{
    std::vector<std::pair<Holder, int32_t>> holders;
    const auto it = m_bytes.find(place);
    if (it != m_bytes.end()) {
        for (const Entry& e : it->second.entries) {
            holders.emplace_back(e.holder, e.cell);
        }
        m_bytes.erase(it);
    }
    return holders;
}

// Entries keep their order and values, so each byte folds as before and the model needs no update.
void STDataLedger::handOver(Holder from, Holder to)
{
    for (auto& b : m_bytes) {
        for (Entry& e : b.second.entries) {
            if (e.holder == from) {
                e.holder = to;
            }
        }
    }
}
