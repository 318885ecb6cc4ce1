#pragma once

#include "core/STDataIOBase.h"
#include "core/STDataLedger.h"
#include "core/STDataMgrBase.h"

#include <wx/arrstr.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QuorControlEvent;

// The tuning-data manager. Back ends are added by id (0 the unit, 1 the
// tuning files, 2 none) and one is current. Requests from the GUI thread
// are queued; a pass (process) carries them out: the writes, then the
// burn, then the reads, after which one update event brings the refreshed
// viewers their data on the GUI thread.
//
// The unit's passes run on the ECU producer between frames. A store that
// needs no unit (the files, none) gets its passes on the GUI thread as
// soon as something is queued, so offline editing works with no unit at
// all. Only one pass runs at a time; within it the manager's lock is held
// per exchange with the store and never while the unit is awaited, so a
// request, a viewer's cell access or a removal waits at most for one batch
// of value writes (STDataION3::WRITES_PER_HOLD). Writes queued while
// a read step runs go out before its next page read, and a page is taken
// with the bytes edited since it was asked laid over it, so a read never
// takes back an edit.
//
// Pending cells belong to the store that was current when they were made:
// when another becomes current before they were sent, they are dropped
// and their viewers told why, and the full read that follows shows what
// the new store holds. A viewer that goes with cells still pending leaves
// a stand-in that carries them to the store. A store that could not take
// cells this time (a file that cannot be written) leaves them pending.
//
// The manager knows which pages the model does not hold as the current
// store has them: all until the store's first full read, and those whose
// last read failed; windows say so and ask before they write over them.
// After an upload replaced the unit's data, nothing is stored until the
// full read that follows has come.
class STDataMgrFacade : public STDataMgrBase
{
public:
    STDataMgrFacade();
    ~STDataMgrFacade() override;

    void removeViewer(STDataViewerBase* viewer) override;
    void requestReadAll() override;
    void requestRead(STDataViewerBase* viewer) override;
    void requestWrite(STDataViewerBase* viewer) override;
    void requestBurn() override;
    // What became of a burn, on the GUI thread with the update event that
    // follows it, the manager's lock held (so a box waits for a later
    // call): sent to the store (true) or failed (false, tried again with
    // the next pass), and the id of the store.
    using BurnTold = std::function<void(bool burnt, int store)>;
    // requestBurn, telling told once what became of it.
    void requestBurn(BurnTold told);
    // Makes the back end of that id current (none for an unknown id: the
    // requests then wait) and asks for a full read.
    void selectIO(unsigned id) override;
    // Nothing raised inside leaves it.
    void process() override;
    bool processWrites() override;
    bool canStore(const STDataViewerBase& viewer, wxString& why) override;
    bool isPassStopped(const STDataIOBase* io) override;
    bool hasQueuedWrites() override;
    void refuseWrite(STDataViewerBase* viewer, const wxString& why) override;
    void writeFailed(STDataViewerBase* viewer, const wxString& why) override;
    void discardWrites(STDataViewerBase* viewer) override;
    void keepEdit(STDataViewerBase& viewer, const std::map<int32_t, int>& before) override;
    void cellStored(STDataViewerBase* viewer, int32_t cell) override;

    // The queued writes at once, on the GUI thread, when the current store
    // needs no unit (its pass); false, with nothing done, when it needs the
    // unit (the ECU producer writes).
    bool writeNow();
    // Pending cells of every viewer, stand-ins of gone windows included.
    size_t unsentCells();
    // The stand-ins' pending cells, one line each ("veTable cell 3 = 46").
    wxArrayString describeStandIns();
    // Drops the stand-ins' pending cells; the model takes back what the
    // store holds.
    void discardStandIns();
    // Queues the stand-ins' pending cells for writing (their edits were
    // held while the unit was away; the tuner chose Write).
    void writeStandIns();

    // The unit's data was replaced behind the model (what: "the
    // configuration upload"): pending writes are refused, nothing is
    // stored until a full read has come, and one is asked for. Nothing
    // when the current store needs no unit.
    void storeReplaced(const wxString& what);
    // The unit was away (offline, or its port lent; why: "the unit was
    // offline"): whatever answers next may be another unit or hold other
    // data. Its pages count as unread until the full read that follows;
    // queued writes are held, as are edits made meanwhile: they stay
    // pending and shown, laid over that read, and go only with the
    // tuner's next Write. Nothing when the current store needs no unit.
    void linkLost(const wxString& why);
    // Nothing may be stored until the full read has come.
    bool waitsForRead();
    // Why the model does not hold these pages as the current store has
    // them, for the tuner; empty when it does.
    wxString unreadNote(const std::set<int>& pages);
    // Called on the GUI thread whenever what unreadNote says may have
    // changed; one watcher per owner.
    void watchReads(const void* owner, std::function<void()> watcher);
    void unwatchReads(const void* owner);

    // Gives the back end the model and the manager; replaces an earlier
    // one of that id. Back ends are not owned.
    void addIO(unsigned id, STDataIOBase* io);
    // -1 while none is current.
    int getCurrentIO();
    // Asked between exchanges of a unit pass: true ends the pass (the ECU
    // producer is being disabled). Set before the passes start.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }

    // Refreshes the viewers of the last reads and tells viewers what became
    // of their pending cells (GUI thread).
    void OnControlEvent(QuorControlEvent& event);

private:
    // A pass on the GUI thread when the current store needs no unit.
    // Callers hold m_mutex.
    void scheduleOfflinePass();
    void runOfflinePass();
    bool hasWork() const;
    bool burnStep(STDataIOBase* io);
    void readStep(STDataIOBase* io);
    // Appends the viewers whose data arrived to the updated list and posts
    // one update event. Callers hold m_mutex.
    void markUpdated(const std::vector<STDataViewerBase*>& viewers, STDataIOBase* io);
    // Drops every pending cell, telling each viewer why. Callers hold m_mutex.
    void refuseAllWrites(const wxString& why);
    // What a read from io did to the pages the model holds. Callers hold
    // m_mutex.
    void noteFullRead(STDataIOBase* io);
    void noteRead(const STDataIOBase::ViewerList& viewers, STDataIOBase* io);
    // The byte of a viewer's cell in the page images; false when it has
    // none there.
    bool placeOf(const STDataViewerBase& viewer, int32_t cell, STDataLedger::Place& place) const;
    void setModelByte(const STDataLedger::Place& place, int value);
    // The viewer's edits leave the ledger; the model takes what is left
    // of each byte. Callers hold m_mutex.
    void dropEdits(STDataViewerBase* viewer);
    // After a read put the store's bytes into the model: they go under the
    // unsent edits, which the model keeps. Callers hold m_mutex.
    void layEditsOverRead();
    STDataViewerBase* holderViewer(const void* holder) const;
    void readStateChanged();
    // A stand-in that reads the viewer's symbol back. Callers hold m_mutex.
    void readBack(STDataViewerBase& viewer);
    bool isDetached(const STDataViewerBase* viewer) const;
    // Stand-ins in no list any more go. Callers hold m_mutex.
    void dropIdleDetached();
    void postEvent();

    std::map<unsigned, STDataIOBase*> m_ios;
    STDataIOBase* m_current = nullptr;
    int m_currentId = -1;
    bool m_readAll = false;
    unsigned m_readAllRequests = 0; // counts requests, so one made during a read is kept
    bool m_burn = false;
    // Waiting for the burn's end, and told with the next update event.
    std::vector<BurnTold> m_burnWaiting;
    std::vector<std::pair<BurnTold, std::pair<bool, int>>> m_burnTold;
    STDataIOBase::ViewerList m_readRequests;
    STDataIOBase::ViewerList m_reading;
    STDataIOBase::ViewerList m_updated;
    STDataIOBase::ViewerList m_writeRequests;
    STDataIOBase::ViewerList m_writing;
    // Viewers whose pending cells a pass took to the store.
    STDataIOBase::ViewerList m_sent;
    // Viewers whose pending cells were refused, with the reason.
    struct Refused
    {
        STDataViewerBase* viewer;
        wxString why;
        std::set<int32_t> cells;
    };
    std::deque<Refused> m_refused;
    // Viewers whose pending cells the store could not take this time.
    std::deque<std::pair<STDataViewerBase*, wxString>> m_failed;
    std::vector<std::unique_ptr<STDataViewerBase>> m_detached;
    // Who changed which byte, and what lay under: the viewers' pending
    // cells are their entries.
    STDataLedger m_ledger;
    // While a pass runs its events wait for its end: one per pass.
    bool m_inPass = false;
    bool m_eventDue = false;

    // What the model holds of the current store.
    struct ReadState
    {
        // Pages it does not hold: all until the store's first full read,
        // then those whose last read failed.
        bool allUnread = false;
        std::set<int> unreadPages;
        // The store that filled each page last: readSource, unless listed.
        wxString readSource;
        std::map<int, wxString> pageSource;
        // Set by storeReplaced until the full read has come.
        bool readFirst = false;
        wxString readFirstWhy;
        // Set by linkLost until the full read has come: writes wait.
        bool held = false;
        wxString heldWhy;

        wxString sourceOf(int page) const;
    };
    // As the passes found it, and as the windows show it: the passes' once
    // the viewers they read are refreshed (a window shows stale values
    // until then).
    ReadState m_read;
    ReadState m_shown;
    bool m_readStateChanged = false;
    std::vector<std::pair<const void*, std::function<void()>>> m_readWatchers;

    std::mutex m_passMutex; // one pass at a time; taken before m_mutex
    std::function<bool()> m_stopCheck;
    bool m_offlinePassQueued = false;
};
