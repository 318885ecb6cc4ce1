#pragma once

#include "core/GuiHandOff.h"
#include "core/RTDataViewerBase.h"
#include "editors/QUORTableEditor.h"

#include <functional>
#include <utility>

class RTDataMgrFacade;
class STDataMgrFacade;
class STDataViewerBase;
class STViewerTable;
class STViewerTableColHeader;
class STViewerTableRowHeader;

// A table grid bound to one table of the description: the two axis
// constants in its labels, the table constant in its cells (the model's
// row 0 at the bottom), and the operating-point mark following the two
// channels of the live data.
class TableEditor : public QUORTableEditor, public RTDataViewerBase
{
public:
    TableEditor(wxWindow* parent, const wxPoint& position, const wxSize& size);
    // Leaves both managers before any window goes.
    ~TableEditor() override;

    // Binds the grid to the named table. A name or symbol the description
    // lacks leaves the editor unbound; so do axes beyond the grid or a
    // table constant that is not rows x columns, with an error line and a
    // message box.
    void init(const wxString& tableName, STDataMgrFacade* stManager, RTDataMgrFacade* rtManager);
    bool isBound() const { return m_tableViewer != nullptr; }

    STDataViewerBase* getRowHeaderViewer() const;
    STDataViewerBase* getColHeaderViewer() const;
    STDataViewerBase* getTableViewer() const;
    STViewerTable* tableViewer() const { return m_tableViewer; }
    void refreshViewers();
    // Shows what another window (a table or a curve over an axis) changed
    // in the store; done on idle. True when something changed.
    bool followStore();

    void OnSingleCellChanged(int row, int col, double value) override;
    // The modified cells go to the store as a Write sends them, once the
    // write check agrees; when it does not, the cells stay as they are,
    // modified.
    void acceptChanges() override;
    void setWriteCheck(std::function<bool()> check) { m_writeCheck = std::move(check); }

    // Consumer thread.
    void SetValue(double) override {}
    void refresh(RTDataValueMap& values) override;
    void addRequests(RTDataValueMap& values) override;
    void SetValueIdx(int) override {}

private:
    void OnIdle(wxIdleEvent& event);

    STViewerTableRowHeader* m_rowHeaderViewer = nullptr;
    STViewerTableColHeader* m_colHeaderViewer = nullptr;
    STViewerTable* m_tableViewer = nullptr;
    wxString m_xChannelName;
    wxString m_yChannelName;
    double m_xLiveValue = 0.0;
    double m_yLiveValue = 0.0;
    // (row-axis value, column-axis value) for the GUI thread.
    GuiHandOff<std::pair<double, double>> m_live;
    std::function<bool()> m_writeCheck;
};
