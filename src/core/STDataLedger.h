#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Who changed which tuning byte and what lay under it, for the edits the
// store does not hold yet. One list of entries per byte, oldest first: each
// entry is one holder's (a viewer's) change of some bits of the byte, for
// one of its cells. The byte the model holds is what lay under all of them
// with every entry's bits laid over it in order, so the newest change of a
// bit wins; dropping one holder's entries gives each byte back to the
// next-older holder's value, or to what lay under them all.
//
// Plain data, no lock and no window: the tuning-data manager keeps it under
// its own lock.
class STDataLedger
{
public:
    using Holder = const void*;

    // A byte of the page images: page number and position in the page.
    struct Place
    {
        int page = 0;
        int pos = 0;
        bool operator<(const Place& o) const
        {
            return page != o.page ? page < o.page : pos < o.pos;
        }
        bool operator==(const Place& o) const { return page == o.page && pos == o.pos; }
    };

    // The holder set the bits of mask in the byte at place to those of
    // value, for its cell; model is the byte before the change (what lies
    // under, when no entry holds the byte yet). A holder's newer change of
    // the byte replaces its older one and becomes the newest. A change that
    // leaves the byte as it lay under everything, with no other holder on
    // it, leaves no entry (nothing to send). Returns the byte the model is
    // to hold.
    int change(Holder holder, Place place, int32_t cell, int mask, int value, int model);

    // The byte the entries make (-1 when none holds it) and what lies under
    // them (-1 likewise).
    int byteAt(Place place) const;
    int underAt(Place place) const;
    // Holders of the byte, oldest first.
    std::vector<Holder> holdersAt(Place place) const;

    bool holds(Holder holder) const;
    // The holder's cells still unsent, and the bytes they sit on.
    std::set<int32_t> cellsOf(Holder holder) const;
    std::vector<Place> placesOf(Holder holder) const;
    // Entries in all (one per holder and byte), and the bytes they hold.
    size_t size() const;
    std::vector<Place> places() const;

    // The holder's entries go (Discard, a refusal): for every byte they
    // held, the byte the model is to hold now.
    std::map<Place, int> drop(Holder holder);
    // A read put the store's byte into the model: it lies under the entries
    // now. Returns the byte the model is to hold (the store's when no entry
    // holds it).
    int overRead(Place place, int stored);
    // The store took the byte: every entry on it goes. Returns their
    // holders, each with the cell it held there.
    std::vector<std::pair<Holder, int32_t>> taken(Place place);
    // The entries of one holder pass to another (a window goes and a
    // stand-in carries its edits on).
    void handOver(Holder from, Holder to);

private:
    struct Entry
    {
        Holder holder;
        int32_t cell;
        int mask;
        int value;
    };
    struct Byte
    {
        int under = 0;
        std::vector<Entry> entries;
    };
    static int fold(const Byte& b);

    std::map<Place, Byte> m_bytes;
};
