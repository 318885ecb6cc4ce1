#pragma once

#include "editors/TableGridModel.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>

#include <functional>

class wxMenu;

// The owner-drawn table grid: a window over TableGridModel that paints
// the table into a persistent back buffer (only the queued cells when it
// can), drives it with the keys of its key table and the mouse, edits a
// cell through QUORCellEditorDialog and offers a right-click menu.
// GUI thread only.
class QUORTableEditor : public wxControl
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

    TableGridModel& model() { return m_model; }
    const TableGridModel& model() const { return m_model; }

    // Font sizes and margin from the requested size.
    void CalcWidgetSize(const wxSize& size);
    void setDefaults();
    void updateLayout();
    // False beyond 64 x 128 (nothing changed).
    bool setDimensions(int rows, int cols);
    bool setNumberFormat(int width, int precision);
    wxString getCellFormat() const { return m_model.getCellFormat(); }
    int getRows() const { return m_model.getRows(); }
    int getCols() const { return m_model.getCols(); }
    float getCell(int row, int col) const { return m_model.getCell(row, col); }
    bool setCell(int row, int col, float value) { return m_model.setCell(row, col, value); }
    bool isCellModified(int row, int col) const { return m_model.isCellModified(row, col); }
    void acceptCell(int row, int col) { m_model.acceptCell(row, col); }
    void acceptAllChanges() { m_model.acceptAllChanges(); }
    bool setRowHeader(int index, int value);
    bool setColHeader(int index, int value);
    void setMin(float v) { m_model.setMin(v); }
    void setMax(float v) { m_model.setMax(v); }
    bool setSmallStep(float s) { return m_model.setSmallStep(s); }
    bool setLargeStep(float s) { return m_model.setLargeStep(s); }
    wxSize getWidgetSize() const { return m_model.getWidgetSize(); }
    int getCellFontSize() const { return m_cellFontSize; }
    int getLabelFontSize() const { return m_labelFontSize; }
    int getTextMargin() const { return m_textMargin; }
    const wxFont& getEditFont() const { return m_editFont; }

    // Steps on the cursor cell: the bell on a locked cell.
    void increaseBySmallStep() { applyStep(m_model.increaseBySmallStep()); }
    void increaseByLargeStep() { applyStep(m_model.increaseByLargeStep()); }
    void decreaseBySmallStep() { applyStep(m_model.decreaseBySmallStep()); }
    void decreaseByLargeStep() { applyStep(m_model.decreaseByLargeStep()); }
    void toggleLock();
    bool scrollToCell(int row, int col);

    // Shows and places the operating-point mark.
    void setLiveValues(float rowAxisValue, float colAxisValue);
    void hideLiveCursor();

    // Edits the cursor cell in the value dialog, starting with initialText.
    void editCell(const wxString& initialText);

    // Paints what the flags and queues ask for into dc, which holds the
    // grid's persistent image, and clears them.
    void paintTo(wxDC& dc);
    // Cells filled by the last paintTo (0 when it only copied).
    int lastPaintedCells() const { return m_lastPainted; }
    const wxBitmap& getBackBuffer() const { return m_backBuffer; }

    // The right-click menu for the cursor cell; the caller owns it.
    wxMenu* buildPopupMenu();

    // Tests watch the bell and answer the popup menu here.
    void setBell(std::function<void()> bell) { m_bell = std::move(bell); }
    using PopupHook = std::function<void(wxMenu& menu, const wxPoint& at)>;
    void setPopupHook(PopupHook hook) { m_popup = std::move(hook); }

    // Colours the painting uses.
    wxColour m_textColour;
    wxColour m_selectionColour;
    wxColour m_headerTextColour;
    wxColour m_headerColour;
    wxColour m_editTextColour;
    wxColour m_modifiedTextColour;
    wxColour m_lockedColour;
    wxColour m_gridColour;
    wxColour m_selectedTextColour;
    wxColour m_windowColour;
    wxColour m_cursorColour;

    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);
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
    void applyStep(TableGridModel::Outcome outcome);
    void bell();
    void repaint();
    // Puts the cursor on the clicked cell; false off the cells.
    bool moveCursorToClick(const wxPoint& at);
    void undoAction();
    // Clears the selection, changes the whole table, repaints it.
    void wholeTable(void (TableGridModel::*change)());
    void moveCursor(int action, int oldRow, int oldCol);
    void syncClientSize();

    // Where cells show in dc's image: right of the row labels and below
    // the column labels.
    wxRect cellView(const wxDC& dc) const;
    void paintCellFill(wxDC& dc, const TableGridModel::Cell& cell);
    void paintCellText(wxDC& dc, const TableGridModel::Cell& cell);
    void paintColHeader(wxDC& dc, int col);
    void paintRowHeader(wxDC& dc, int row);
    void paintLabel(wxDC& dc, const wxRect& rect, int label);
    void paintHeaderFrame(wxDC& dc, const wxRect& rect);
    void paintLabelStrips(wxDC& dc);
    void paintGridLines(wxDC& dc);
    void paintLiveCursor(wxDC& dc);

    TableGridModel m_model;
    int m_cellFontSize = 16;
    int m_labelFontSize = 11;
    int m_textMargin = 16;
    wxFont m_cellFont;
    wxFont m_labelFont;
    wxFont m_editFont;
    wxBitmap m_backBuffer;
    int m_lastPainted = 0;
    std::function<void()> m_bell;
    PopupHook m_popup;

    wxDECLARE_EVENT_TABLE();
};
