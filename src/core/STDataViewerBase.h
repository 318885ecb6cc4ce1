#pragma once

#include "core/FairRecursiveMutex.h"
#include "core/STDataCellMap.h"
#include "description/Symbol.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <set>

class STDataMgrBase;
class STDataModelBase;

// The base of every control that shows and edits one stored tuning value.
// It binds the control to one constant of the description, keeps its
// values in a cell map, moves them to and from the page model, and queues
// the control with the tuning-data manager for reading and writing.
//
// Set-up: setName, setSymbol, setCondition, then the manager's
// registerViewer. To show fresh data: requestRead; the manager later calls
// refresh on the GUI thread. To write: the new values into the cells, then
// pushToModel, which stores them into the model, keeps them as pending and
// queues the viewer for writing, all at once (a read in between would take
// the model's bytes back from the store). A pending cell stays pending
// until the store has it: every write sends every pending cell, and an
// edit never drops an earlier one that was not sent. Before it goes:
// unregister (the manager carries pending cells on to the store).
//
// While the viewer sits in the manager's lists the ECU producer reads its
// name, symbol, cells and pending cells and takes the sent ones off, so
// they are read and changed only under lockCells(). updateGUI, updateData,
// enable and pendingChanged touch the control and run on the GUI thread
// only.
class STDataViewerBase
{
public:
    STDataViewerBase() = default;
    // Does not unregister: the derived control does so first.
    virtual ~STDataViewerBase() = default;
    STDataViewerBase(const STDataViewerBase&) = delete;
    STDataViewerBase& operator=(const STDataViewerBase&) = delete;

    // The model's values into the cells, then updateGUI. Cells the model
    // does not fill keep their values.
    virtual void refresh();
    // Shows the cells' values in the control.
    virtual void updateGUI() = 0;
    // Takes the control's values into the cells.
    virtual void updateData() = 0;
    virtual void enable(bool on) = 0;

    void setName(const wxString& name) { m_name = name; }
    const wxString& getName() const { return m_name; }
    // Keeps a whole copy.
    void setSymbol(const Symbol& symbol) { m_symbol = symbol; }
    const Symbol& getSymbol() const { return m_symbol; }
    // The enable condition of the dialog field; empty for none.
    void setCondition(const wxString& condition) { m_condition = condition; }
    const wxString& getCondition() const { return m_condition; }

    // Set by the manager's registerViewer.
    void setManager(STDataMgrBase* manager) { m_manager = manager; }
    STDataMgrBase* getManager() const { return m_manager; }
    void setModel(STDataModelBase* model) { m_model = model; }
    STDataModelBase* getModel() const { return m_model; }

    // Under lockCells().
    STDataCellMap& getCells() { return m_cells; }
    const STDataCellMap& getCells() const { return m_cells; }
    void clearCells() { m_cells.clear(); }
    // Cells this viewer changed in the model that the store does not hold
    // yet (cell 0 for a scalar or bit field); the manager keeps them in
    // step with its ledger. Under lockCells().
    std::set<int32_t>& getPending() { return m_pending; }
    bool hasPending();
    // The pending cells with the values the model holds for them, one line
    // each ("veTable cell 3 = 46", "reqFuel = 9.5").
    wxArrayString describePending();
    // The manager's lock while the viewer is registered, else nothing.
    std::unique_lock<FairRecursiveMutex> lockCells();

    // The cells present into the model, pending and queued for writing.
    // When the current store cannot keep them (a tuning file has no line
    // for one) the edit is refused: the model is left alone, the control
    // shows the stored values of those cells again (showStored), the
    // refusal is logged and onRefused says why. False then, and when no
    // model is set.
    bool pushToModel();
    void requestRead();
    // Queues the viewer for writing its pending cells.
    void requestWrite();
    // Leaves the manager; nothing when never registered.
    void unregister();

    // The manager's notes on the GUI thread: some pending cells reached the
    // store (or were given up) ...
    virtual void pendingChanged() {}
    // ... or the store did not take them: the cells were dropped, the
    // control shows their stored values again and the tuner is told why ...
    void storeRefused(const wxString& why, const std::set<int32_t>& cells);
    // ... or the store could not take them this time: they stay pending
    // for the next Write, and the tuner is told why.
    void storeFailed(const wxString& why);

protected:
    // A refused edit, after the control shows the stored value again: a
    // window tells the tuner why (it runs in the window's own handler).
    virtual void onRefused(const wxString& why);
    // Shows the stored values of the refused cells again; by default the
    // whole symbol. Called under lockCells().
    virtual void showStored(const STDataCellMap& refused);

private:
    bool storeRefuses(wxString& why) const;

    STDataCellMap m_cells;
    // Its own cells in the manager's ledger of unsent edits.
    std::set<int32_t> m_pending;
    wxString m_name;
    wxString m_condition;
    Symbol m_symbol;
    STDataMgrBase* m_manager = nullptr;
    STDataModelBase* m_model = nullptr;
};
