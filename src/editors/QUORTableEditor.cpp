/*
 * Turns keys, mouse clicks and menu commands into changes of the table's cells. The handlers work
 * on the cursor, anchor and selection kept in cells(), mark what has to be redrawn in queue() and
 * then ask for a repaint. Keys and menu entries for the same command end in the same functions. A
 * typed value takes a longer path: editCell runs the modal dialog, stores the result and reports
 * it through OnSingleCellChanged.
 */
#include "editors/QUORTableEditor.h"

#include "editors/QUORCellEditorDialog.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(QUORTableEditor, TableGridView)
    EVT_KEY_DOWN(QUORTableEditor::OnKeyDown)
    EVT_LEFT_DOWN(QUORTableEditor::OnLeftDown)
    EVT_LEFT_DCLICK(QUORTableEditor::OnLeftDClick)
    EVT_RIGHT_DOWN(QUORTableEditor::OnRightDown)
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

// Every key reaches the grid, Tab and Enter too.
QUORTableEditor::QUORTableEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : TableGridView(parent, pos, size, wxBORDER_STATIC | wxWANTS_CHARS)
{
    // The default hooks ring the real bell and show the real menu; setBell and setPopupHook
    // replace them.
    m_bell = [] { wxBell(); };
    m_popup = [this](wxMenu& menu, const wxPoint& at) { PopupMenu(&menu, at); };
}

QUORTableEditor::~QUORTableEditor() = default;

// Does nothing by itself; a derived class overrides it to hear of values entered in the dialog.
// Steps, copies, interpolation and undo do not raise it.
void QUORTableEditor::OnSingleCellChanged(int, int, double) {}

// Deals with the values alone: OnAcceptAll clears the selection and repaints afterwards, so an
// override need not.
void QUORTableEditor::acceptChanges()
{
    cells().acceptAllChanges();
}

void QUORTableEditor::bell()
{
    // An empty std::function throws when called, so a cleared hook has to mean silence.
    if (m_bell) {
        m_bell();
    }
}

void QUORTableEditor::repaint()
{
    Refresh(true);
}

// Common end of the four step methods, which hand over what TableCells made of the step. An
// outcome other than BELL or CHANGED leaves the display as it is.
void QUORTableEditor::applyStep(TableCells::Outcome outcome)
{
    if (outcome == TableCells::Outcome::BELL) {
        bell();
    } else if (outcome == TableCells::Outcome::CHANGED) {
        Freeze();
        Thaw();
        Refresh(false);
    }
}

// The menu's Lock and Unlock entries both end here: the direction is decided in TableCells, not by
// the entry chosen.
void QUORTableEditor::toggleLock()
{
    Freeze();
    cells().toggleLock();
    Thaw();
    Refresh(false);
}

// Handles a key in stages: Escape moves the focus, number-pad arrows move the live mark, then the
// key table is asked for an action, and last a digit or point opens the value dialog. The first
// two stages do not return, so their keys still go through the later ones.
void QUORTableEditor::OnKeyDown(wxKeyEvent& event)
{
    const int k = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    // Ctrl makes the live mark move ten times as far: 10 instead of 1 along the rows, 100 instead
    // of 10 along the columns.
    const double rowStep = ctrl ? 10.0 : 1.0;
    const double colStep = ctrl ? 100.0 : 10.0;
    if (k == WXK_ESCAPE) {
        if (GetParent() != nullptr && GetParent()->GetParent() != nullptr) {
            GetParent()->GetParent()->SetFocus();
        }
    }
    double dr = 0.0, dc = 0.0;
    bool live = true;
    // These are the codes the number pad sends as navigation keys; its digits have other codes and
    // are handled at the end. The corner keys move both ways at once: Home with Ctrl gives dr = 10
    // and dc = -100.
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
        setLiveValues(static_cast<float>(model().mark().getLiveRowValue() + dr),
                      static_cast<float>(model().mark().getLiveColValue() + dc));
    }

    // Read before an action runs, because moveCursor needs the cell the cursor left as well as the
    // one it reaches.
    const int oldRow = cells().getCursorRow();
    const int oldCol = cells().getCursorCol();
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
    const int action = m_keys.findKeyAction(k, bits);
    // The anchor is the fixed end of a range, so only extending keys and keys with Ctrl keep it.
    // Pressing Ctrl itself arrives here as a key too; dropping the anchor then would leave a
    // following Ctrl+click nothing to extend from.
    if (!(action >= TableKeyBindings::EXTEND_LEFT && action <= TableKeyBindings::EXTEND_DOWN) && !ctrl) {
        cells().clearAnchor();
    }
    switch (action) {
    case TableKeyBindings::INC_SMALL: increaseBySmallStep(); return;
    case TableKeyBindings::INC_LARGE: increaseByLargeStep(); return;
    case TableKeyBindings::DEC_SMALL: decreaseBySmallStep(); return;
    case TableKeyBindings::DEC_LARGE: decreaseByLargeStep(); return;
    case TableKeyBindings::FIRST_CELL:
        // Frozen until the cursor, the selection and the scroll position agree, so that no state
        // in between is shown.
        Freeze();
        cells().clearSelection();
        cells().setCursor(0, 0);
        scrollToCell(0, 0);
        queue().setRedrawAll();
        Thaw();
        repaint();
        return;
    case TableKeyBindings::LAST_CELL:
        Freeze();
        cells().clearSelection();
        cells().setCursor(cells().getRows() - 1, cells().getCols() - 1);
        scrollToCell(cells().getRows() - 1, cells().getCols() - 1);
        queue().setRedrawAll();
        Thaw();
        repaint();
        return;
    case TableKeyBindings::TOGGLE_LOCK: toggleLock(); return;
    case TableKeyBindings::LOCK_ALL: wholeTable(&TableCells::lockAll); return;
    case TableKeyBindings::UNLOCK_ALL: wholeTable(&TableCells::unlockAll); return;
    case TableKeyBindings::INTERPOLATE: {
        const int r = oldRow;
        const int c = oldCol;
        // A selection is interpolated as a whole. Without one the cursor cell must be unlocked and
        // have neighbours on each side: in a table of 4 rows only rows 1 and 2 qualify. Otherwise
        // the bell rings.
        if (cells().hasSelection()) {
            cells().interpolateSelection();
        } else if (r >= 1 && r <= cells().getRows() - 2 && c >= 1 && c <= cells().getCols() - 2
                   && !cells().isCellLocked(r, c)) {
            cells().interpolateCell(r, c);
        } else {
            bell();
        }
        cells().clearSelection();
        queue().setRedrawAll();
        repaint();
        return;
    }
    case TableKeyBindings::EDIT: editCell(wxString()); return;
    case TableKeyBindings::SELECT_ALL:
        // The same key selects the whole table and, pressed again, deselects it.
        if (cells().isAllSelected()) {
            cells().clearSelection();
        } else {
            cells().selectAll();
        }
        queue().setRedrawAll();
        repaint();
        return;
    case TableKeyBindings::UNDO: undoAction(); return;
    case TableKeyBindings::UNDO_ALL: wholeTable(&TableCells::undoAll); return;
    default:
        break;
    }
    // This range test and the arithmetic in moveCursor rely on the move, copy and extend actions
    // being consecutive in TableKeyBindings.
    if (action >= TableKeyBindings::LEFT && action <= TableKeyBindings::EXTEND_DOWN) {
        moveCursor(action, oldRow, oldCol);
        return;
    }

    wxString text;
    // Reached only by keys without an action in the key table, so a digit bound there does not
    // open the dialog. The character typed becomes the start of the new value.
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
        // The remaining keys go on to the toolkit, Escape and the number-pad arrows included when
        // the key table has no action for them.
        event.Skip();
    }
}

void QUORTableEditor::moveCursor(int action, int oldRow, int oldCol)
{
    // The offset from LEFT holds both answers: offset 9 gives 9 % 4 = 1, to the right, and 9 / 4 =
    // 2, extend. Reordering the actions in TableKeyBindings would break this.
    const int dir = (action - TableKeyBindings::LEFT) % 4; // left, right, up, down
    const int kind = (action - TableKeyBindings::LEFT) / 4; // move, copy, extend
    const int dRow = dir == 2 ? -1 : dir == 3 ? 1 : 0;
    const int dCol = dir == 0 ? -1 : dir == 1 ? 1 : 0;
    const int row = oldRow + dRow;
    const int col = oldCol + dCol;
    // At the table's edge, or without a valid cursor, the key does nothing: the selection stays
    // and no bell rings.
    if (!cells().isCell(oldRow, oldCol) || !cells().isCell(row, col)) {
        return;
    }
    Freeze();
    const bool hadSelection = cells().hasSelection();
    cells().clearSelection();
    queue().markOldCursorCell(oldRow, oldCol);
    cells().setCursor(row, col);
    queue().markCellDirty(row, col);
    // Copying carries the value of the cell just left into the one reached. A locked target keeps
    // its value and rings the bell, but the cursor has moved onto it all the same.
    if (kind == 1) {
        if (cells().isCellLocked(row, col)) {
            bell();
        } else {
            cells().setCell(row, col, cells().getCell(oldRow, oldCol));
        }
    } else if (kind == 2) {
        // The first extending move fixes the anchor at the starting cell and later ones keep it.
        // Two steps right from (2, 2) select first (2, 2) to (2, 3), then (2, 2) to (2, 4); a step
        // back shrinks the range again.
        if (!cells().isCell(cells().getAnchorRow(), cells().getAnchorCol())) {
            cells().setAnchor(oldRow, oldCol);
        }
        cells().selectRange(cells().getAnchorRow(), cells().getAnchorCol(), row, col);
    }
    // Scrolls one cell ahead in the direction of travel, so the next cell is already in view; at
    // the edge it scrolls to the cursor cell itself.
    if (cells().isCell(row + dRow, col + dCol)) {
        scrollToCell(row + dRow, col + dCol);
    } else {
        scrollToCell(row, col);
    }
    if (hadSelection) {
        // The cells the move deselected.
        queue().setRedrawAll();
    }
    Thaw();
    repaint();
}

// A selection takes precedence over the cursor cell: it is undone as a whole and then dropped.
// Without one, only a modified cursor cell is undone.
void QUORTableEditor::undoAction()
{
    if (cells().hasSelection()) {
        cells().undoSelection();
        cells().clearSelection();
        queue().setRedrawAll();
        repaint();
        return;
    }
    const int r = cells().getCursorRow();
    const int c = cells().getCursorCol();
    if (r >= 0 && c >= 0 && cells().isCellModified(r, c)) {
        cells().undoCell(r, c);
        queue().markCellDirty(r, c);
        repaint();
    }
}

// Tests the corner, the row headers, the column headers and then the cells. A header click selects
// its row or column and leaves the cursor where it was; a cell click moves the cursor.
void QUORTableEditor::OnLeftDown(wxMouseEvent& event)
{
    if (FindFocus() != this) {
        SetFocus();
    }
    const wxPoint p = event.GetPosition();
    int row = 0, col = 0;
    if (geometry().isInCorner(p)) {
        // nothing
    } else if (geometry().findRowHeaderAt(p, &row)) {
        cells().clearAnchor();
        cells().clearSelection();
        cells().selectRow(row);
        queue().setRedrawAll();
        repaint();
    } else if (geometry().findColHeaderAt(p, &col)) {
        cells().clearAnchor();
        cells().clearSelection();
        cells().selectCol(col);
        queue().setRedrawAll();
        repaint();
    } else if (geometry().findCellAt(p, &row, &col)) {
        // Marked before setCursor, which overwrites the position; otherwise the old cell would
        // keep its cursor drawing.
        queue().markOldCursorCell(cells().getCursorRow(), cells().getCursorCol());
        const bool hadSelection = cells().hasSelection();
        cells().clearSelection();
        cells().setCursor(row, col);
        // Ctrl+click spans from the anchor to the clicked cell and leaves the anchor alone, so
        // another Ctrl+click spans from the same start. Any other cell click sets a new anchor.
        if (event.ControlDown() && cells().isCell(cells().getAnchorRow(), cells().getAnchorCol())) {
            cells().selectRange(cells().getAnchorRow(), cells().getAnchorCol(), row, col);
        } else {
            cells().setAnchor(row, col);
        }
        scrollToCell(row, col);
        queue().markCellDirty(row, col);
        // Marking the two cursor cells is not enough here: cells of the former selection can lie
        // anywhere in the table.
        if (hadSelection) {
            queue().setRedrawAll();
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
    const int row = cells().getCursorRow();
    const int col = cells().getCursorCol();
    if (!cells().isCell(row, col)) {
        return;
    }
    // Refused before the dialog opens, so nobody types a value the cell cannot take.
    if (cells().isCellLocked(row, col)) {
        bell();
        SetFocus();
        return;
    }
    const float value = cells().getCell(row, col);
    wxRect rect = geometry().getCellRect(row, col);
    // The geometry counts from the grid's client area, while the dialog places itself in screen
    // coordinates.
    rect.SetPosition(ClientToScreen(rect.GetPosition()));
    // The grid's own window, whichever is active: the box belongs to it.
    wxWindow* parent = wxGetTopLevelParent(this);
    {
        QUORCellEditorDialog dialog(parent, value, cells().getMin(), cells().getMax(), rect, getEditFont(),
                                    m_editTextColour, cells().getCellFormat(), initialText);
        // Cancel ends without a message. After OK, text the dialog refused and a value setCell
        // refuses lead to the same error box.
        if (dialog.ShowModal() == wxID_OK) {
            // The cell takes the value its store will hold (the nearest it
            // can), and its owner is told that one.
            if (dialog.isValueValid() && cells().setCell(row, col, dialog.getValue())) {
                repaint();
                if (cells().isCellModified(row, col)) {
                    OnSingleCellChanged(row, col, static_cast<double>(cells().getCell(row, col)));
                }
            } else {
                wxMessageBox("Value is incorrect or out of range", "Error", wxOK | wxICON_ERROR, nullptr);
            }
        }
    }
    // The modal dialog took the focus; the grid needs it back for the next key.
    SetFocus();
}

// Expects the cursor on a cell, as OnRightDown ensures by building the menu only after a hit. The
// step sizes are printed in the cell format, and the text after each tab is shown as the shortcut.
wxMenu* QUORTableEditor::buildPopupMenu()
{
    const int row = cells().getCursorRow();
    const int col = cells().getCursorCol();
    const bool locked = cells().isCellLocked(row, col);
    const TableKeyBindings& keys = m_keys;
    const wxString large = cells().formatValue(cells().getLargeStep());
    const wxString small = cells().formatValue(cells().getSmallStep());
    auto* menu = new wxMenu;
    if (!locked) {
        menu->Append(ID_INC_LARGE, "Inc Value by " + large + "\t" + keys.getKeyText(TableKeyBindings::INC_LARGE));
        menu->Append(ID_DEC_LARGE, "Dec Value by " + large + "\t" + keys.getKeyText(TableKeyBindings::DEC_LARGE));
        menu->Append(ID_INC_SMALL, "Inc Value by " + small + "\t" + keys.getKeyText(TableKeyBindings::INC_SMALL));
        menu->Append(ID_DEC_SMALL, "Dec Value by " + small + "\t" + keys.getKeyText(TableKeyBindings::DEC_SMALL));
        menu->AppendSeparator();
    }
    const wxString lockKey = keys.getKeyText(TableKeyBindings::TOGGLE_LOCK);
    // With a selection the entry speaks of the selected cells, whatever the state of the cursor
    // cell; without one it names what the toggle does to that cell.
    if (cells().hasSelection()) {
        menu->Append(ID_LOCK, "Lock Selected Cells\t" + lockKey);
    } else if (locked) {
        menu->Append(ID_UNLOCK, "Unlock Cell\t" + lockKey);
    } else {
        menu->Append(ID_LOCK, "Lock Cell\t" + lockKey);
    }
    menu->Append(ID_LOCK_ALL, "Lock All Cells\t" + keys.getKeyText(TableKeyBindings::LOCK_ALL));
    menu->Append(ID_UNLOCK_ALL, "Unlock All Cells\t" + keys.getKeyText(TableKeyBindings::UNLOCK_ALL));
    menu->AppendSeparator();
    if (!locked && cells().isCellModified(row, col)) {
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
        // PopupMenu returns only when the menu has closed, so the menu can be deleted right after.
        // A replacement hook must not keep the reference.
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
    // Shares the undo key's path: with a selection present, this entry undoes the selection and
    // not just the clicked cell.
    undoAction();
}

// Used by the double click and the right click. The anchor goes even when no cell is hit, but the
// selection stays, so the right-click menu can act on it.
bool QUORTableEditor::moveCursorToClick(const wxPoint& at)
{
    cells().clearAnchor();
    int row = 0, col = 0;
    if (!geometry().findCellAt(at, &row, &col)) {
        return false;
    }
    queue().markOldCursorCell(cells().getCursorRow(), cells().getCursorCol());
    cells().setCursor(row, col);
    scrollToCell(row, col);
    queue().markCellDirty(row, col);
    repaint();
    return true;
}

// Takes a TableCells method without arguments, which lets undo all, lock all and unlock all share
// one sequence. The full redraw is needed because any cell may have changed.
void QUORTableEditor::wholeTable(void (TableCells::*change)())
{
    cells().clearSelection();
    (cells().*change)();
    queue().setRedrawAll();
    repaint();
}

void QUORTableEditor::OnUndoAll(wxCommandEvent&)
{
    wholeTable(&TableCells::undoAll);
}

void QUORTableEditor::OnLockAll(wxCommandEvent&)
{
    wholeTable(&TableCells::lockAll);
}

void QUORTableEditor::OnUnlockAll(wxCommandEvent&)
{
    wholeTable(&TableCells::unlockAll);
}

void QUORTableEditor::OnAcceptAll(wxCommandEvent&)
{
    // Does not go through wholeTable: acceptChanges is virtual, and calling TableCells directly
    // would bypass an override that also stores the table.
    acceptChanges();
    cells().clearSelection();
    queue().setRedrawAll();
    repaint();
}
