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
// into the model, never while the unit is awaited; writes queued go out
// before each request. A page is taken once the two replies after it (the
// next pages', or runtime frames after the last page) came whole with
// nothing between; a byte edited since the page was asked keeps the edit.
class STDataION3 : public STDataIOBase
{
public:
    // Replies not whole (the page's own or those that should show it
    // whole) before a page read gives up.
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
    // Up to PAGE_READ_ATTEMPTS attempts, then a runtime frame that shows
    // the page whole; the page image changes only then.
    PageRead failSafePageRead(int pageNo);

private:
    // Page by page, each after the writes queued meanwhile.
    bool readPages(const std::vector<int>& pages);
    // The pages in turn, those not read into failed; false when the pass
    // is to end (the page still unproven is not taken).
    bool readRun(const std::vector<int>& pages, std::set<int>& failed);
    // The reply into the model's page, but for the bytes that differ from
    // asked (the page when it was asked).
    void takePage(int pageNo, const std::vector<unsigned char>& reply, const std::vector<unsigned char>& asked);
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
