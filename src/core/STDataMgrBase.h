#pragma once

#include "core/FairRecursiveMutex.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <vector>

class STDataIOBase;
class STDataModelBase;
class STDataViewerBase;

// The one place through which the editors read, write and burn the unit's
// stored tuning data. Viewers register with it and queue themselves; a
// pass carries the queued work out through the current page I/O back end.
//
// One recursive mutex guards the viewer list and the queues (and, in the
// facade, the back ends and flags) and the cells of the viewers they
// hold; a viewer's handlers on the GUI thread may call back in while it is
// held. Lock order: this lock before the page model's.
class STDataMgrBase : public wxEvtHandler
{
public:
    STDataMgrBase() = default;
    ~STDataMgrBase() override = default;
    STDataMgrBase(const STDataMgrBase&) = delete;
    STDataMgrBase& operator=(const STDataMgrBase&) = delete;

    // Drops the viewer from every list; waits at most for the exchange in
    // progress. Its pending cells still go to the store.
    virtual void removeViewer(STDataViewerBase* viewer);
    virtual void requestReadAll() = 0;
    virtual void requestRead(STDataViewerBase* viewer) = 0;
    virtual void requestWrite(STDataViewerBase* viewer) = 0;
    virtual void requestBurn() = 0;
    virtual void selectIO(unsigned id) = 0;
    // One pass: the writes, the burn, the reads.
    virtual void process() = 0;
    // The write step; false when writes are left queued.
    virtual bool processWrites() = 0;

    // Whether the current store can keep the viewer's value.
    virtual bool canStore(const STDataViewerBase& viewer, wxString& why) = 0;
    // For a back end between two exchanges: the pass is to end (the unit
    // goes offline, or another back end became current).
    virtual bool isPassStopped(const STDataIOBase* io) = 0;
    // For a back end before it reads a page: writes are queued, and the
    // read must wait for them (processWrites, without the lock held).
    virtual bool hasQueuedWrites() = 0;
    // For a back end: the store did not take the viewer's pending cells
    // (the back end put the model back to what the store holds). They are
    // dropped, the viewer shows the stored values again and the tuner is
    // told why. Under the lock.
    virtual void refuseWrite(STDataViewerBase* viewer, const wxString& why) = 0;
    // For a back end: the store could not take the viewer's pending cells
    // this time (a file that cannot be written). They stay pending, in
    // the model, for the next Write; the tuner is told why. Under the lock.
    virtual void writeFailed(STDataViewerBase* viewer, const wxString& why) = 0;
    // The viewer's pending cells are dropped unsent: each byte goes back
    // to the value of the window that changed it before, or to what the
    // store held under them all. Other viewers' pending cells stay.
    virtual void discardWrites(STDataViewerBase* viewer) = 0;
    // For a viewer's pushToModel, after the model took its cells (before:
    // each cell's byte before): the cells it changed become its pending
    // cells, over what lay under them. Under the lock.
    virtual void keepEdit(STDataViewerBase& viewer, const std::map<int32_t, int>& before) = 0;
    // For a back end: the store holds the byte of the viewer's cell now;
    // it is pending for no viewer any more. Under the lock.
    virtual void cellStored(STDataViewerBase* viewer, int32_t cell) = 0;

    // Appends the viewer and gives it the manager and the model.
    void registerViewer(STDataViewerBase* viewer);
    void setModel(STDataModelBase* model) { m_model = model; }
    STDataModelBase* getModel() const { return m_model; }

    FairRecursiveMutex& getMutex() { return m_mutex; }

protected:
    FairRecursiveMutex m_mutex;
    std::vector<STDataViewerBase*> m_viewers;
    STDataModelBase* m_model = nullptr;
};
