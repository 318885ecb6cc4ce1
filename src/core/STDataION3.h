#pragma once

#include "core/STDataIOBase.h"

#include <set>
#include <vector>

class MTConfigData;
class QuorProtocol;

// Page I/O with the unit, as its paging description says: a page read
// sends the page's read command and takes exactly the page's size in
// reply; a value write sends three bytes (the first character of the
// page's value-write command, the byte's offset, its value) and waits for
// nothing; the burn command makes the written values permanent.
//
// Runs on the ECU producer only, between two frames. The manager's lock is
// held over at most WRITES_PER_HOLD value writes, or over taking a page
// that arrived into the model, never while the unit is awaited: a page
// read goes out with no write queued, and a write queued while the unit
// answers goes out before the page is asked again.
class STDataION3 : public STDataIOBase
{
public:
    // Wrong-length replies before a page read gives up.
    static constexpr int PAGE_READ_ATTEMPTS = 4;
    // Value writes sent under one hold of the lock: fewer bytes than a
    // page read takes.
    static constexpr size_t WRITES_PER_HOLD = 64;
    // The value write carries the offset in one byte.
    static constexpr int MAX_WRITE_OFFSET = 255;

    enum PageRead
    {
        READ,
        FAILED,
        STOPPED
    };

    // Neither is owned.
    STDataION3(MTConfigData* config, QuorProtocol* protocol);

    // The first nPages entries of pageActivate, in that order.
    bool readAll() override;
    bool burnData() override;
    // Each page of the viewers' symbols once, in ascending order.
    bool readData(ViewerList& viewers) override;
    // One value write per pending cell of an array, one for the symbol's
    // byte otherwise; each cell stops being pending once it is sent.
    bool writeData(ViewerList& viewers) override;

    bool needsUnit() const override { return true; }
    // Refused: a symbol the description lacks, a page without a value-write
    // command, an offset the value write cannot address.
    bool canStore(const STDataViewerBase& viewer, wxString& why) const override;
    wxString storeName() const override { return "the unit"; }
    bool readFailed(const STDataViewerBase& viewer) const override;
    std::set<int> failedPages() const override { return m_failedPages; }

    // One page (logged).
    PageRead readData(int pageNo);
    // Up to PAGE_READ_ATTEMPTS attempts, each an exchange of its own; the
    // page image changes only when exactly the page's size arrived.
    PageRead failSafePageRead(int pageNo);

private:
    // Page by page, each after the writes queued meanwhile.
    bool readPages(const std::vector<int>& pages);
    // Takes the manager's lock for one exchange once no write is queued;
    // false when the pass is to end (asked only with stopCheck).
    bool holdForExchange(std::unique_lock<FairRecursiveMutex>& lock, bool stopCheck);
    // One value write of the model's byte; false (logged, nothing sent)
    // when it cannot be addressed. Serial errors pass through.
    bool sendValue(int pageNo, int offset);

    MTConfigData* m_config;
    QuorProtocol* m_protocol;
    std::set<int> m_failedPages;
    unsigned char m_command[3] = {};
};
