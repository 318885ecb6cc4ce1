/*
 * Binds a table grid to the symbols of a described table: init checks the description, creates one
 * viewer each for the cells and the two axes, and registers them with the managers it is given.
 * After that, idle events let the viewers pick up changes in the store, and edits go the other
 * way, from the table viewer to the model and on to a write request. Live channel values arrive
 * through refresh and are handed on to mark the working point. The editor owns its three viewers,
 * which stay null until init succeeds.
 */
#include "editors/TableEditor.h"

#include "base/Logger.h"
#include "core/RTDataMgrFacade.h"
#include "core/STDataMgrFacade.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "editors/EditableRange.h"
#include "editors/ValueSteps.h"
#include "editors/STViewerTable.h"
#include "editors/STViewerTableColHeader.h"
#include "editors/STViewerTableRowHeader.h"
#include "editors/TableRepaintQueue.h"
#include "editors/UserDialogTemplate.h"

#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

TableEditor::TableEditor(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : QUORTableEditor(parent, position, size),
      m_live([this](const std::pair<double, double>& v) {
          setLiveValues(static_cast<float>(v.first), static_cast<float>(v.second));
      })
{
    Bind(wxEVT_IDLE, &TableEditor::OnIdle, this);
}

TableEditor::~TableEditor()
{
    // The managers must let go before anything is deleted: first the live data manager drops this
    // editor, then each viewer unregisters. Deleting earlier could leave them with dangling
    // pointers.
    if (isRegistered() && m_rtDataMgr != nullptr) {
        m_rtDataMgr->removeViewer(this);
    }
    for (STDataViewerBase* viewer : {static_cast<STDataViewerBase*>(m_tableViewer),
                                     static_cast<STDataViewerBase*>(m_colHeaderViewer),
                                     static_cast<STDataViewerBase*>(m_rowHeaderViewer)}) {
        if (viewer != nullptr) {
            viewer->unregister();
        }
    }
    delete m_tableViewer;
    delete m_colHeaderViewer;
    delete m_rowHeaderViewer;
}

STDataViewerBase* TableEditor::getRowHeaderViewer() const
{
    return m_rowHeaderViewer;
}

STDataViewerBase* TableEditor::getColHeaderViewer() const
{
    return m_colHeaderViewer;
}

STDataViewerBase* TableEditor::getTableViewer() const
{
    return m_tableViewer;
}

void TableEditor::init(const wxString& tableName, STDataMgrFacade* stManager, RTDataMgrFacade* rtManager)
{
    // A second call would replace the viewer pointers and lose the first set, so a bound editor is
    // left as it is.
    if (isBound()) {
        return;
    }
    MTConfigData* config = MTConfigHelper::getMTConfigData();
    const QuorTableDesc* desc = config != nullptr ? config->getTable(tableName) : nullptr;
    if (desc == nullptr) {
        Logger::log(Logger::WARNING, "TableEditor::init() no table %s", tableName);
        return;
    }
    const Symbol* x = config->getSymbol(desc->getXSTSymbol());
    const Symbol* y = config->getSymbol(desc->getYSTSymbol());
    const Symbol* z = config->getSymbol(desc->getZSTSymbol());
    const Symbol* xRT = config->getSymbol(desc->getXRTSymbol());
    const Symbol* yRT = config->getSymbol(desc->getYRTSymbol());
    // This and the following checks come before the first viewer is created, so a failed init
    // leaves nothing half built.
    if (x == nullptr || y == nullptr || z == nullptr || xRT == nullptr || yRT == nullptr) {
        Logger::log(Logger::WARNING, "TableEditor::init() table %s names a symbol the description lacks",
                    tableName);
        return;
    }
    // The Y axis runs down the grid and gives the rows, the X axis gives the columns. With 16 Y
    // and 8 X cells, the table symbol must be 16 x 8.
    const int rows = y->getShape(0);
    const int cols = x->getShape(0);
    wxString fault;
    if (rows < 0 || cols < 0 || rows > TableCells::MAX_ROWS || cols > TableCells::MAX_COLS) {
        fault = wxString::Format("Table \"%s\": axes of %d x %d cells are more than the grid holds (%d x %d).",
                                 tableName, rows, cols, TableCells::MAX_ROWS, TableCells::MAX_COLS);
    } else if (z->getShape(0) != rows || z->getShape(1) != cols) {
        fault = wxString::Format("Table \"%s\": %s holds %d x %d cells, its axes ask for %d x %d.", tableName,
                                 z->getName(), z->getShape(0), z->getShape(1), rows, cols);
    }
    if (!fault.empty()) {
        Logger::logText(Logger::ERROR, "TableEditor::init() " + fault);
        wxMessageBox(fault, "Error", wxOK | wxICON_ERROR, nullptr);
        return;
    }

    // Cells hold what the table's bytes can, shown with the digits that
    // tell every byte apart.
    const ValueSteps steps(*z);
    // The digits come from the steps as well as the description, because TableCells rounds each
    // value to the format: too few digits would merge neighbouring stored values.
    setNumberFormat(desc->getNumberWidth(), steps.digits(desc->getNumberPrec()));
    model().cells().setValueSteps(steps);
    setSmallStep(static_cast<float>(desc->getSmallCellStep()));
    setLargeStep(static_cast<float>(desc->getLargeCellStep()));

    m_rowHeaderViewer = new STViewerTableRowHeader(this);
    m_rowHeaderViewer->setSymbol(*y);
    m_rowHeaderViewer->setName(y->getName());
    m_colHeaderViewer = new STViewerTableColHeader(this);
    m_colHeaderViewer->setSymbol(*x);
    m_colHeaderViewer->setName(x->getName());
    m_tableViewer = new STViewerTable(this);
    m_tableViewer->setSymbol(*z);
    m_tableViewer->setName(z->getName());

    // The size has to be set before refreshViewers, since TableCells refuses to load a cell
    // outside its current size.
    setDimensions(rows, cols);
    m_xChannelName = xRT->getName();
    m_yChannelName = yRT->getName();

    if (stManager != nullptr) {
        stManager->registerViewer(m_tableViewer);
        stManager->registerViewer(m_colHeaderViewer);
        stManager->registerViewer(m_rowHeaderViewer);
    }
    // Set before the viewers refresh, because TableCells compares a loaded value with the range at
    // the moment of loading.
    const EditableRange range(*z);
    setMin(static_cast<float>(range.lo()));
    setMax(static_cast<float>(range.hi()));
    refreshViewers();

    // Without a live data manager the table can still be edited; it just gets no channel values
    // from one.
    if (rtManager != nullptr) {
        rtManager->addViewer(this);
        setRTDataMgr(rtManager);
        rtManager->setDirty();
    }
    SetLabel(desc->getTitle());
}

void TableEditor::refreshViewers()
{
    // The axes are refreshed before the cells.
    for (STDataViewerBase* viewer : {static_cast<STDataViewerBase*>(m_rowHeaderViewer),
                                     static_cast<STDataViewerBase*>(m_colHeaderViewer),
                                     static_cast<STDataViewerBase*>(m_tableViewer)}) {
        if (viewer != nullptr) {
            viewer->refresh();
        }
    }
}

bool TableEditor::followStore()
{
    bool any = false;
    if (m_rowHeaderViewer != nullptr) {
        // The call stands left of the "or" so that it always runs; the other way round, a change
        // in the row axis would skip the column axis and the table.
        any = m_rowHeaderViewer->followStore() || any;
    }
    if (m_colHeaderViewer != nullptr) {
        any = m_colHeaderViewer->followStore() || any;
    }
    // Tested before the table is asked, so only changed axes force a full redraw. A change in the
    // table alone shows in the result but does not trigger one here.
    if (any) {
        model().queue().setRedrawAll();
        Refresh();
    }
    if (m_tableViewer != nullptr) {
        any = m_tableViewer->followStore() || any;
    }
    return any;
}

void TableEditor::OnIdle(wxIdleEvent& event)
{
    // Skip lets other idle handlers run as well.
    event.Skip();
    if (!IsBeingDeleted()) {
        followStore();
    }
}

void TableEditor::OnSingleCellChanged(int row, int col, double value)
{
    Logger::log(Logger::MESSAGE, "TableEditor::OnSingleCellChanged() - row : %d, col : %d, d : %f", row, col,
                value);
    if (m_tableViewer == nullptr) {
        return;
    }
    // Over pages not read, the value is written as Write writes: after the
    // question; Cancel leaves the cell changed and not written.
    auto* frame = dynamic_cast<UserDialogTemplate*>(wxGetTopLevelParent(this));
    // Without a UserDialogTemplate as top-level window there is no one to ask, and the value is
    // written straight away.
    if (frame != nullptr && frame->asksBeforeSending() && !frame->confirmWrite()) {
        return;
    }
    // takeCell picks out just this cell, so other modified cells are not taken along by this call.
    // A write is requested only when pushToModel reports success.
    m_tableViewer->takeCell(row, col);
    if (m_tableViewer->pushToModel()) {
        m_tableViewer->requestWrite();
    }
}

void TableEditor::acceptChanges()
{
    // Before a successful init there is no store to write to, so the base class handles the accept
    // alone.
    if (m_tableViewer == nullptr) {
        QUORTableEditor::acceptChanges();
        return;
    }
    // The check is optional: when none is set the write goes ahead, and when it answers false
    // nothing is taken over and the changes stay pending.
    if (m_writeCheck && !m_writeCheck()) {
        return;
    }
    m_tableViewer->updateData();
    if (m_tableViewer->pushToModel()) {
        m_tableViewer->requestWrite();
    }
}

void TableEditor::addRequests(RTDataValueMap& values)
{
    for (const wxString* name : {&m_xChannelName, &m_yChannelName}) {
        // A name is empty until init has set it. An entry that is already there, perhaps asked for
        // by another viewer, keeps its value; a new one starts at 0.
        if (!name->empty() && values.find(*name) == values.end()) {
            values[*name] = 0.0;
        }
    }
}

void TableEditor::refresh(RTDataValueMap& values)
{
    // A channel absent from the map keeps its last value, so one missing reading does not throw
    // the marker back to 0.
    const auto x = values.find(m_xChannelName);
    if (x != values.end()) {
        m_xLiveValue = x->second;
    }
    const auto y = values.find(m_yChannelName);
    if (y != values.end()) {
        m_yLiveValue = y->second;
    }
    // Y goes first, matching the callback set in the constructor; swapping the two would exchange
    // row and column position.
    m_live.hand(*this, std::make_pair(m_yLiveValue, m_xLiveValue));
}
