#include "editors/QUORTableEditor.h"

#include "base/Logger.h"
#include "editors/QUORCellEditorDialog.h"
#include "widgets/DrawHelper.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(QUORTableEditor, wxControl)
    EVT_KEY_DOWN(QUORTableEditor::OnKeyDown)
    EVT_LEFT_DOWN(QUORTableEditor::OnLeftDown)
    EVT_LEFT_DCLICK(QUORTableEditor::OnLeftDClick)
    EVT_RIGHT_DOWN(QUORTableEditor::OnRightDown)
    EVT_PAINT(QUORTableEditor::OnPaint)
    EVT_ERASE_BACKGROUND(QUORTableEditor::OnErase)
    EVT_MENU(QUORTableEditor::ID_INC_LARGE, QUORTableEditor::OnIncreaseLargeStep)
    EVT_MENU(QUORTableEditor::ID_DEC_LARGE, QUORTableEditor::OnDecreaseLargeStep)
    EVT_MENU(QUORTableEditor::ID_INC_SMALL, QUORTableEditor::OnIncreaseSmallStep)
    EVT_MENU(QUORTableEditor::ID_DEC_SMALL, QUORTableEditor::OnDecreaseSmallStep)
    EVT_MENU(QUORTableEditor::ID_LOCK, QUORTableEditor::OnToggleLock)
    EVT_MENU(QUORTableEditor::ID_UNLOCK, QUORTableEditor::OnToggleLock)
    EVT_MENU(QUORTableEditor::ID_UNDO_CELL, QUORTableEditor::OnUndoCell)
    EVT_MENU(QUORTableEditor::ID_UNDO_ALL, QUORTableEditor::OnUndoAll)
    EVT_MENU(QUORTableEditor::ID_LOCK_ALL, QUORTableEditor::OnLockAll)
    EVT_MENU(QUORTableEditor::ID_UNLOCK_ALL, QUORTableEditor::OnUnlockAll)
    EVT_MENU(QUORTableEditor::ID_ACCEPT_ALL, QUORTableEditor::OnAcceptAll)
wxEND_EVENT_TABLE()

QUORTableEditor::QUORTableEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, pos, size, wxBORDER_STATIC | wxWANTS_CHARS, wxDefaultValidator);
    Logger::log(Logger::MESSAGE, "QUORTableEditor::QUORTableEditor ctor START");
    m_backBuffer.Create(800, 400);
    m_bell = [] { wxBell(); };
    m_popup = [this](wxMenu& menu, const wxPoint& at) { PopupMenu(&menu, at); };
    CalcWidgetSize(size);
    setDefaults();
    updateLayout();
    setDimensions(0, 0);
}

QUORTableEditor::~QUORTableEditor() = default;

void QUORTableEditor::OnSingleCellChanged(int, int, double) {}

void QUORTableEditor::acceptChanges()
{
    m_model.acceptAllChanges();
}

void QUORTableEditor::CalcWidgetSize(const wxSize& size)
{
    if (size == wxDefaultSize) {
        m_cellFontSize = 16;
        m_labelFontSize = 11;
        m_textMargin = 16;
    } else {
        m_cellFontSize = static_cast<int>(size.x / 757.0 * 16.0);
        m_labelFontSize = static_cast<int>(m_cellFontSize * 0.6875);
        m_textMargin = static_cast<int>(m_cellFontSize / 3.0);
    }
    Logger::log(Logger::MESSAGE, "QUORTableEditor::CalcWidgetSize size.x=%i,m_cellFontSize=%i,m_labelFontSize=%i",
                size.x, m_cellFontSize, m_labelFontSize);
}

void QUORTableEditor::setDefaults()
{
    m_model.setDefaults();
    // A font of no points asserts: small windows still get readable text.
    m_cellFont = wxFont(wxFontInfo(std::max(1, m_cellFontSize)).Family(wxFONTFAMILY_SWISS));
    m_labelFont = wxFont(wxFontInfo(std::max(1, m_labelFontSize)).Family(wxFONTFAMILY_SWISS));
    m_editFont = wxFont(wxFontInfo(std::max(1, m_cellFontSize)).Family(wxFONTFAMILY_SWISS).Bold());
    m_textColour = *wxBLACK;
    m_selectionColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    m_headerTextColour = *wxBLACK;
    m_headerColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_editTextColour = *wxBLACK;
    m_modifiedTextColour = *wxRED;
    m_lockedColour = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    if (m_lockedColour.Alpha() != wxALPHA_OPAQUE) {
        // GTK themes give tooltips a translucent dark fill, under which the
        // black cell text could not be read: the classic tooltip yellow.
        m_lockedColour = wxColour(255, 255, 225);
    }
    m_gridColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    m_selectedTextColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_windowColour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    m_cursorColour = *wxBLACK;
}

void QUORTableEditor::updateLayout()
{
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0, unused = 0;
    GetTextExtent(m_model.sampleCellText(), &w1, &h1, nullptr, nullptr, &m_cellFont);
    GetTextExtent("99999", &w2, &unused, nullptr, nullptr, &m_labelFont);
    GetTextExtent("999 %", &unused, &h2, nullptr, nullptr, &m_labelFont);
    m_model.updateLayout(wxSize(w1, h1), w2, h2, m_textMargin);
    const wxSize size = m_model.getWidgetSize();
    SetInitialSize(size);
    SetMinSize(size);
    Logger::log(Logger::MESSAGE, "m_widgetSize.x = %i, m_widgetSize.y = %i", size.x, size.y);
}

bool QUORTableEditor::setDimensions(int rows, int cols)
{
    if (!m_model.setDimensions(rows, cols)) {
        Logger::log(Logger::ERROR, "QUORTableEditor::setDimensions() %i x %i is more than the grid holds",
                    rows, cols);
        return false;
    }
    updateLayout();
    Refresh(true);
    return true;
}

bool QUORTableEditor::setNumberFormat(int width, int precision)
{
    if (!m_model.setNumberFormat(width, precision)) {
        return false;
    }
    updateLayout();
    return true;
}

bool QUORTableEditor::setRowHeader(int index, int value)
{
    if (!m_model.setRowHeader(index, value)) {
        return false;
    }
    m_model.setRedrawAll();
    return true;
}

bool QUORTableEditor::setColHeader(int index, int value)
{
    if (!m_model.setColHeader(index, value)) {
        return false;
    }
    m_model.setRedrawAll();
    return true;
}

void QUORTableEditor::bell()
{
    if (m_bell) {
        m_bell();
    }
}

void QUORTableEditor::repaint()
{
    Refresh(true);
}

void QUORTableEditor::applyStep(TableGridModel::Outcome outcome)
{
    if (outcome == TableGridModel::Outcome::BELL) {
        bell();
    } else if (outcome == TableGridModel::Outcome::CHANGED) {
        Freeze();
        Thaw();
        Refresh(false);
    }
}

void QUORTableEditor::toggleLock()
{
    Freeze();
    m_model.toggleLock();
    Thaw();
    Refresh(false);
}

void QUORTableEditor::syncClientSize()
{
    m_model.setClientSize(GetClientSize());
}

bool QUORTableEditor::scrollToCell(int row, int col)
{
    syncClientSize();
    return m_model.scrollToCell(row, col);
}

void QUORTableEditor::setLiveValues(float rowAxisValue, float colAxisValue)
{
    m_model.setLiveValues(rowAxisValue, colAxisValue);
    Refresh(false);
}

void QUORTableEditor::hideLiveCursor()
{
    m_model.hideLiveCursor();
    Refresh(true);
}

// --- keys and mouse --------------------------------------------------------

void QUORTableEditor::OnKeyDown(wxKeyEvent& event)
{
    const int k = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const double rowStep = ctrl ? 10.0 : 1.0;
    const double colStep = ctrl ? 100.0 : 10.0;
    if (k == WXK_ESCAPE) {
        if (GetParent() != nullptr && GetParent()->GetParent() != nullptr) {
            GetParent()->GetParent()->SetFocus();
        }
    }
    double dr = 0.0, dc = 0.0;
    bool live = true;
    switch (k) {
    case WXK_NUMPAD_UP: dr = rowStep; break;
    case WXK_NUMPAD_DOWN: dr = -rowStep; break;
    case WXK_NUMPAD_LEFT: dc = -colStep; break;
    case WXK_NUMPAD_RIGHT: dc = colStep; break;
    case WXK_NUMPAD_HOME: dr = rowStep; dc = -colStep; break;
    case WXK_NUMPAD_PAGEUP: dr = rowStep; dc = colStep; break;
    case WXK_NUMPAD_END: dr = -rowStep; dc = -colStep; break;
    case WXK_NUMPAD_PAGEDOWN: dr = -rowStep; dc = colStep; break;
    default: live = false;
    }
    if (live) {
        setLiveValues(static_cast<float>(m_model.getLiveRowValue() + dr),
                      static_cast<float>(m_model.getLiveColValue() + dc));
    }

    const int oldRow = m_model.getCursorRow();
    const int oldCol = m_model.getCursorCol();
    int bits = 0;
    if (event.AltDown()) {
        bits |= TableKeyBindings::ALT;
    }
    if (ctrl) {
        bits |= TableKeyBindings::CTRL;
    }
    if (event.ShiftDown()) {
        bits |= TableKeyBindings::SHIFT;
    }
    if (event.MetaDown()) {
        bits |= TableKeyBindings::META;
    }
    const int action = m_model.keys().findKeyAction(k, bits);
    if (!(action >= TableKeyBindings::EXTEND_LEFT && action <= TableKeyBindings::EXTEND_DOWN) && !ctrl) {
        m_model.clearAnchor();
    }
    switch (action) {
    case TableKeyBindings::INC_SMALL: increaseBySmallStep(); return;
    case TableKeyBindings::INC_LARGE: increaseByLargeStep(); return;
    case TableKeyBindings::DEC_SMALL: decreaseBySmallStep(); return;
    case TableKeyBindings::DEC_LARGE: decreaseByLargeStep(); return;
    case TableKeyBindings::FIRST_CELL:
        Freeze();
        m_model.clearSelection();
        m_model.setCursor(0, 0);
        scrollToCell(0, 0);
        m_model.setRedrawAll();
        Thaw();
        repaint();
        return;
    case TableKeyBindings::LAST_CELL:
        Freeze();
        m_model.clearSelection();
        m_model.setCursor(m_model.getRows() - 1, m_model.getCols() - 1);
        scrollToCell(m_model.getRows() - 1, m_model.getCols() - 1);
        m_model.setRedrawAll();
        Thaw();
        repaint();
        return;
    case TableKeyBindings::TOGGLE_LOCK: toggleLock(); return;
    case TableKeyBindings::LOCK_ALL: wholeTable(&TableGridModel::lockAll); return;
    case TableKeyBindings::UNLOCK_ALL: wholeTable(&TableGridModel::unlockAll); return;
    case TableKeyBindings::INTERPOLATE: {
        const int r = oldRow;
        const int c = oldCol;
        if (m_model.hasSelection()) {
            m_model.interpolateSelection();
        } else if (r >= 1 && r <= m_model.getRows() - 2 && c >= 1 && c <= m_model.getCols() - 2
                   && !m_model.isCellLocked(r, c)) {
            m_model.interpolateCell(r, c);
        } else {
            bell();
        }
        m_model.clearSelection();
        m_model.setRedrawAll();
        repaint();
        return;
    }
    case TableKeyBindings::EDIT: editCell(wxString()); return;
    case TableKeyBindings::SELECT_ALL:
        if (m_model.isAllSelected()) {
            m_model.clearSelection();
        } else {
            m_model.selectAll();
        }
        m_model.setRedrawAll();
        repaint();
        return;
    case TableKeyBindings::UNDO: undoAction(); return;
    case TableKeyBindings::UNDO_ALL: wholeTable(&TableGridModel::undoAll); return;
    default:
        break;
    }
    if (action >= TableKeyBindings::LEFT && action <= TableKeyBindings::EXTEND_DOWN) {
        moveCursor(action, oldRow, oldCol);
        return;
    }

    wxString text;
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9) {
        text = wxString::Format("%d", k - WXK_NUMPAD0);
    } else if (k == WXK_NUMPAD_DECIMAL) {
        text = ".";
    } else if ((k >= '0' && k <= '9') || k == '.') {
        text = wxString(static_cast<wxChar>(k));
    }
    if (!text.empty()) {
        editCell(text);
    } else {
        event.Skip();
    }
}

void QUORTableEditor::moveCursor(int action, int oldRow, int oldCol)
{
    const int dir = (action - TableKeyBindings::LEFT) % 4; // left, right, up, down
    const int kind = (action - TableKeyBindings::LEFT) / 4; // move, copy, extend
    const int dRow = dir == 2 ? -1 : dir == 3 ? 1 : 0;
    const int dCol = dir == 0 ? -1 : dir == 1 ? 1 : 0;
    const int row = oldRow + dRow;
    const int col = oldCol + dCol;
    if (!m_model.isCell(oldRow, oldCol) || !m_model.isCell(row, col)) {
        return;
    }
    Freeze();
    const bool hadSelection = m_model.hasSelection();
    m_model.clearSelection();
    m_model.markOldCursorCell(oldRow, oldCol);
    m_model.setCursor(row, col);
    m_model.markCellDirty(row, col);
    if (kind == 1) {
        if (m_model.isCellLocked(row, col)) {
            bell();
        } else {
            m_model.setCell(row, col, m_model.getCell(oldRow, oldCol));
        }
    } else if (kind == 2) {
        if (!m_model.isCell(m_model.getAnchorRow(), m_model.getAnchorCol())) {
            m_model.setAnchor(oldRow, oldCol);
        }
        m_model.selectRange(m_model.getAnchorRow(), m_model.getAnchorCol(), row, col);
    }
    if (m_model.isCell(row + dRow, col + dCol)) {
        scrollToCell(row + dRow, col + dCol);
    } else {
        scrollToCell(row, col);
    }
    if (hadSelection) {
        // The cells the move deselected.
        m_model.setRedrawAll();
    }
    Thaw();
    repaint();
}

void QUORTableEditor::undoAction()
{
    if (m_model.hasSelection()) {
        m_model.undoSelection();
        m_model.clearSelection();
        m_model.setRedrawAll();
        repaint();
        return;
    }
    const int r = m_model.getCursorRow();
    const int c = m_model.getCursorCol();
    if (r >= 0 && c >= 0 && m_model.isCellModified(r, c)) {
        m_model.undoCell(r, c);
        m_model.markCellDirty(r, c);
        repaint();
    }
}

void QUORTableEditor::OnLeftDown(wxMouseEvent& event)
{
    if (FindFocus() != this) {
        SetFocus();
    }
    const wxPoint p = event.GetPosition();
    int row = 0, col = 0;
    if (m_model.isInCorner(p)) {
        // nothing
    } else if (m_model.findRowHeaderAt(p, &row)) {
        m_model.clearAnchor();
        m_model.clearSelection();
        m_model.selectRow(row);
        m_model.setRedrawAll();
        repaint();
    } else if (m_model.findColHeaderAt(p, &col)) {
        m_model.clearAnchor();
        m_model.clearSelection();
        m_model.selectCol(col);
        m_model.setRedrawAll();
        repaint();
    } else if (m_model.findCellAt(p, &row, &col)) {
        m_model.markOldCursorCell(m_model.getCursorRow(), m_model.getCursorCol());
        const bool hadSelection = m_model.hasSelection();
        m_model.clearSelection();
        m_model.setCursor(row, col);
        if (event.ControlDown() && m_model.isCell(m_model.getAnchorRow(), m_model.getAnchorCol())) {
            m_model.selectRange(m_model.getAnchorRow(), m_model.getAnchorCol(), row, col);
        } else {
            m_model.setAnchor(row, col);
        }
        scrollToCell(row, col);
        m_model.markCellDirty(row, col);
        if (hadSelection) {
            m_model.setRedrawAll();
        }
        repaint();
    }
    event.Skip();
}

void QUORTableEditor::OnLeftDClick(wxMouseEvent& event)
{
    if (moveCursorToClick(event.GetPosition())) {
        editCell(wxString());
    }
    event.Skip();
}

void QUORTableEditor::editCell(const wxString& initialText)
{
    const int row = m_model.getCursorRow();
    const int col = m_model.getCursorCol();
    if (!m_model.isCell(row, col)) {
        return;
    }
    if (m_model.isCellLocked(row, col)) {
        bell();
        SetFocus();
        return;
    }
    const float value = m_model.getCell(row, col);
    wxRect rect = m_model.getCellRect(row, col);
    rect.SetPosition(ClientToScreen(rect.GetPosition()));
    wxWindow* parent = wxGetActiveWindow();
    if (parent == nullptr) {
        parent = wxGetTopLevelParent(this);
    }
    {
        QUORCellEditorDialog dialog(parent, value, m_model.getMin(), m_model.getMax(), rect, m_editFont,
                                    m_editTextColour, m_model.getCellFormat(), initialText);
        if (dialog.ShowModal() == wxID_OK) {
            // The cell takes the value its store will hold (the nearest it
            // can), and its owner is told that one.
            if (dialog.isValueValid() && m_model.setCell(row, col, dialog.getValue())) {
                repaint();
                if (m_model.isCellModified(row, col)) {
                    OnSingleCellChanged(row, col, static_cast<double>(m_model.getCell(row, col)));
                }
            } else {
                wxMessageBox("Value is incorrect or out of range", "Error", wxOK | wxICON_ERROR, nullptr);
            }
        }
    }
    SetFocus();
}

// --- right-click menu -------------------------------------------------------

wxMenu* QUORTableEditor::buildPopupMenu()
{
    const int row = m_model.getCursorRow();
    const int col = m_model.getCursorCol();
    const bool locked = m_model.isCellLocked(row, col);
    const TableKeyBindings& keys = m_model.keys();
    const wxString large = m_model.formatValue(m_model.getLargeStep());
    const wxString small = m_model.formatValue(m_model.getSmallStep());
    auto* menu = new wxMenu;
    if (!locked) {
        menu->Append(ID_INC_LARGE, "Inc Value by " + large + "\t" + keys.getKeyText(TableKeyBindings::INC_LARGE));
        menu->Append(ID_DEC_LARGE, "Dec Value by " + large + "\t" + keys.getKeyText(TableKeyBindings::DEC_LARGE));
        menu->Append(ID_INC_SMALL, "Inc Value by " + small + "\t" + keys.getKeyText(TableKeyBindings::INC_SMALL));
        menu->Append(ID_DEC_SMALL, "Dec Value by " + small + "\t" + keys.getKeyText(TableKeyBindings::DEC_SMALL));
        menu->AppendSeparator();
    }
    const wxString lockKey = keys.getKeyText(TableKeyBindings::TOGGLE_LOCK);
    if (m_model.hasSelection()) {
        menu->Append(ID_LOCK, "Lock Selected Cells\t" + lockKey);
    } else if (locked) {
        menu->Append(ID_UNLOCK, "Unlock Cell\t" + lockKey);
    } else {
        menu->Append(ID_LOCK, "Lock Cell\t" + lockKey);
    }
    menu->Append(ID_LOCK_ALL, "Lock All Cells\t" + keys.getKeyText(TableKeyBindings::LOCK_ALL));
    menu->Append(ID_UNLOCK_ALL, "Unlock All Cells\t" + keys.getKeyText(TableKeyBindings::UNLOCK_ALL));
    menu->AppendSeparator();
    if (!locked && m_model.isCellModified(row, col)) {
        menu->Append(ID_UNDO_CELL, "Undo Cell Modification\t" + keys.getKeyText(TableKeyBindings::UNDO));
    }
    menu->Append(ID_UNDO_ALL, "Undo All Modifications\t" + keys.getKeyText(TableKeyBindings::UNDO_ALL));
    menu->AppendSeparator();
    menu->Append(ID_ACCEPT_ALL, "Accept All Changes");
    return menu;
}

void QUORTableEditor::OnRightDown(wxMouseEvent& event)
{
    if (FindFocus() != this) {
        SetFocus();
    }
    if (moveCursorToClick(event.GetPosition())) {
        wxMenu* menu = buildPopupMenu();
        if (m_popup) {
            m_popup(*menu, event.GetPosition());
        }
        delete menu;
    }
    event.Skip();
}

void QUORTableEditor::OnUndoCell(wxCommandEvent&)
{
    undoAction();
}

bool QUORTableEditor::moveCursorToClick(const wxPoint& at)
{
    m_model.clearAnchor();
    int row = 0, col = 0;
    if (!m_model.findCellAt(at, &row, &col)) {
        return false;
    }
    m_model.markOldCursorCell(m_model.getCursorRow(), m_model.getCursorCol());
    m_model.setCursor(row, col);
    scrollToCell(row, col);
    m_model.markCellDirty(row, col);
    repaint();
    return true;
}

void QUORTableEditor::wholeTable(void (TableGridModel::*change)())
{
    m_model.clearSelection();
    (m_model.*change)();
    m_model.setRedrawAll();
    repaint();
}

void QUORTableEditor::OnUndoAll(wxCommandEvent&)
{
    wholeTable(&TableGridModel::undoAll);
}

void QUORTableEditor::OnLockAll(wxCommandEvent&)
{
    wholeTable(&TableGridModel::lockAll);
}

void QUORTableEditor::OnUnlockAll(wxCommandEvent&)
{
    wholeTable(&TableGridModel::unlockAll);
}

void QUORTableEditor::OnAcceptAll(wxCommandEvent&)
{
    acceptChanges();
    m_model.clearSelection();
    m_model.setRedrawAll();
    repaint();
}

// --- painting ---------------------------------------------------------------

void QUORTableEditor::OnErase(wxEraseEvent&) {}

void QUORTableEditor::OnPaint(wxPaintEvent&)
{
    const wxSize size = GetClientSize();
    const int w = std::max(1, size.x);
    const int h = std::max(1, size.y);
    if (!m_backBuffer.IsOk() || m_backBuffer.GetWidth() != w || m_backBuffer.GetHeight() != h) {
        m_backBuffer.Create(w, h);
        m_model.setRedrawAll();
    }
    {
        wxMemoryDC memory(m_backBuffer);
        paintTo(memory);
        memory.SelectObject(wxNullBitmap);
    }
    wxPaintDC dc(this);
    dc.DrawBitmap(m_backBuffer, 0, 0);
}

void QUORTableEditor::paintTo(wxDC& dc)
{
    m_lastPainted = 0;
    const bool all = m_model.redrawAll();
    const bool queued = m_model.redrawCells() || m_model.redrawLiveCursor();
    if (!all && !queued) {
        return;
    }
    const int rows = m_model.getRows();
    const int cols = m_model.getCols();
    TableGridModel::CellList cells;
    if (all) {
        const wxSize size = dc.GetSize();
        dc.SetBrush(wxBrush(m_windowColour));
        dc.SetPen(wxPen(m_windowColour));
        dc.DrawRectangle(0, 0, size.x, size.y);
        m_model.clearPaintLists();
        // Cells beyond the image would only be clipped away.
        const int lastRow = std::min(rows, m_model.getFirstRow() + size.y / std::max(1, m_model.getCellHeight()) + 1);
        const int lastCol = std::min(cols, m_model.getFirstCol() + size.x / std::max(1, m_model.getCellWidth()) + 1);
        for (int r = m_model.getFirstRow(); r < lastRow; ++r) {
            for (int c = m_model.getFirstCol(); c < lastCol; ++c) {
                cells.push_back({r, c});
            }
        }
    } else {
        for (const TableGridModel::Cell& cell : m_model.queuedCells()) {
            if (cellView(dc).Intersects(m_model.getCellRect(cell.row, cell.col))) {
                cells.push_back(cell);
            }
        }
    }
    {
        // Cells scrolled out of view lie under the labels.
        wxDCClipper clip(dc, cellView(dc));
        for (const TableGridModel::Cell& cell : cells) {
            paintCellFill(dc, cell);
        }
        paintGridLines(dc);
        if (m_model.isLiveCursorShown() && m_model.canShowLiveCursor()) {
            paintLiveCursor(dc);
        }
    }
    if (all) {
        m_model.updateLiveAxisEdges();
        paintLabelStrips(dc);
        const wxRect image(dc.GetSize());
        for (int c = m_model.getFirstCol(); c < cols && m_model.getColHeaderRect(c).x < image.width; ++c) {
            paintColHeader(dc, c);
        }
        for (int r = m_model.getFirstRow(); r < rows && m_model.getRowHeaderRect(r).y < image.height; ++r) {
            paintRowHeader(dc, r);
        }
    }
    if (queued) {
        paintLabelStrips(dc);
        for (const std::vector<int>* list : {&m_model.liveColHeaders(), &m_model.oldLiveColHeaders()}) {
            for (int c : *list) {
                paintColHeader(dc, c);
            }
        }
        for (const std::vector<int>* list : {&m_model.liveRowHeaders(), &m_model.oldLiveRowHeaders()}) {
            for (int r : *list) {
                paintRowHeader(dc, r);
            }
        }
    }
    {
        wxDCClipper clip(dc, cellView(dc));
        for (const TableGridModel::Cell& cell : cells) {
            paintCellText(dc, cell);
        }
    }
    m_lastPainted = static_cast<int>(cells.size());
    m_model.paintDone();
}

void QUORTableEditor::paintCellFill(wxDC& dc, const TableGridModel::Cell& cell)
{
    const wxRect r = m_model.getCellRect(cell.row, cell.col);
    wxColour colour;
    if (m_model.isCellSelected(cell.row, cell.col)) {
        colour = m_selectionColour;
    } else if (m_model.isCellLocked(cell.row, cell.col)) {
        colour = m_lockedColour;
    } else {
        colour = m_model.getValueColour(cell.row, cell.col);
    }
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(r);
}

void QUORTableEditor::paintCellText(wxDC& dc, const TableGridModel::Cell& cell)
{
    const int row = cell.row;
    const int col = cell.col;
    const wxRect r = m_model.getCellRect(row, col);
    dc.SetFont(m_cellFont);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (m_model.isCellModified(row, col) || m_model.isCellUnsent(row, col)) {
        dc.SetTextForeground(m_modifiedTextColour);
    } else if (m_model.isCellSelected(row, col)) {
        dc.SetTextForeground(m_selectedTextColour);
    } else {
        dc.SetTextForeground(m_textColour);
    }
    const wxString text = m_model.formatValue(m_model.getCell(row, col));
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
    if (row == m_model.getCursorRow() && col == m_model.getCursorCol()) {
        const wxPen old = dc.GetPen();
        dc.SetPen(wxPen(m_cursorColour));
        dc.DrawRectangle(r.x, r.y, r.width - 1, r.height - 1);
        dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 3, r.height - 3);
        dc.SetPen(old);
    }
}

void QUORTableEditor::paintLabelStrips(wxDC& dc)
{
    const wxRect a = m_model.getCellArea();
    dc.SetFont(m_labelFont);
    dc.SetBrush(wxBrush(m_headerColour));
    dc.SetPen(wxPen(m_headerColour));
    dc.DrawRectangle(0, a.y + a.height, a.x + a.width + 4, 5);
    dc.DrawRectangle(a.x + a.width, 0, 5, a.y + a.height + 4);
    dc.DrawRectangle(0, 0, m_model.getHeaderWidth(), m_model.getHeaderHeight());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_headerTextColour);
}

wxRect QUORTableEditor::cellView(const wxDC& dc) const
{
    const wxSize image = dc.GetSize();
    const int left = m_model.getHeaderWidth();
    const int top = m_model.getHeaderHeight();
    return wxRect(left, top, std::max(0, image.x - left), std::max(0, image.y - top));
}

void QUORTableEditor::paintColHeader(wxDC& dc, int col)
{
    // A label scrolled out of view stays off the corner and its
    // neighbours.
    const wxRect view = cellView(dc);
    const wxRect label = m_model.getColHeaderRect(col);
    wxDCClipper clip(dc, label.Intersect(wxRect(view.x, 0, view.width, view.y)));
    paintLabel(dc, label, m_model.getColHeader(col));
}

void QUORTableEditor::paintRowHeader(wxDC& dc, int row)
{
    const wxRect view = cellView(dc);
    const wxRect label = m_model.getRowHeaderRect(row);
    wxDCClipper clip(dc, label.Intersect(wxRect(0, view.y, view.x, view.height)));
    paintLabel(dc, label, m_model.getRowHeader(row));
}

void QUORTableEditor::paintLabel(wxDC& dc, const wxRect& r, int label)
{
    dc.DrawRectangle(r);
    paintHeaderFrame(dc, r);
    const wxString text = wxString::Format("%d", label);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
}

void QUORTableEditor::paintHeaderFrame(wxDC& dc, const wxRect& rect)
{
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const wxPen old = dc.GetPen();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(x, y, x + w, y);
    dc.DrawLine(x, y, x, y + h);
    dc.DrawLine(x + w - 1, y + h - 1, x + w - 1, y);
    dc.DrawLine(x + w - 1, y + h - 1, x, y + h - 1);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(x + 1, y + 1, x + w - 1, y + 1);
    dc.DrawLine(x + 1, y + 1, x + 1, y + h - 1);
    dc.SetPen(old);
}

void QUORTableEditor::paintGridLines(wxDC& dc)
{
    const int rows = m_model.getRows();
    const int cols = m_model.getCols();
    if (rows <= 0 || cols <= 0) {
        return;
    }
    dc.SetPen(wxPen(m_gridColour));
    const wxRect r0 = m_model.getCellRect(0, 0);
    const wxRect r1 = m_model.getCellRect(rows - 1, cols - 1);
    // Only what falls on the image: a large table reaches far beyond it.
    const wxSize image = dc.GetSize();
    const int right = std::min(r1.x + r1.width, image.x + 1);
    const int bottom = std::min(r1.y + r1.height - 1, image.y + 1);
    for (int i = m_model.getFirstRow() + 1; i <= rows; ++i) {
        const int y = r0.y + i * m_model.getCellHeight() - 1;
        if (y >= image.y) {
            break;
        }
        dc.DrawLine(r0.x, y, right, y);
    }
    for (int i = m_model.getFirstCol() + 1; i <= cols; ++i) {
        const int x = r0.x + i * m_model.getCellWidth() - 1;
        if (x >= image.x) {
            break;
        }
        dc.DrawLine(x, r0.y, x, bottom);
    }
}

void QUORTableEditor::paintLiveCursor(wxDC& dc)
{
    // Drawn opaque: the inverted alpha of an opaque cell colour is 0.
    const wxColour c = m_model.getLiveCursorColour();
    const wxColour colour(c.Red(), c.Green(), c.Blue());
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    const int r = static_cast<int>(m_model.getLiveCursorRadius());
    const wxPoint p = m_model.getLiveCursorPos();
    dc.DrawEllipse(p.x - r, p.y - r, 2 * r, 2 * r);
}
