#pragma once

#include "core/FairRecursiveMutex.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <set>

class STDataMgrBase;
class STDataModelBase;
class STDataViewerBase;

// Page I/O: moves tuning data between the page model and one store (the
// unit, the tuning files, or nothing). The tuning-data manager calls the
// current back end from its pass with its own lists of viewers; a back end
// reads the viewers' names, symbols and cells, empties cells, and never
// keeps a viewer.
//
// The lists are the manager's: a back end touches them, and the viewers in
// them, only under lockViewers(), which it holds for one exchange with the
// store at a time (never while it waits for the unit's answer), so that
// the GUI thread never waits for a whole pass.
// Between exchanges it asks passStopped(); a stopped call leaves what it
// did not do queued and returns false.
class STDataIOBase
{
public:
    using ViewerList = std::deque<STDataViewerBase*>;

    STDataIOBase() = default;
    virtual ~STDataIOBase() = default;
    STDataIOBase(const STDataIOBase&) = delete;
    STDataIOBase& operator=(const STDataIOBase&) = delete;

    // Every page (or every constant) of the store into the model.
    virtual bool readAll() = 0;
    // Makes what was written so far permanent in the store.
    virtual bool burnData() = 0;
    // What the listed viewers show.
    virtual bool readData(ViewerList& viewers) = 0;
    // The listed viewers' pending cells, taken off as the store gets them.
    // Viewers are taken off the front of the list as they are done; those
    // left when it returns false are still to be written. Cells the store
    // refuses go to the manager's refuseWrite.
    virtual bool writeData(ViewerList& viewers) = 0;

    // A store reached only through the unit: its work runs on the ECU
    // producer between frames, never on the GUI thread.
    virtual bool needsUnit() const { return false; }
    // Whether the store can keep this viewer's value; why says it when not.
    virtual bool canStore(const STDataViewerBase& viewer, wxString& why) const;
    // The last read could not fetch this viewer's data (it is not refreshed).
    virtual bool readFailed(const STDataViewerBase& viewer) const;
    // The pages the last read could not fetch.
    virtual std::set<int> failedPages() const { return {}; }
    // The store as the tuner knows it ("the unit"), for messages.
    virtual wxString storeName() const { return "the tuning store"; }

    // Set by the manager's addIO.
    void setModel(STDataModelBase* model) { m_model = model; }
    STDataModelBase* getModel() const { return m_model; }
    void setManager(STDataMgrBase* manager) { m_manager = manager; }

protected:
    // The manager's lock (nothing without a manager).
    std::unique_lock<FairRecursiveMutex> lockViewers();
    bool passStopped();
    // The store holds the viewer's cell now: the manager's ledger lets go
    // of its byte. Under lockViewers().
    void stored(STDataViewerBase* viewer, int32_t cell);

    STDataModelBase* m_model = nullptr;
    STDataMgrBase* m_manager = nullptr;
};
