#pragma once

#include "editors/TableGridModel.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>

class wxScrollBar;
class wxScrollEvent;

// The table grid as a window that shows its model: fonts and sizes from
// the requested size, the layout, and the painting into a persistent back
// buffer, only the queued cells when it can. A side of the table the
// window cuts short gets a scroll bar (and the mouse wheel), which scroll
// the table by whole cells. It takes no other input; its owner changes
// the model and asks for a repaint. GUI thread only.
class TableGridView : public wxControl
{
public:
    TableGridView(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);
    ~TableGridView() override;

    TableGridModel& model() { return m_model; }
    const TableGridModel& model() const { return m_model; }

    // Font sizes and margin from the requested size.
    void CalcWidgetSize(const wxSize& size);
    void setDefaults();
    void updateLayout();
    // False beyond 64 x 128 (nothing changed).
    bool setDimensions(int rows, int cols);
    bool setNumberFormat(int width, int precision);
    wxString getCellFormat() const { return m_model.cells().getCellFormat(); }
    int getRows() const { return m_model.cells().getRows(); }
    int getCols() const { return m_model.cells().getCols(); }
    float getCell(int row, int col) const { return m_model.cells().getCell(row, col); }
    bool setCell(int row, int col, float value) { return m_model.cells().setCell(row, col, value); }
    bool isCellModified(int row, int col) const { return m_model.cells().isCellModified(row, col); }
    void acceptCell(int row, int col) { m_model.cells().acceptCell(row, col); }
    void acceptAllChanges() { m_model.cells().acceptAllChanges(); }
    bool setRowHeader(int index, int value) { return m_model.cells().setRowHeader(index, value); }
    bool setColHeader(int index, int value) { return m_model.cells().setColHeader(index, value); }
    void setMin(float v) { m_model.cells().setMin(v); }
    void setMax(float v) { m_model.cells().setMax(v); }
    bool setSmallStep(float s) { return m_model.cells().setSmallStep(s); }
    bool setLargeStep(float s) { return m_model.cells().setLargeStep(s); }
    wxSize getWidgetSize() const { return m_model.geometry().getWidgetSize(); }
    int getCellFontSize() const { return m_cellFontSize; }
    int getLabelFontSize() const { return m_labelFontSize; }
    int getTextMargin() const { return m_textMargin; }
    const wxFont& getEditFont() const { return m_editFont; }

    // Scrolls the cell into the client area.
    bool scrollToCell(int row, int col);
    // Scrolls to a first row and column shown (kept inside the table).
    bool scrollTo(int firstRow, int firstCol);
    // The bar along the table's columns (wxHORIZONTAL) or rows; shown
    // only while the window cuts that side short.
    wxScrollBar* getScrollBar(int orientation) const;
    // The client area the labels and cells show in: less the shown bars.
    wxSize getViewSize() const { return m_view; }
    // What the bars take: the width of the bar down the side, the height
    // of the bar along the bottom.
    wxSize getScrollBarRoom() const;
    // Shows and places the operating-point mark.
    void setLiveValues(float rowAxisValue, float colAxisValue);
    void hideLiveCursor();

    // Paints what the flags and queues ask for into dc, which holds the
    // grid's persistent image, and clears them.
    void paintTo(wxDC& dc);
    // Cells filled by the last paintTo (0 when it only copied).
    int lastPaintedCells() const { return m_lastPainted; }
    const wxBitmap& getBackBuffer() const { return m_backBuffer; }

    // Colours the painting uses, and the value dialog's text colour.
    wxColour m_textColour;
    wxColour m_selectionColour;
    wxColour m_headerTextColour;
    wxColour m_headerColour;
    wxColour m_editTextColour;
    wxColour m_modifiedTextColour;
    // Frame of a cell whose store changed under the tuner's own change.
    wxColour m_staleColour;
    wxColour m_lockedColour;
    wxColour m_gridColour;
    wxColour m_selectedTextColour;
    wxColour m_windowColour;
    wxColour m_cursorColour;

    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnWheel(wxMouseEvent& event);

private:
    // The bars after a change of the client size, the table or the scroll
    // position: a bar for a side not wholly shown (a bar shown takes room
    // from the other side), its thumb at the first row or column shown.
    void updateScrollbars();
    void OnBarScroll(wxScrollEvent& event);
    // Where cells show in dc's image: right of the row labels and below
    // the column labels.
    wxRect cellView(const wxDC& dc) const;
    void paintCellFill(wxDC& dc, const TableCells::Cell& cell);
    void paintCellText(wxDC& dc, const TableCells::Cell& cell);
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
    // Across (columns) and down (rows); children of the grid.
    wxScrollBar* m_bars[2] = {nullptr, nullptr};
    // Each bar as last set: shown, position, thumb, range.
    int m_barState[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    wxSize m_view;

    wxDECLARE_EVENT_TABLE();
};
