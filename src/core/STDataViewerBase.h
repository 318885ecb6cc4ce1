#pragma once

#include "core/FairRecursiveMutex.h"
#include "core/STDataCellMap.h"
#include "description/Symbol.h"

#include <wx/string.h>

class STDataMgrBase;
class STDataModelBase;

// The base of every control that shows and edits one stored tuning value.
// It binds the control to one constant of the description, keeps its
// values in a cell map, moves them to and from the page model, and queues
// the control with the tuning-data manager for reading and writing.
//
// Set-up: setName, setSymbol, setCondition, then the manager's
// registerViewer. To show fresh data: requestRead; the manager later calls
// refresh on the GUI thread. To write: the new values into the cells,
// pushToModel, then requestWrite at once (a read in between would take the
// model's bytes back from the store). The cells present when the write
// runs are the cells the unit is sent. Before it goes: unregister.
//
// While the viewer sits in the manager's lists the ECU producer reads its
// name, symbol and cells and may empty the cells, so the cells are read and
// changed only under lockCells(). updateGUI, updateData and enable touch
// the control and run on the GUI thread only.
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
    void clearCells() { m_cells.clear(); }
    // The manager's lock while the viewer is registered, else nothing.
    std::unique_lock<FairRecursiveMutex> lockCells();

    // The cells present into the model. When the current store cannot keep
    // this value (a tuning file has no key for it) the edit is refused:
    // the model is left alone, the control shows the stored value again,
    // the refusal is logged and onRefused says why. False then, and when
    // no model is set.
    bool pushToModel();
    void requestRead();
    // Queues the viewer unless the current store refuses its value.
    void requestWrite();
    // Leaves the manager; nothing when never registered.
    void unregister();

protected:
    // A refused edit, after the control shows the stored value again: a
    // window tells the tuner why (it runs in the window's own handler).
    virtual void onRefused(const wxString& why);

private:
    bool storeRefuses(wxString& why) const;

    STDataCellMap m_cells;
    wxString m_name;
    wxString m_condition;
    Symbol m_symbol;
    STDataMgrBase* m_manager = nullptr;
    STDataModelBase* m_model = nullptr;
};
