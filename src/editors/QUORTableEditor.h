#pragma once

#include "editors/TableGridView.h"
#include "editors/TableKeyBindings.h"

#include <functional>

class wxMenu;

// The table grid the tuner edits: the view driven by the keys of its key
// table and the mouse, a cell edited through QUORCellEditorDialog, and a
// right-click menu. GUI thread only.
class QUORTableEditor : public TableGridView
{
public:
    // Menu command ids of the right-click menu.
    enum MenuId {
        ID_INC_LARGE = 2000, ID_DEC_LARGE, ID_INC_SMALL, ID_DEC_SMALL, ID_LOCK, ID_UNLOCK,
        ID_UNDO_CELL, ID_UNDO_ALL, ID_LOCK_ALL, ID_UNLOCK_ALL, ID_ACCEPT_ALL
    };

    QUORTableEditor(wxWindow* parent, const wxPoint& pos, const wxSize& size);
    ~QUORTableEditor() override;

    // Raised after the value dialog stored a value that differs from the
    // cell's accepted one.
    virtual void OnSingleCellChanged(int row, int col, double value);
    // "Accept All Changes": every modified cell becomes accepted. An owner
    // that stores the table takes them to its store as well, so that no
    // cell shows accepted what the store does not hold.
    virtual void acceptChanges();

    TableKeyBindings& keys() { return m_keys; }

    // Steps on the cursor cell: the bell on a locked cell.
    void increaseBySmallStep() { applyStep(cells().increaseBySmallStep()); }
    void increaseByLargeStep() { applyStep(cells().increaseByLargeStep()); }
    void decreaseBySmallStep() { applyStep(cells().decreaseBySmallStep()); }
    void decreaseByLargeStep() { applyStep(cells().decreaseByLargeStep()); }
    void toggleLock();

    // Edits the cursor cell in the value dialog, starting with initialText.
    void editCell(const wxString& initialText);

    // The right-click menu for the cursor cell; the caller owns it.
    wxMenu* buildPopupMenu();

    // Tests watch the bell and answer the popup menu here.
    void setBell(std::function<void()> bell) { m_bell = std::move(bell); }
    using PopupHook = std::function<void(wxMenu& menu, const wxPoint& at)>;
    void setPopupHook(PopupHook hook) { m_popup = std::move(hook); }

    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnIncreaseLargeStep(wxCommandEvent&) { increaseByLargeStep(); }
    void OnDecreaseLargeStep(wxCommandEvent&) { decreaseByLargeStep(); }
    void OnIncreaseSmallStep(wxCommandEvent&) { increaseBySmallStep(); }
    void OnDecreaseSmallStep(wxCommandEvent&) { decreaseBySmallStep(); }
    void OnToggleLock(wxCommandEvent&) { toggleLock(); }
    void OnUndoCell(wxCommandEvent& event);
    void OnUndoAll(wxCommandEvent& event);
    void OnLockAll(wxCommandEvent& event);
    void OnUnlockAll(wxCommandEvent& event);
    void OnAcceptAll(wxCommandEvent& event);

private:
    TableCells& cells() { return model().cells(); }
    TableRepaintQueue& queue() { return model().queue(); }
    const TableGridGeometry& geometry() { return model().geometry(); }
    void applyStep(TableCells::Outcome outcome);
    void bell();
    void repaint();
    // Puts the cursor on the clicked cell; false off the cells.
    bool moveCursorToClick(const wxPoint& at);
    void undoAction();
    // Clears the selection, changes the whole table, repaints it.
    void wholeTable(void (TableCells::*change)());
    void moveCursor(int action, int oldRow, int oldCol);

    TableKeyBindings m_keys;
    std::function<void()> m_bell;
    PopupHook m_popup;

    wxDECLARE_EVENT_TABLE();
};
