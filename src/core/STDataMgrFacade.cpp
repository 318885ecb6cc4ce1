/*
 * Queues what the windows ask of the tuning store and carries it out in passes. A request puts a
 * viewer on a list or sets a flag under m_mutex. process() then runs the writes, the burn and the
 * reads in that order, each step starting only when the one before reports success. What a pass
 * found out is collected in lists, and OnControlEvent hands it to the viewers when the posted
 * event arrives. Edits live twice, as pending cells in the viewer and as entries in m_ledger, and
 * the two must change together. m_passMutex is taken before m_mutex, so process() must not be
 * entered with m_mutex held.
 */
#include "core/STDataMgrFacade.h"

#include "base/Logger.h"
#include "base/QuorExceptionBase.h"
#include "core/QuorControlEvent.h"
#include "core/STDataDetachedViewer.h"
#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/Symbol.h"

#include <algorithm>
#include <exception>

namespace {

// Takes out each entry of that viewer, however often it was queued. removeViewer also passes
// nullptr, to close the slots it has blanked.
void eraseAll(STDataIOBase::ViewerList& list, STDataViewerBase* viewer)
{
    list.erase(std::remove(list.begin(), list.end(), viewer), list.end());
}

// What a stopped step did not do goes back in front of what was queued
// since, in its order.
void requeue(STDataIOBase::ViewerList& from, STDataIOBase::ViewerList& to)
{
    // With from = [A, B] and to = [C], to becomes [A, B, C] and from is empty, so the stopped work
    // is first in the next pass.
    to.insert(to.begin(), from.begin(), from.end());
    from.clear();
}

} // namespace

STDataMgrFacade::STDataMgrFacade()
{
    // The manager is its own event handler: postEvent queues the event from whichever thread runs
    // the pass, and the handler runs later from the event loop.
    Bind(wxEVT_QUOR_CONTROL, &STDataMgrFacade::OnControlEvent, this);
}

STDataMgrFacade::~STDataMgrFacade() = default;

void STDataMgrFacade::removeViewer(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    STDataMgrBase::removeViewer(viewer);
    for (auto* list : {&m_readRequests, &m_reading, &m_updated, &m_sent}) {
        eraseAll(*list, viewer);
    }
    m_refused.erase(std::remove_if(m_refused.begin(), m_refused.end(),
                                   [viewer](const Refused& r) { return r.viewer == viewer; }),
                    m_refused.end());
    m_failed.erase(std::remove_if(m_failed.begin(), m_failed.end(),
                                  [viewer](const auto& f) { return f.first == viewer; }),
                   m_failed.end());
    STDataViewerBase* standIn = nullptr;
    if (!viewer->getPending().empty() && !isDetached(viewer)) {
        // Its edits were made: they still go to the store.
        m_detached.push_back(std::make_unique<STDataDetachedViewer>(*viewer));
        standIn = m_detached.back().get();
        m_ledger.handOver(viewer, standIn);
        viewer->getPending().clear();
    }
    bool queued = false;
    for (auto* list : {&m_writeRequests, &m_writing}) {
        for (STDataViewerBase*& v : *list) {
            if (v == viewer) {
                v = standIn;
                queued = true;
            }
        }
        eraseAll(*list, nullptr);
    }
    // Held edits (the unit was away) wait for the tuner's Write at quit.
    if (standIn != nullptr && !queued && !m_read.held) {
        m_writeRequests.push_back(standIn);
    }
    if (standIn != nullptr) {
        scheduleOfflinePass();
    }
}

bool STDataMgrFacade::isDetached(const STDataViewerBase* viewer) const
{
    return std::any_of(m_detached.begin(), m_detached.end(),
                       [viewer](const auto& d) { return d.get() == viewer; });
}

void STDataMgrFacade::dropIdleDetached()
{
    const auto listed = [this](const STDataViewerBase* v) {
        for (const auto* list : {&m_readRequests, &m_reading, &m_writeRequests, &m_writing}) {
            if (std::find(list->begin(), list->end(), v) != list->end()) {
                return true;
            }
        }
        return false;
    };
    // One whose edits are held (the unit was away) stays with them.
    m_detached.erase(std::remove_if(m_detached.begin(), m_detached.end(),
                                    [&listed](const auto& d) { return !listed(d.get()) && d->getPending().empty(); }),
                     m_detached.end());
}

void STDataMgrFacade::readBack(STDataViewerBase& viewer)
{
    m_detached.push_back(std::make_unique<STDataDetachedViewer>(viewer));
    m_detached.back()->getPending().clear();
    m_readRequests.push_back(m_detached.back().get());
    scheduleOfflinePass();
}

// Callers hold m_mutex, which guards both flags. An event asked for during a pass is just
// remembered in m_eventDue, and the end of process() posts it.
void STDataMgrFacade::postEvent()
{
    // A pass posts one event at its end, whatever it did.
    if (m_inPass) {
        m_eventDue = true;
        return;
    }
    QueueEvent(new QuorControlEvent(0));
}

bool STDataMgrFacade::hasQueuedWrites()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    return !m_writeRequests.empty();
}

void STDataMgrFacade::refuseWrite(STDataViewerBase* viewer, const wxString& why)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    Logger::log(Logger::ERROR, "STDataMgrFacade::refuseWrite() %s not stored: %s", viewer->getName(), why);
    // Copied before dropEdits empties the set, because the viewer is told later which cells were
    // refused.
    const std::set<int32_t> cells = viewer->getPending();
    dropEdits(viewer);
    if (!isDetached(viewer)) {
        m_refused.push_back({viewer, why, cells});
        postEvent();
    }
}

// Unlike refuseWrite, this leaves the pending cells and the ledger alone: the model goes on
// showing the edit, and a later write can still send it.
void STDataMgrFacade::writeFailed(STDataViewerBase* viewer, const wxString& why)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    Logger::log(Logger::ERROR, "STDataMgrFacade::writeFailed() %s not stored, still pending: %s", viewer->getName(),
                why);
    if (!isDetached(viewer)) {
        m_failed.emplace_back(viewer, why);
        postEvent();
    }
}

void STDataMgrFacade::discardWrites(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Off the write lists first, even when nothing is pending, so that a pass finds no entry of
    // this viewer left to send.
    for (auto* list : {&m_writeRequests, &m_writing}) {
        eraseAll(*list, viewer);
    }
    if (viewer->getPending().empty()) {
        return;
    }
    Logger::log(Logger::MESSAGE, "STDataMgrFacade::discardWrites() %s: %u cells not sent", viewer->getName(),
                static_cast<unsigned>(viewer->getPending().size()));
    // The model holds at once what lay under this viewer's edits (another
    // window's, or the store's), and reads the store again when it can.
    dropEdits(viewer);
    readBack(*viewer);
}

// Maps a cell to its byte in the page image. A true result promises that the page exists and that
// the position lies within 0 to PAGE_LENGTH - 1, which setModelByte relies on without checking
// again.
bool STDataMgrFacade::placeOf(const STDataViewerBase& viewer, int32_t cell, STDataLedger::Place& place) const
{
    const Symbol& s = viewer.getSymbol();
    const bool array = !s.isBitField() && (s.getOrder() == 1 || s.getOrder() == 2);
    place.page = s.getPage();
    // In an array the cell counts bytes from the offset: offset 100 and cell 3 give position 103.
    // A bit field or any other symbol stays at its offset whatever the cell, so several bit fields
    // can share one place.
    place.pos = s.getOffset() + (array ? cell : 0);
    return m_model != nullptr && cell >= 0 && place.page >= 0 &&
           m_model->getPage(static_cast<unsigned>(place.page)) != nullptr && place.pos >= 0 &&
           static_cast<size_t>(place.pos) < STDataModelBase::PAGE_LENGTH;
}

void STDataMgrFacade::setModelByte(const STDataLedger::Place& place, int value)
{
    unsigned char* page = m_model->getPage(static_cast<unsigned>(place.page));
    // Locked for the single byte, inside m_mutex. The model's mutex is the inner one of the two
    // here, and keeping that order avoids a deadlock.
    std::lock_guard<std::mutex> lock(m_model->getMutex());
    page[place.pos] = static_cast<unsigned char>(value & 0xFF);
}

// Called after the viewer has changed its cells in the model: before holds each cell's former
// value, and the new one is read back from the model. A negative former value, or a cell without a
// place, is skipped and does not become pending.
void STDataMgrFacade::keepEdit(STDataViewerBase& viewer, const std::map<int32_t, int>& before)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    const Symbol& s = viewer.getSymbol();
    // The bits of the byte that this symbol owns. For bits 3 to 5 the width is 3, so (1 << 3) - 1
    // = 7, and shifted by 3 that is 0x38. Other symbols own the whole byte, 0xFF.
    const int mask = s.isBitField() ? (((1 << (s.getBitHi() - s.getBitLo() + 1)) - 1) << s.getBitLo()) & 0xFF : 0xFF;
    for (const auto& cell : before) {
        STDataLedger::Place place;
        if (cell.second < 0 || !placeOf(viewer, cell.first, place)) {
            continue;
        }
        const int now = m_model->getRawCell(viewer.getName(), static_cast<size_t>(cell.first));
        setModelByte(place, m_ledger.change(&viewer, place, cell.first, mask, now, cell.second));
        // The ledger decides whether the cell is still an edit. When it no longer lists this
        // viewer for the byte after the change, the cell leaves the pending set, so both records
        // agree.
        const auto holders = m_ledger.holdersAt(place);
        if (std::find(holders.begin(), holders.end(), &viewer) != holders.end()) {
            viewer.getPending().insert(cell.first);
        } else {
            viewer.getPending().erase(cell.first);
        }
    }
}

void STDataMgrFacade::cellStored(STDataViewerBase* viewer, int32_t cell)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Done before the place is looked up, so that a cell without a byte in the page images stops
    // being pending too.
    viewer->getPending().erase(cell);
    STDataLedger::Place place;
    if (!placeOf(*viewer, cell, place)) {
        return;
    }
    // The store has the byte as the model holds it: every window's edit of
    // it, other bit fields of it included, went with it.
    for (const auto& held : m_ledger.taken(place)) {
        STDataViewerBase* other = holderViewer(held.first);
        // The ledger may list a holder that is no longer known here. The writing viewer itself is
        // passed over because its cell is already cleared and processWrites puts it on m_sent.
        if (other == nullptr || other == viewer) {
            continue;
        }
        other->getPending().erase(held.second);
        if (!isDetached(other)) {
            m_sent.push_back(other);
            postEvent();
        }
    }
}

STDataViewerBase* STDataMgrFacade::holderViewer(const void* holder) const
{
    for (STDataViewerBase* v : m_viewers) {
        if (v == holder) {
            return v;
        }
    }
    for (const auto& d : m_detached) {
        if (d.get() == holder) {
            return d.get();
        }
    }
    return nullptr;
}

void STDataMgrFacade::dropEdits(STDataViewerBase* viewer)
{
    // For each byte the viewer had edited, drop() gives the value that remains without it, which
    // may still contain another window's edit. The pending set is emptied along with the ledger
    // entries, so that no cell stays pending without one.
    for (const auto& byte : m_ledger.drop(viewer)) {
        setModelByte(byte.first, byte.second);
    }
    viewer->getPending().clear();
}

void STDataMgrFacade::layEditsOverRead()
{
    for (const STDataLedger::Place& place : m_ledger.places()) {
        unsigned char* page = m_model->getPage(static_cast<unsigned>(place.page));
        std::lock_guard<std::mutex> lock(m_model->getMutex());
        // A byte as the edits make it was not read (or the store holds
        // just that): what lies under stays.
        if (page[place.pos] != m_ledger.byteAt(place)) {
            // The byte just read becomes what lies under the edits, and the page gets the combined
            // value. A later dropEdits therefore falls back to the fresh store value and not to
            // the one from before the read.
            page[place.pos] = static_cast<unsigned char>(m_ledger.overRead(place, page[place.pos]));
        }
    }
}

void STDataMgrFacade::refuseAllWrites(const wxString& why)
{
    for (STDataViewerBase* v : m_viewers) {
        if (!v->getPending().empty()) {
            Logger::log(Logger::WARNING, "STDataMgrFacade::refuseAllWrites() %s not stored: %s", v->getName(), why);
            m_refused.push_back({v, why, v->getPending()});
            // The model does not keep what was refused.
            dropEdits(v);
        }
    }
    for (const auto& d : m_detached) {
        if (!d->getPending().empty()) {
            Logger::log(Logger::WARNING, "STDataMgrFacade::refuseAllWrites() %s not stored: %s", d->getName(), why);
            dropEdits(d.get());
        }
    }
    m_writeRequests.clear();
    m_writing.clear();
    dropIdleDetached();
    if (!m_refused.empty()) {
        postEvent();
    }
}

void STDataMgrFacade::requestReadAll()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_readAll = true;
    // readStep compares this count before and after its read, to notice a request that came in
    // between.
    ++m_readAllRequests;
    scheduleOfflinePass();
}

void STDataMgrFacade::requestRead(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_readRequests.push_back(viewer);
    scheduleOfflinePass();
}

void STDataMgrFacade::requestWrite(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Tests m_read and not m_shown, so writes are taken again as soon as the pass has noted the
    // full read, even before the windows have been told.
    if (m_read.held) {
        // Kept pending until the tuner writes over what was read.
        Logger::log(Logger::MESSAGE, "STDataMgrFacade::requestWrite() %s held: %s is read again first",
                    viewer->getName(), m_current != nullptr ? m_current->storeName() : wxString("the store"));
        return;
    }
    // Once queued, every pending cell goes: a second entry would send nothing.
    if (std::find(m_writeRequests.begin(), m_writeRequests.end(), viewer) == m_writeRequests.end()) {
        m_writeRequests.push_back(viewer);
    }
    scheduleOfflinePass();
}

void STDataMgrFacade::requestBurn()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_burn = true;
    scheduleOfflinePass();
}

void STDataMgrFacade::requestBurn(BurnTold told)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // An empty callback is not stored, since OnControlEvent calls each stored one unchecked.
    if (told) {
        m_burnWaiting.push_back(std::move(told));
    }
    m_burn = true;
    scheduleOfflinePass();
}

void STDataMgrFacade::selectIO(unsigned id)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    const auto it = m_ios.find(id);
    STDataIOBase* io = it == m_ios.end() ? nullptr : it->second;
    if (io != m_current) {
        // Edits made for the store that goes are not written to the one
        // that comes: the tuner is told, and the full read below shows what
        // the new store holds.
        const auto name = [](const STDataIOBase* store) {
            return store == nullptr ? wxString("no tuning store") : store->storeName();
        };
        // Must run while m_current is still the old store, because the message names both. It also
        // takes the unsent edits out of the model before the new store is read.
        refuseAllWrites(wxString::Format("These values were not sent: the connection changed from %s to %s "
                                         "before they were written. The window shows what %s holds.",
                                         name(m_current), name(io), name(io)));
    }
    if (io != m_current) {
        // Nothing of the new store is in the model until its full read,
        // whose event tells the windows.
        m_read.allUnread = true;
        m_read.readFirst = false;
        m_read.held = false;
        // Copied to m_shown at once instead of with the next event, so a window that asks right
        // after the switch already hears that nothing has been read.
        m_shown = m_read;
        m_readStateChanged = true;
    }
    m_current = io;
    m_currentId = m_current == nullptr ? -1 : static_cast<int>(id);
    if (m_current == nullptr) {
        Logger::log(Logger::WARNING, "STDataMgrFacade::selectIO() no back end %u, requests wait",
                    id);
    }
    // Asked for even when the same store is selected again, which makes selecting it a way to
    // reload. With no current store the request stays set and waits.
    requestReadAll();
}

void STDataMgrFacade::addIO(unsigned id, STDataIOBase* io)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    io->setModel(m_model);
    io->setManager(this);
    m_ios[id] = io;
    // Replacing the back end whose id is selected takes effect at once. An id that selectIO did
    // not find left m_currentId at -1, so adding it later does not make it current until it is
    // selected again.
    if (m_currentId == static_cast<int>(id)) {
        m_current = io;
    }
}

int STDataMgrFacade::getCurrentIO()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    return m_currentId;
}

bool STDataMgrFacade::canStore(const STDataViewerBase& viewer, wxString& why)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Goes by m_shown, so storing stays barred until the windows have been refreshed, not just
    // until the bytes are in the model. With no store at all the answer is yes, and the write
    // waits in the queue.
    if (m_current != nullptr && m_shown.readFirst) {
        why = wxString::Format("%s is read again after %s: write once the window shows what it holds",
                               m_current->storeName(), m_shown.readFirstWhy);
        return false;
    }
    return m_current == nullptr || m_current->canStore(viewer, why);
}

bool STDataMgrFacade::writeNow()
{
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (m_current == nullptr || m_current->needsUnit()) {
            return false;
        }
    }
    // The block above has released m_mutex, as process() takes m_passMutex first. This runs a
    // whole pass, so a due burn or read goes with it, and true means that the pass ran, not that
    // each cell was stored.
    process();
    return true;
}

size_t STDataMgrFacade::unsentCells()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    size_t n = 0;
    for (STDataViewerBase* v : m_viewers) {
        // Counts per window: a byte that is pending in two viewers adds two.
        n += v->getPending().size();
    }
    for (const auto& d : m_detached) {
        n += d->getPending().size();
    }
    return n;
}

wxArrayString STDataMgrFacade::describeStandIns()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    wxArrayString lines;
    for (const auto& d : m_detached) {
        for (const wxString& line : d->describePending()) {
            lines.Add(line);
        }
    }
    return lines;
}

void STDataMgrFacade::discardStandIns()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    for (const auto& d : m_detached) {
        if (!d->getPending().empty()) {
            Logger::log(Logger::MESSAGE, "STDataMgrFacade::discardStandIns() %s: %u cells not sent", d->getName(),
                        static_cast<unsigned>(d->getPending().size()));
            dropEdits(d.get());
        }
        // Taken off the write lists as well, since dropIdleDetached keeps whatever is still
        // listed. That call comes after the loop because it erases from m_detached.
        for (auto* list : {&m_writeRequests, &m_writing}) {
            eraseAll(*list, d.get());
        }
    }
    dropIdleDetached();
}

void STDataMgrFacade::writeStandIns()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    for (const auto& d : m_detached) {
        if (!d->getPending().empty()) {
            requestWrite(d.get());
        }
    }
}

void STDataMgrFacade::storeReplaced(const wxString& what)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (m_current == nullptr || !m_current->needsUnit()) {
        return;
    }
    const wxString store = m_current->storeName();
    // The refusal comes before readFirst is set and the read is requested, so no edit made against
    // the old data is laid over the new.
    refuseAllWrites(wxString::Format("These values were not sent: %s replaced the data of %s before they were "
                                     "written. The window shows what %s holds once it has been read again.",
                                     what, store, store));
    m_read.readFirst = true;
    m_read.readFirstWhy = what;
    // Both states change now, so canStore refuses from this moment. The way back is slower:
    // noteFullRead clears m_read, and m_shown follows in OnControlEvent.
    m_shown = m_read;
    readStateChanged();
    requestReadAll();
}

void STDataMgrFacade::linkLost(const wxString& why)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (m_current == nullptr || !m_current->needsUnit()) {
        return;
    }
    Logger::log(Logger::MESSAGE, "STDataMgrFacade::linkLost() %s: %u unsent cells held until %s is read again", why,
                static_cast<unsigned>(m_ledger.size()), m_current->storeName());
    // Empties the queues but not the pending sets or the ledger. That is how the edits survive:
    // layEditsOverRead puts them over the coming read, and a new requestWrite is needed to send
    // them.
    m_writeRequests.clear();
    m_writing.clear();
    m_burn = false;
    m_read.held = true;
    m_read.heldWhy = why;
    m_shown = m_read;
    readStateChanged();
    requestReadAll();
}

bool STDataMgrFacade::waitsForRead()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    return m_shown.readFirst || m_shown.held;
}

// pageSource lists the exceptions. A page that is not in it came from readSource with the last
// full read.
wxString STDataMgrFacade::ReadState::sourceOf(int page) const
{
    const auto it = pageSource.find(page);
    return it == pageSource.end() ? readSource : it->second;
}

wxString STDataMgrFacade::unreadNote(const std::set<int>& pages)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (m_current == nullptr || pages.empty()) {
        return wxString();
    }
    const wxString store = m_current->storeName();
    // The reasons are tried from the widest to the narrowest: replaced data, then a lost link,
    // then single pages. The first that applies gives the text.
    if (m_shown.readFirst) {
        return wxString::Format("Not read from %s since %s: the values shown are from before it.", store,
                                m_shown.readFirstWhy);
    }
    if (m_shown.held) {
        return wxString::Format("Not read from %s since %s: the values shown are from before, and edits not sent "
                                "wait for a Write once it has been read.",
                                store, m_shown.heldWhy);
    }
    std::vector<int> unread;
    for (const int p : pages) {
        if (m_shown.allUnread || m_shown.unreadPages.count(p) > 0) {
            unread.push_back(p);
        }
    }
    if (unread.empty()) {
        return wxString();
    }
    // Names the source of the lowest unread page for the whole list, even if the others came from
    // elsewhere. An empty source means nothing is known, and the sentence then simply ends.
    const wxString source = m_shown.sourceOf(unread.front());
    wxString from = ".";
    if (source == store) {
        from = ": the values shown came from an earlier read of it.";
    } else if (!source.empty()) {
        from = ": the values shown came from " + source + ".";
    }
    if (m_shown.allUnread) {
        return "Not read from " + store + " yet" + from;
    }
    // For pages {1, 2, 5} with 2 and 5 unread, the list becomes "2, 5" and the sentence starts
    // with "Pages"; a single unread page gives "Page".
    wxString list;
    for (const int p : unread) {
        list += wxString::Format(list.empty() ? "%d" : ", %d", p);
    }
    return wxString::Format("%s %s could not be read from %s%s", unread.size() > 1 ? "Pages" : "Page", list, store,
                            from);
}

void STDataMgrFacade::watchReads(const void* owner, std::function<void()> watcher)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Removing the owner's earlier watcher first makes a second call a replacement, so an owner is
    // not told twice.
    unwatchReads(owner);
    m_readWatchers.emplace_back(owner, std::move(watcher));
}

void STDataMgrFacade::unwatchReads(const void* owner)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_readWatchers.erase(std::remove_if(m_readWatchers.begin(), m_readWatchers.end(),
                                        [owner](const auto& w) { return w.first == owner; }),
                         m_readWatchers.end());
}

void STDataMgrFacade::readStateChanged()
{
    m_readStateChanged = true;
    postEvent();
}

void STDataMgrFacade::noteFullRead(STDataIOBase* io)
{
    // A page that did not arrive keeps the bytes, and the source, it had.
    const std::set<int> failed = io->failedPages();
    std::map<int, wxString> kept;
    for (const int p : failed) {
        // sourceOf must be asked before the fields below are overwritten. If readSource is A and a
        // read from B fails on page 2, kept holds 2 -> A while readSource becomes B, so page 2 is
        // still credited to A.
        kept[p] = m_read.sourceOf(p);
    }
    m_read.pageSource = std::move(kept);
    m_read.readSource = io->storeName();
    m_read.unreadPages = failed;
    m_read.allUnread = false;
    m_read.readFirst = false;
    m_read.held = false;
    readStateChanged();
}

void STDataMgrFacade::noteRead(const STDataIOBase::ViewerList& viewers, STDataIOBase* io)
{
    bool changed = false;
    for (const STDataViewerBase* v : viewers) {
        const int page = v->getSymbol().getPage();
        if (io->readFailed(*v)) {
            // insert stands before the || on purpose: with changed first, a true value would
            // short-circuit and the page would not be recorded.
            changed = m_read.unreadPages.insert(page).second || changed;
        } else if (m_read.unreadPages.erase(page) > 0) {
            changed = true;
            // Reached when the page had been marked unread and has now arrived, perhaps from
            // another store than the rest, so it gets a source of its own.
            m_read.pageSource[page] = io->storeName();
        }
    }
    if (changed) {
        readStateChanged();
    }
}

bool STDataMgrFacade::isPassStopped(const STDataIOBase* io)
{
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        // A store that is no longer current ends its pass even when it needs no unit. The stop
        // check concerns passes with the unit and may be unset, hence the test before the call.
        if (m_current != io) {
            return true;
        }
    }
    return io->needsUnit() && m_stopCheck && m_stopCheck();
}

void STDataMgrFacade::scheduleOfflinePass()
{
    // Callers can use this after any request: for a store that needs the unit, or with none
    // current, it does nothing and the request just stays queued. The flag merges many requests
    // into one pass.
    if (m_current == nullptr || m_current->needsUnit() || m_offlinePassQueued) {
        return;
    }
    m_offlinePassQueued = true;
    CallAfter(&STDataMgrFacade::runOfflinePass);
}

void STDataMgrFacade::runOfflinePass()
{
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        // Cleared before the pass, so a request made while it runs can queue the next one. The
        // store is checked again because it may have been switched since CallAfter.
        m_offlinePassQueued = false;
        if (m_current == nullptr || m_current->needsUnit()) {
            return;
        }
    }
    process();
    // A read-all leaves the read requests for the pass after it.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (hasWork()) {
        scheduleOfflinePass();
    }
}

bool STDataMgrFacade::hasWork() const
{
    // The lists in progress need no test, because a step that stops or throws puts its entries
    // back on the request lists.
    return m_readAll || m_burn || !m_readRequests.empty() || !m_writeRequests.empty();
}

void STDataMgrFacade::process()
{
    // Not recursive: nothing that runs within a pass may call process() or writeNow() on the same
    // thread.
    std::lock_guard<std::mutex> pass(m_passMutex);
    STDataIOBase* io = nullptr;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        io = m_current;
        m_inPass = io != nullptr;
    }
    if (io == nullptr) {
        return;
    }
    // Ends the pass on every way out, exceptions included. m_inPass has to be false before
    // postEvent is called, or the event would merely be marked as due again.
    struct PassEnd
    {
        STDataMgrFacade& m;
        ~PassEnd()
        {
            std::lock_guard<FairRecursiveMutex> lock(m.m_mutex);
            m.m_inPass = false;
            if (m.m_eventDue) {
                m.m_eventDue = false;
                m.postEvent();
            }
        }
    } end{*this};
    try {
        // A step that returns false keeps the later ones from running, so a burn does not follow
        // writes that stopped halfway. The skipped requests stay set for the next pass.
        if (processWrites() && burnStep(io)) {
            readStep(io);
        }
        return;
    } catch (const QuorExceptionBase& e) {
        Logger::log(Logger::ERROR, "STDataMgrFacade::process() %s", e.getMessage());
    } catch (const std::exception& e) {
        Logger::log(Logger::ERROR, "STDataMgrFacade::process() %s", wxString(e.what()));
    } catch (...) {
        Logger::logText(Logger::ERROR, "STDataMgrFacade::process() unknown error");
    }
    // Whatever the failed step held waits for the next pass.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    requeue(m_writing, m_writeRequests);
    requeue(m_reading, m_readRequests);
}

bool STDataMgrFacade::processWrites()
{
    STDataIOBase* io = nullptr;
    std::vector<STDataViewerBase*> written;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (m_writeRequests.empty()) {
            return true;
        }
        io = m_current;
        if (io == nullptr) {
            return false;
        }
        m_writing.insert(m_writing.end(), m_writeRequests.begin(), m_writeRequests.end());
        m_writeRequests.clear();
        // A copy, because writeData works on m_writing itself and what is left there afterwards
        // counts as not sent.
        written.assign(m_writing.begin(), m_writing.end());
    }
    const bool done = io->writeData(m_writing);
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Their windows show which cells are still on the way.
    bool any = false;
    for (STDataViewerBase* v : written) {
        if (!isDetached(v) && std::find(m_viewers.begin(), m_viewers.end(), v) != m_viewers.end()) {
            m_sent.push_back(v);
            any = true;
        }
    }
    if (any) {
        postEvent();
    }
    if (!m_writing.empty()) {
        requeue(m_writing, m_writeRequests);
        return false;
    }
    dropIdleDetached();
    // The list can be empty and the result still false, when the store itself reports that it did
    // not finish. That also holds back the burn and the reads.
    return done;
}

bool STDataMgrFacade::burnStep(STDataIOBase* io)
{
    // Held during the burn itself, so a request or a switch of stores waits until the result is
    // recorded with the right id.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (!m_burn) {
        return true;
    }
    // On a stop both m_burn and the waiting callbacks stay, so the callers hear about the attempt
    // that is really made.
    if (isPassStopped(io)) {
        return false;
    }
    const bool burnt = io->burnData();
    // Each waiting window hears once, of this attempt.
    for (BurnTold& told : m_burnWaiting) {
        m_burnTold.emplace_back(std::move(told), std::make_pair(burnt, m_currentId));
    }
    if (!m_burnWaiting.empty()) {
        m_burnWaiting.clear();
        postEvent();
    }
    // m_burn stays set after a failure, so the next pass tries again, but without callbacks, which
    // have been moved to m_burnTold. The reads of this pass are skipped.
    if (!burnt) {
        return false;
    }
    m_burn = false;
    return true;
}

void STDataMgrFacade::readStep(STDataIOBase* io)
{
    bool all = false;
    unsigned requests = 0;
    // A store without the unit is read whole under the lock: the cells it
    // could not take (still pending, not queued) stay the tuner's.
    std::unique_lock<FairRecursiveMutex> hold;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (io != m_current) {
            // The store was switched since this pass began: its requests
            // are the new store's, for the new store's pass to take.
            return;
        }
        all = m_readAll;
        requests = m_readAllRequests;
        if (!all) {
            if (m_readRequests.empty()) {
                return;
            }
            m_reading.insert(m_reading.end(), m_readRequests.begin(), m_readRequests.end());
            m_readRequests.clear();
        }
        if (!io->needsUnit()) {
            // Taken while the inner lock is still held, which the recursive mutex allows, so there
            // is no gap in which an edit could slip in before the read. For the unit hold stays
            // empty.
            hold = std::unique_lock<FairRecursiveMutex>(m_mutex);
        }
    }
    if (all) {
        const bool read = io->readAll();
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        // Also over the pages a stopped read did take.
        layEditsOverRead();
        // m_readAll is still set here, so a stopped full read is repeated from the start by the
        // next pass.
        if (!read) {
            return;
        }
        // If the count was 4 at the start and is 5 now, someone asked again during the read,
        // perhaps because the data was replaced. m_readAll then stays set and the pages are not
        // noted as read, though the viewers are still refreshed.
        if (requests == m_readAllRequests) {
            m_readAll = false;
            noteFullRead(io);
        }
        markUpdated(m_viewers, io);
        return;
    }
    const bool done = io->readData(m_reading);
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    layEditsOverRead();
    if (!done) {
        // The whole list goes back, so viewers that had already been served are read once more.
        requeue(m_reading, m_readRequests);
        return;
    }
    noteRead(m_reading, io);
    std::vector<STDataViewerBase*> read;
    for (STDataViewerBase* v : m_reading) {
        if (!isDetached(v)) {
            read.push_back(v);
        }
    }
    m_reading.clear();
    markUpdated(read, io);
    dropIdleDetached();
}

void STDataMgrFacade::markUpdated(const std::vector<STDataViewerBase*>& viewers, STDataIOBase* io)
{
    bool any = false;
    for (STDataViewerBase* v : viewers) {
        // A viewer whose page did not arrive whole keeps showing what it showed.
        if (!io->readFailed(*v)) {
            m_updated.push_back(v);
            any = true;
        }
    }
    if (any) {
        postEvent();
    }
}

void STDataMgrFacade::OnControlEvent(QuorControlEvent&)
{
    // Held throughout, handlers included. Being recursive, it lets a handler call back into the
    // manager on this thread, while a pass on another thread waits.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    // Each off its list first: a handler may remove viewers, its own included.
    while (!m_refused.empty()) {
        // The entry is copied, as the handler runs after it has left the list. The pointer is good
        // because removeViewer also clears these lists.
        const Refused refused = m_refused.front();
        m_refused.pop_front();
        refused.viewer->storeRefused(refused.why, refused.cells);
    }
    while (!m_failed.empty()) {
        const auto failed = m_failed.front();
        m_failed.pop_front();
        failed.first->storeFailed(failed.second);
    }
    while (!m_sent.empty()) {
        STDataViewerBase* v = m_sent.front();
        m_sent.pop_front();
        v->pendingChanged();
    }
    while (!m_updated.empty()) {
        STDataViewerBase* v = m_updated.front();
        m_updated.pop_front();
        v->refresh();
    }
    // A box may run its own loop meanwhile: each is off the list first.
    while (!m_burnTold.empty()) {
        const auto told = m_burnTold.front();
        m_burnTold.erase(m_burnTold.begin());
        told.first(told.second.first, told.second.second);
    }
    if (m_readStateChanged) {
        m_readStateChanged = false;
        // The viewers show what was read: so may the windows say.
        m_shown = m_read;
        // A watcher may leave while the others are told.
        const auto watchers = m_readWatchers;
        // Walks a copy, as a watcher may change m_readWatchers. The check by owner just before
        // each call keeps one that was removed meanwhile from being called.
        for (const auto& w : watchers) {
            const bool still = std::any_of(m_readWatchers.begin(), m_readWatchers.end(),
                                           [&w](const auto& current) { return current.first == w.first; });
            if (still) {
                w.second();
            }
        }
    }
}
