/*
 * Shows the grid model in a window: it measures fonts for the layout, runs two scroll bars that
 * count in whole cells, and paints through a back buffer. Changes are queued in the model and the
 * window is invalidated; OnPaint then brings the buffer up to date and copies it to the screen.
 * The buffer keeps its picture between paints, which is why a paint may redraw just the queued
 * cells. Scrolling from the bars and the wheel goes through scrollTo, which clamps the position,
 * and updateScrollbars keeps the bars and the geometry's client size current.
 */
#include "editors/TableGridView.h"

#include "base/Logger.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(TableGridView, wxControl)
    EVT_PAINT(TableGridView::OnPaint)
    EVT_ERASE_BACKGROUND(TableGridView::OnErase)
    EVT_SIZE(TableGridView::OnSize)
    EVT_MOUSEWHEEL(TableGridView::OnWheel)
wxEND_EVENT_TABLE()

TableGridView::TableGridView(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
{
    // Set before Create, so that the window starts out with its background left to the paint
    // handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, pos, size, style, wxDefaultValidator);
    Logger::log(Logger::MESSAGE, "QUORTableEditor::QUORTableEditor ctor START");
    for (const int orientation : {wxHORIZONTAL, wxVERTICAL}) {
        auto* bar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    orientation == wxHORIZONTAL ? wxSB_HORIZONTAL : wxSB_VERTICAL);
        // Bars stay hidden until updateScrollbars finds that the table does not fit.
        bar->Hide();
        for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                       wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                       wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
            bar->Bind(type, &TableGridView::OnBarScroll, this);
        }
        m_bars[orientation == wxHORIZONTAL ? 0 : 1] = bar;
    }
    // Only a starting size; OnPaint replaces the buffer as soon as the client area differs.
    m_backBuffer.Create(800, 400);
    // The order matters: the font sizes come first, setDefaults makes the fonts from them, and
    // updateLayout measures text with those fonts. setDimensions then starts with an empty table.
    CalcWidgetSize(size);
    setDefaults();
    updateLayout();
    setDimensions(0, 0);
}

TableGridView::~TableGridView() = default;

void TableGridView::CalcWidgetSize(const wxSize& size)
{
    if (size == wxDefaultSize) {
        m_cellFontSize = 16;
        m_labelFontSize = 11;
        m_textMargin = 16;
    } else {
        // Fonts grow with the width, fractions cut off: 757 pixels give cell font 16, label font
        // 11 and margin 5, and 1000 pixels give 21, 14 and 7.
        m_cellFontSize = static_cast<int>(size.x / 757.0 * 16.0);
        m_labelFontSize = static_cast<int>(m_cellFontSize * 0.6875);
        m_textMargin = static_cast<int>(m_cellFontSize / 3.0);
    }
    Logger::log(Logger::MESSAGE, "QUORTableEditor::CalcWidgetSize size.x=%i,m_cellFontSize=%i,m_labelFontSize=%i",
                size.x, m_cellFontSize, m_labelFontSize);
}

void TableGridView::setDefaults()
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
    m_staleColour = wxColour(230, 150, 0);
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

// Measures the sample texts and hands them to the model, which also puts the cursor back at (0,
// 0). It has to run again whenever the fonts, the number format or the dimensions change.
void TableGridView::updateLayout()
{
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0, unused = 0;
    GetTextExtent(m_model.cells().sampleCellText(), &w1, &h1, nullptr, nullptr, &m_cellFont);
    // Each label sample supplies one dimension, the width here and the height from the next call;
    // the other goes to unused.
    GetTextExtent("99999", &w2, &unused, nullptr, nullptr, &m_labelFont);
    GetTextExtent("999 %", &unused, &h2, nullptr, nullptr, &m_labelFont);
    m_model.updateLayout(wxSize(w1, h1), w2, h2, m_textMargin);
    const wxSize size = getWidgetSize();
    SetInitialSize(size);
    // As the minimum size too, it keeps sizers from making the grid smaller than this.
    SetMinSize(size);
    Logger::log(Logger::MESSAGE, "m_widgetSize.x = %i, m_widgetSize.y = %i", size.x, size.y);
    // Comes last, because the new cell sizes decide whether the table still fits.
    updateScrollbars();
}

bool TableGridView::setDimensions(int rows, int cols)
{
    if (!m_model.setDimensions(rows, cols)) {
        Logger::log(Logger::ERROR, "TableGridView::setDimensions() %i x %i is more than the grid holds",
                    rows, cols);
        return false;
    }
    // The widget size depends on the number of rows and columns, so the layout is redone even
    // though the fonts are the same.
    updateLayout();
    Refresh(true);
    return true;
}

bool TableGridView::setNumberFormat(int width, int precision)
{
    if (!m_model.cells().setNumberFormat(width, precision)) {
        return false;
    }
    // The format decides the sample text and with it the cell width. The relayout moves the cursor
    // to (0, 0) as a side effect.
    updateLayout();
    return true;
}

bool TableGridView::scrollToCell(int row, int col)
{
    // The first call gives the geometry the current client size to scroll by, the second moves the
    // thumbs to the new position. The move itself only queues a repaint in the model; unlike
    // scrollTo, this method does not invalidate the window for it.
    updateScrollbars();
    const bool moved = m_model.scrollToCell(row, col);
    updateScrollbars();
    return moved;
}

bool TableGridView::scrollTo(int firstRow, int firstCol)
{
    updateScrollbars();
    // This is the model's scrollTo, as it is in updateScrollbars, so the two view methods do not
    // call each other in a loop.
    const bool moved = m_model.scrollTo(firstRow, firstCol);
    updateScrollbars();
    if (moved) {
        Refresh(false);
    }
    return moved;
}

wxScrollBar* TableGridView::getScrollBar(int orientation) const
{
    return m_bars[orientation == wxHORIZONTAL ? 0 : 1];
}

wxSize TableGridView::getScrollBarRoom() const
{
    // The width comes from the vertical bar and the height from the horizontal one: x is what the
    // bar at the right takes, y what the one at the bottom takes.
    return wxSize(m_bars[1]->GetBestSize().x, m_bars[0]->GetBestSize().y);
}

void TableGridView::updateScrollbars()
{
    // A size event may come while the constructor has not made the bars yet.
    if (m_bars[0] == nullptr || m_bars[1] == nullptr) {
        return;
    }
    TableGridGeometry& geometry = m_model.geometry();
    const wxSize client = GetClientSize();
    const wxSize content(geometry.getHeaderWidth() + geometry.getCellWidth() * getCols(),
                         geometry.getHeaderHeight() + geometry.getCellHeight() * getRows());
    const int barHeight = getScrollBarRoom().y;
    const int barWidth = getScrollBarRoom().x;
    // Each bar takes room from the other direction, so one can make the other necessary. With a
    // 300 x 200 client, bars of 15 and content of 310 x 190, the bar across leaves 185 pixels of
    // height, so the bar down is needed too. The third line covers the opposite case, such as
    // content of 290 x 210.
    bool across = content.x > client.x;
    bool down = content.y > client.y || (across && content.y > client.y - barHeight);
    across = across || (down && content.x > client.x - barWidth);
    m_view = wxSize(std::max(0, client.x - (down ? barWidth : 0)), std::max(0, client.y - (across ? barHeight : 0)));
    // Has to precede the scroll below, which works out from this size how many rows and columns
    // fit.
    geometry.setClientSize(m_view);
    // A window grown since: no blank beyond the last cells.
    if (m_model.scrollTo(geometry.getFirstRow(), geometry.getFirstCol())) {
        Refresh(false);
    }
    // The entries stand in the order of m_bars, horizontal first, and the position, page and count
    // are whole cells rather than pixels.
    const struct
    {
        bool shown;
        int first, page, count;
        wxRect place;
    } bars[2] = {{across, geometry.getFirstCol(), geometry.shownCols(), getCols(), wxRect(0, m_view.y, m_view.x, barHeight)},
                 {down, geometry.getFirstRow(), geometry.shownRows(), getRows(), wxRect(m_view.x, 0, barWidth, m_view.y)}};
    for (int i = 0; i < 2; ++i) {
        // The thumb must not be longer than the range: 5 rows shown of 3 give a page of 3. An
        // empty table still gets a page of 1.
        const int page = std::max(1, std::min(bars[i].page, bars[i].count));
        const int state[4] = {bars[i].shown ? 1 : 0, bars[i].first, page, bars[i].count};
        // The place is set on each call, since the window can change size while the four numbers
        // compared below stay the same.
        if (bars[i].shown) {
            m_bars[i]->SetSize(bars[i].place);
        }
        // This method runs twice for each scroll, so a bar is only touched when its numbers differ
        // from those it was last given.
        if (!std::equal(state, state + 4, m_barState[i])) {
            std::copy(state, state + 4, m_barState[i]);
            m_bars[i]->SetScrollbar(bars[i].first, page, bars[i].count, page);
            m_bars[i]->Show(bars[i].shown);
        }
    }
}

void TableGridView::OnSize(wxSizeEvent& event)
{
    updateScrollbars();
    // Lets the default size handling run as well.
    event.Skip();
}

void TableGridView::OnBarScroll(wxScrollEvent& event)
{
    const TableGridGeometry& geometry = m_model.geometry();
    // The bar's range was set in cells, so its position is directly a first row or column. One
    // user action can send several events; a repeated position changes nothing in scrollTo and
    // causes no repaint.
    const int to = event.GetPosition();
    if (event.GetOrientation() == wxHORIZONTAL) {
        scrollTo(geometry.getFirstRow(), to);
    } else {
        scrollTo(to, geometry.getFirstCol());
    }
}

void TableGridView::OnWheel(wxMouseEvent& event)
{
    // A notch a row; sideways (or with Shift) a column.
    const int notches = event.GetWheelDelta() > 0 ? event.GetWheelRotation() / event.GetWheelDelta() : 0;
    // Turning forward is positive and moves toward row 0: a rotation of 240 with delta 120 gives
    // -2. A turn of less than a notch, such as 40, divides to 0 and still moves one step by its
    // sign.
    const int by = notches != 0 ? -notches : (event.GetWheelRotation() > 0 ? -1 : 1);
    const TableGridGeometry& geometry = m_model.geometry();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown()) {
        // Sideways wheels count to the right as positive.
        const int cols = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? -by : by;
        scrollTo(geometry.getFirstRow(), geometry.getFirstCol() + cols);
    } else {
        // May point before the first row or past the last; scrollTo clamps it.
        scrollTo(geometry.getFirstRow() + by, geometry.getFirstCol());
    }
}

void TableGridView::setLiveValues(float rowAxisValue, float colAxisValue)
{
    m_model.mark().setLiveValues(rowAxisValue, colAxisValue);
    // Invalidates the whole window, yet paintTo redraws only what the mark has queued, and the
    // rest comes from the back buffer.
    Refresh(false);
}

void TableGridView::hideLiveCursor()
{
    m_model.mark().hideLiveCursor();
    Refresh(true);
}

// Left empty so that nothing is cleared before a paint; OnPaint covers the whole client area from
// the buffer, and an erase in between would flicker.
void TableGridView::OnErase(wxEraseEvent&) {}

void TableGridView::OnPaint(wxPaintEvent&)
{
    const wxSize size = GetClientSize();
    // A bitmap needs at least one pixel each way, even when the window has been shrunk to nothing.
    const int w = std::max(1, size.x);
    const int h = std::max(1, size.y);
    if (!m_backBuffer.IsOk() || m_backBuffer.GetWidth() != w || m_backBuffer.GetHeight() != h) {
        m_backBuffer.Create(w, h);
        // A new bitmap holds no earlier picture, so painting only the queued cells would leave the
        // rest undefined.
        m_model.queue().setRedrawAll();
    }
    {
        // The inner block ends the memory DC before the bitmap is drawn to the window, since a
        // bitmap should not be selected into one DC while another draws it.
        wxMemoryDC memory(m_backBuffer);
        paintTo(memory);
        memory.SelectObject(wxNullBitmap);
    }
    // Created even when paintTo had nothing to do: a paint handler has to make a wxPaintDC, and
    // the exposed part of the window still needs its copy.
    wxPaintDC dc(this);
    dc.DrawBitmap(m_backBuffer, 0, 0);
    if (m_view.x < size.x && m_view.y < size.y) {
        // The corner between two bars.
        dc.SetBrush(wxBrush(m_headerColour));
        dc.SetPen(wxPen(m_headerColour));
        dc.DrawRectangle(m_view.x, m_view.y, size.x - m_view.x, size.y - m_view.y);
    }
}

// Brings the back buffer up to date in layers: cell fills, grid lines, the mark, the labels, and
// the cell texts last. Without a full repaint, only the queued cells and labels are redrawn over
// the existing picture.
void TableGridView::paintTo(wxDC& dc)
{
    m_lastPainted = 0;
    TableRepaintQueue& queue = m_model.queue();
    const TableGridGeometry& geometry = m_model.geometry();
    const OperatingPointMark& mark = m_model.mark();
    // Both answers are taken at the start, because the queue is changed further down.
    const bool all = queue.redrawAll();
    const bool queued = queue.redrawCells() || queue.redrawLiveCursor();
    if (!all && !queued) {
        return;
    }
    const int rows = getRows();
    const int cols = getCols();
    TableCells::CellList cells;
    if (all) {
        const wxSize size = dc.GetSize();
        dc.SetBrush(wxBrush(m_windowColour));
        dc.SetPen(wxPen(m_windowColour));
        dc.DrawRectangle(0, 0, size.x, size.y);
        queue.clearPaintLists();
        // Cells beyond the image would only be clipped away.
        const int lastRow = std::min(rows, geometry.getFirstRow() + size.y / std::max(1, geometry.getCellHeight()) + 1);
        // Leaves out the header's width and adds one, so a partly visible cell at the edge is
        // included: an image 300 wide with cells of 60 and first column 2 gives columns 2 to 7.
        const int lastCol = std::min(cols, geometry.getFirstCol() + size.x / std::max(1, geometry.getCellWidth()) + 1);
        for (int r = geometry.getFirstRow(); r < lastRow; ++r) {
            for (int c = geometry.getFirstCol(); c < lastCol; ++c) {
                cells.push_back({r, c});
            }
        }
    } else {
        for (const TableCells::Cell& cell : queue.queuedCells()) {
            // A queued cell may have been scrolled away or lie beyond the image; its fill and text
            // are then not needed.
            if (cellView(dc).Intersects(geometry.getCellRect(cell.row, cell.col))) {
                cells.push_back(cell);
            }
        }
    }
    {
        // Cells scrolled out of view lie under the labels.
        wxDCClipper clip(dc, cellView(dc));
        for (const TableCells::Cell& cell : cells) {
            paintCellFill(dc, cell);
        }
        // The lines go over the fills, which cover full cell rectangles, and under the mark. They
        // are drawn for the whole view each time, not just for the listed cells.
        paintGridLines(dc);
        if (mark.isLiveCursorShown() && mark.canShowLiveCursor()) {
            paintLiveCursor(dc);
        }
    }
    if (all) {
        // Has to come before the labels: it also sets the font, brush, pen and text colour that
        // paintLabel relies on.
        paintLabelStrips(dc);
        const wxRect image(dc.GetSize());
        for (int c = geometry.getFirstCol(); c < cols && geometry.getColHeaderRect(c).x < image.width; ++c) {
            paintColHeader(dc, c);
        }
        for (int r = geometry.getFirstRow(); r < rows && geometry.getRowHeaderRect(r).y < image.height; ++r) {
            paintRowHeader(dc, r);
        }
    }
    if (queued) {
        // Sets the label font and colours again, since painting the cells has changed the pen and
        // brush. A label in both lists below is simply painted twice.
        paintLabelStrips(dc);
        for (const std::vector<int>* list : {&queue.liveColHeaders(), &queue.oldLiveColHeaders()}) {
            for (int c : *list) {
                paintColHeader(dc, c);
            }
        }
        for (const std::vector<int>* list : {&queue.liveRowHeaders(), &queue.oldLiveRowHeaders()}) {
            for (int r : *list) {
                paintRowHeader(dc, r);
            }
        }
    }
    {
        // The texts come after the mark so that numbers stay readable on it. Only listed cells get
        // their text again, so a cell the mark covers has to be in the list.
        wxDCClipper clip(dc, cellView(dc));
        for (const TableCells::Cell& cell : cells) {
            paintCellText(dc, cell);
        }
    }
    m_lastPainted = static_cast<int>(cells.size());
    // Rotates the queue only now, because the label lists above are read from it by reference.
    m_model.paintDone();
}

void TableGridView::paintCellFill(wxDC& dc, const TableCells::Cell& cell)
{
    const TableCells& cells = m_model.cells();
    const wxRect r = m_model.geometry().getCellRect(cell.row, cell.col);
    wxColour colour;
    // Selection hides the lock colour, and the lock colour hides the value colour, so a selected
    // locked cell looks like any selected one.
    if (cells.isCellSelected(cell.row, cell.col)) {
        colour = m_selectionColour;
    } else if (cells.isCellLocked(cell.row, cell.col)) {
        colour = m_lockedColour;
    } else {
        colour = m_model.colours().getValueColour(cell.row, cell.col);
    }
    dc.SetBrush(wxBrush(colour));
    // The outline has the fill's colour, so the cell is covered to its edge.
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(r);
}

void TableGridView::paintCellText(wxDC& dc, const TableCells::Cell& cell)
{
    const TableCells& cells = m_model.cells();
    const int row = cell.row;
    const int col = cell.col;
    const wxRect r = m_model.geometry().getCellRect(row, col);
    dc.SetFont(m_cellFont);
    // The frames below are drawn as rectangles, and a filled brush would paint over the number.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A modified or unsent value keeps its own text colour even when the cell is selected.
    if (cells.isCellModified(row, col) || cells.isCellUnsent(row, col)) {
        dc.SetTextForeground(m_modifiedTextColour);
    } else if (cells.isCellSelected(row, col)) {
        dc.SetTextForeground(m_selectedTextColour);
    } else {
        dc.SetTextForeground(m_textColour);
    }
    const wxString text = cells.formatValue(cells.getCell(row, col));
    const wxSize extent = dc.GetTextExtent(text);
    // Centres the text: 40 pixels in a cell 60 wide start 10 pixels in.
    dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
    if (cells.isCellStale(row, col)) {
        // The store changed under the tuner's own change: an amber frame.
        const wxPen old = dc.GetPen();
        dc.SetPen(wxPen(m_staleColour, 2));
        // Set in by 3 pixels, which leaves the edge free for the cursor frame, so a cell can show
        // both.
        dc.DrawRectangle(r.x + 3, r.y + 3, r.width - 6, r.height - 6);
        dc.SetPen(old);
    }
    if (row == cells.getCursorRow() && col == cells.getCursorCol()) {
        const wxPen old = dc.GetPen();
        dc.SetPen(wxPen(m_cursorColour));
        // Two nested outlines make a frame two pixels thick. They stop one pixel short at the
        // right and bottom, where the cell's grid lines run.
        dc.DrawRectangle(r.x, r.y, r.width - 1, r.height - 1);
        dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 3, r.height - 3);
        dc.SetPen(old);
    }
}

// Fills the bands just past the table's end and the corner between the labels, and leaves the DC
// set up for paintLabel. Callers must not change font, brush or pen between this and the labels.
void TableGridView::paintLabelStrips(wxDC& dc)
{
    const TableGridGeometry& geometry = m_model.geometry();
    const wxRect a = geometry.getCellArea();
    dc.SetFont(m_labelFont);
    dc.SetBrush(wxBrush(m_headerColour));
    dc.SetPen(wxPen(m_headerColour));
    dc.DrawRectangle(0, a.y + a.height, a.x + a.width + 4, 5);
    dc.DrawRectangle(a.x + a.width, 0, 5, a.y + a.height + 4);
    dc.DrawRectangle(0, 0, geometry.getHeaderWidth(), geometry.getHeaderHeight());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_headerTextColour);
}

wxRect TableGridView::cellView(const wxDC& dc) const
{
    const wxSize image = dc.GetSize();
    const int left = m_model.geometry().getHeaderWidth();
    const int top = m_model.geometry().getHeaderHeight();
    // An image smaller than the labels gives an empty area rather than a negative size.
    return wxRect(left, top, std::max(0, image.x - left), std::max(0, image.y - top));
}

void TableGridView::paintColHeader(wxDC& dc, int col)
{
    // A label scrolled out of view stays off the corner and its
    // neighbours.
    const wxRect view = cellView(dc);
    const wxRect label = m_model.geometry().getColHeaderRect(col);
    // view.y is also the label height, so this rectangle is the strip above the cells.
    wxDCClipper clip(dc, label.Intersect(wxRect(view.x, 0, view.width, view.y)));
    paintLabel(dc, label, m_model.cells().getColHeader(col));
}

void TableGridView::paintRowHeader(wxDC& dc, int row)
{
    const wxRect view = cellView(dc);
    const wxRect label = m_model.geometry().getRowHeaderRect(row);
    // The strip left of the cells, with view.x as its width; it keeps a label scrolled upward out
    // of the corner.
    wxDCClipper clip(dc, label.Intersect(wxRect(0, view.y, view.x, view.height)));
    paintLabel(dc, label, m_model.cells().getRowHeader(row));
}

void TableGridView::paintLabel(wxDC& dc, const wxRect& r, int label)
{
    // Drawn with the brush and pen left by paintLabelStrips, this wipes the earlier text before
    // the new one is written.
    dc.DrawRectangle(r);
    paintHeaderFrame(dc, r);
    const wxString text = wxString::Format("%d", label);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
}

void TableGridView::paintHeaderFrame(wxDC& dc, const wxRect& rect)
{
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const wxPen old = dc.GetPen();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // DrawLine leaves out its end point, so going to x + w still colours the last pixel at x + w -
    // 1.
    dc.DrawLine(x, y, x + w, y);
    dc.DrawLine(x, y, x, y + h);
    dc.DrawLine(x + w - 1, y + h - 1, x + w - 1, y);
    dc.DrawLine(x + w - 1, y + h - 1, x, y + h - 1);
    // White lines just inside the top and left edges make the label look raised.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(x + 1, y + 1, x + w - 1, y + 1);
    dc.DrawLine(x + 1, y + 1, x + 1, y + h - 1);
    // The next label's rectangle is outlined with the caller's pen, so it has to be put back.
    dc.SetPen(old);
}

void TableGridView::paintGridLines(wxDC& dc)
{
    const TableGridGeometry& geometry = m_model.geometry();
    const int rows = getRows();
    const int cols = getCols();
    if (rows <= 0 || cols <= 0) {
        return;
    }
    dc.SetPen(wxPen(m_gridColour));
    // Cell (0, 0) moves with the scroll and may lie far outside the image; the loops count their
    // lines from it.
    const wxRect r0 = geometry.getCellRect(0, 0);
    const wxRect r1 = geometry.getCellRect(rows - 1, cols - 1);
    // Only what falls on the image: a large table reaches far beyond it.
    const wxSize image = dc.GetSize();
    const int right = std::min(r1.x + r1.width, image.x + 1);
    const int bottom = std::min(r1.y + r1.height - 1, image.y + 1);
    for (int i = geometry.getFirstRow() + 1; i <= rows; ++i) {
        // The line takes the last pixel row of the cell above it: with labels and cells 18 high
        // and no scroll, the first is at 18 + 18 - 1 = 35.
        const int y = r0.y + i * geometry.getCellHeight() - 1;
        if (y >= image.y) {
            break;
        }
        dc.DrawLine(r0.x, y, right, y);
    }
    for (int i = geometry.getFirstCol() + 1; i <= cols; ++i) {
        const int x = r0.x + i * geometry.getCellWidth() - 1;
        // Positions rise with i, so the first line past the image ends the loop.
        if (x >= image.x) {
            break;
        }
        dc.DrawLine(x, r0.y, x, bottom);
    }
}

void TableGridView::paintLiveCursor(wxDC& dc)
{
    const OperatingPointMark& mark = m_model.mark();
    // Drawn opaque: the inverted alpha of an opaque cell colour is 0.
    const wxColour c = mark.getLiveCursorColour();
    const wxColour colour(c.Red(), c.Green(), c.Blue());
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    // The fraction is cut off: a radius of 8.5 draws an ellipse 16 pixels across. The clipping set
    // by paintTo keeps it off the labels.
    const int r = static_cast<int>(mark.getLiveCursorRadius());
    const wxPoint p = mark.getLiveCursorPos();
    dc.DrawEllipse(p.x - r, p.y - r, 2 * r, 2 * r);
}
