#pragma once

#include <wx/gdicmn.h>

class TableCells;

// Where the table grid's cells and labels lie in the window's client
// area: cell and label sizes from the measured texts, the scroll position
// in whole cells, the rectangles and what lies under a point, and the
// scroll that brings a cell into view.
class TableGridGeometry
{
public:
    explicit TableGridGeometry(const TableCells& cells) : m_cells(cells) {}

    // Sizes from the measured sample texts: the cell text in the cell font,
    // "99999" (width) and "999 %" (height) in the label font; margin added
    // to both widths.
    void updateLayout(const wxSize& cellText, int labelWidth, int labelHeight, int margin);
    // The whole table with its labels and frame.
    wxSize getWidgetSize() const;
    int getCellWidth() const { return m_cellWidth; }
    int getCellHeight() const { return m_cellHeight; }
    int getHeaderWidth() const { return m_headerWidth; }
    int getHeaderHeight() const { return m_headerHeight; }
    // Every cell of the table, from the labels' corner on.
    wxRect getCellArea() const;

    // Rectangles in client pixels.
    wxRect getCellRect(int row, int col) const;
    wxRect getRowHeaderRect(int row) const;
    wxRect getColHeaderRect(int col) const;
    bool findCellAt(const wxPoint& p, int* row, int* col) const;
    bool findRowHeaderAt(const wxPoint& p, int* row) const;
    bool findColHeaderAt(const wxPoint& p, int* col) const;
    bool isInCorner(const wxPoint& p) const;

    // The client size the visible area is computed from.
    void setClientSize(const wxSize& size) { m_clientSize = size; }
    bool computeScrollToCell(int row, int col, int* firstRow, int* firstCol) const;
    // True when the scroll position changed.
    bool scrollToCell(int row, int col);
    // Scrolls to a first row and column, kept inside the table so that its
    // last cells end the view; true when the position changed.
    bool scrollTo(int firstRow, int firstCol);
    // Whole rows and columns the client area shows (at least 1).
    int shownRows() const;
    int shownCols() const;
    void scrollHome() { m_firstRow = m_firstCol = 0; }
    int getFirstRow() const { return m_firstRow; }
    int getFirstCol() const { return m_firstCol; }

private:
    const TableCells& m_cells;
    // Sizes from the last layout; labels are as wide and as high as cells.
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_headerWidth = 0;
    int m_headerHeight = 0;
    // The scroll position in whole cells, and the client size it keeps
    // cells in.
    int m_firstRow = 0;
    int m_firstCol = 0;
    wxSize m_clientSize;
};
