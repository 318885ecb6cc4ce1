// The grid's pixels: value colours, selection and lock fills, the cursor
// frame and the operating-point mark, painted into its persistent image.
#include "GridFixture.h"

#include <wx/dcmemory.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// The grid's persistent image, painted as its paint handler does.
struct Canvas
{
    explicit Canvas(QUORTableEditor* g) : grid(g), bitmap(g->getWidgetSize().x + 10, g->getWidgetSize().y + 10, 24) {}
    wxImage paint()
    {
        {
            wxMemoryDC dc(bitmap);
            grid->paintTo(dc);
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    }
    QUORTableEditor* grid;
    wxBitmap bitmap;
};

gui::Rgb rgb(const wxColour& c)
{
    return gui::Rgb{c.Red(), c.Green(), c.Blue()};
}

gui::Rgb dominantRgb(const wxImage& image, const wxRect& r)
{
    return rgb(dominant(image, r));
}

// Pixels of colour within the mark's bounding square.
int markPixels(const wxImage& image, const TableGridModel& m, const wxPoint& at, const gui::Rgb& colour)
{
    const int r = static_cast<int>(m.mark().getLiveCursorRadius());
    int n = 0;
    for (int y = at.y - r; y < at.y + r; ++y) {
        for (int x = at.x - r; x < at.x + r; ++x) {
            n += gui::near(gui::pixel(image, x, y), colour, 6) ? 1 : 0;
        }
    }
    return n;
}

bool same(const gui::Rgb& a, const gui::Rgb& b)
{
    return gui::near(a, b, 2);
}

} // namespace

TEST(TableGridPaint, CellFillsFollowTheValueScaleSelectionAndLocks)
{
    GridFrame<> f(2, 8);
    const float values[] = {0, 25, 75, 100, 150, 200};
    const gui::Rgb expected[] = {{0, 128, 255}, {112, 168, 143}, {149, 200, 47},
                                 {73, 191, 64}, {224, 209, 31},  {213, 43, 191}};
    for (int i = 0; i < 6; ++i) {
        f.cells().setCell(1, i, values[i]);
    }
    f.cells().setCell(1, 6, 100.0f);
    f.cells().selectCell(1, 6);
    f.cells().setCell(1, 7, 100.0f);
    f.cells().lockCell(1, 7);
    f.m().queue().setRedrawAll();
    Canvas canvas(f.grid);
    const wxImage image = canvas.paint();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(same(dominantRgb(image, f.geometry().getCellRect(1, i)), expected[i])) << values[i];
    }
    EXPECT_TRUE(same(dominantRgb(image, f.geometry().getCellRect(1, 6)), rgb(f.grid->m_selectionColour)));
    EXPECT_TRUE(same(dominantRgb(image, f.geometry().getCellRect(1, 7)), rgb(f.grid->m_lockedColour)));

    // The cursor cell (0, 0) alone has the two-pixel frame.
    const wxRect c = f.geometry().getCellRect(0, 0);
    EXPECT_TRUE(same(gui::pixel(image, c.x, c.y + c.height / 2), {0, 0, 0}));
    EXPECT_TRUE(same(gui::pixel(image, c.x + 1, c.y + c.height / 2), {0, 0, 0}));
    const wxRect o = f.geometry().getCellRect(1, 3);
    EXPECT_TRUE(same(gui::pixel(image, o.x, o.y + o.height / 2), expected[3]));

    // A right click moves the cursor: the old frame goes at the next paint.
    f.grid->setPopupHook([](wxMenu&, const wxPoint&) {});
    f.mouse(wxEVT_RIGHT_DOWN, f.centre(1, 3));
    const wxImage moved = canvas.paint();
    EXPECT_LT(f.grid->lastPaintedCells(), 4) << "a queued repaint";
    EXPECT_FALSE(same(gui::pixel(moved, c.x, c.y + c.height / 2), {0, 0, 0}));
    EXPECT_TRUE(same(gui::pixel(moved, o.x, o.y + o.height / 2), {0, 0, 0}));
}

TEST(TableGridPaint, UnflaggedPaintsOnlyCopy)
{
    GridFrame<> f(4, 4);
    Canvas canvas(f.grid);
    f.m().queue().setRedrawAll();
    const wxImage first = canvas.paint();
    EXPECT_EQ(f.grid->lastPaintedCells(), 16);
    canvas.paint();
    EXPECT_EQ(f.grid->lastPaintedCells(), 0) << "rotating the old queue";
    const wxImage third = canvas.paint();
    EXPECT_EQ(f.grid->lastPaintedCells(), 0);
    EXPECT_EQ(0, memcmp(first.GetData(), third.GetData(), static_cast<size_t>(first.GetWidth() * first.GetHeight() * 3)));

    // Through the window's own paint handler too.
    gui::paintNow(f.grid);
    gui::paintNow(f.grid);
    EXPECT_EQ(f.grid->lastPaintedCells(), 0);
}

TEST(TableGridPaint, TheMarkTakesTheInverseOfItsCellAndLeavesNoGhost)
{
    GridFrame<> f(4, 4);
    for (int i = 0; i < 4; ++i) {
        f.cells().setColHeader(i, 1000 * (i + 1));
        f.cells().setRowHeader(i, 100 - 20 * i);
        for (int j = 0; j < 4; ++j) {
            f.cells().setCell(i, j, 25.0f * (i + j));
        }
    }
    f.cells().acceptAllChanges();
    Canvas canvas(f.grid);
    canvas.paint();

    f.grid->setLiveValues(80.0f, 2000.0f); // cell (1, 1), at its centre
    EXPECT_EQ(f.mark().getLiveCell().row, 1);
    EXPECT_EQ(f.mark().getLiveCell().col, 1);
    f.m().queue().setRedrawAll();
    wxImage image = canvas.paint();
    const wxPoint at = f.mark().getLiveCursorPos();
    const wxColour fill = f.m().colours().getValueColour(1, 1);
    const gui::Rgb inverse{255 - fill.Red(), 255 - fill.Green(), 255 - fill.Blue()};
    EXPECT_GT(markPixels(image, f.m(), at, inverse), 20) << "under the value's text";

    // Moved by a queued repaint: the old place shows the cell again.
    f.grid->setLiveValues(40.0f, 4000.0f);
    image = canvas.paint();
    EXPECT_LE(f.grid->lastPaintedCells(), 8);
    const wxRect old = f.geometry().getCellRect(1, 1);
    EXPECT_TRUE(same(dominantRgb(image, old), rgb(fill)));
    EXPECT_EQ(markPixels(image, f.m(), at, inverse), 0);

    // Beyond the axes the mark sits on the edges of the cell area.
    const wxRect area = f.geometry().getCellArea();
    f.grid->setLiveValues(0.0f, 0.0f);
    image = canvas.paint();
    EXPECT_EQ(f.mark().getLiveCursorPos(), wxPoint(area.x, area.y + area.height - 1));
    const wxColour corner = f.m().colours().getValueColour(3, 0);
    EXPECT_TRUE(gui::near(gui::pixel(image, area.x + 2, area.y + area.height - 3),
                          {255 - corner.Red(), 255 - corner.Green(), 255 - corner.Blue()}, 6));
}

TEST(TableGridPaint, BackBufferFollowsTheClientSize)
{
    GridFrame<> f(30, 40);
    f.grid->SetSize(1200, 700);
    gui::paintNow(f.grid);
    const wxSize client = f.grid->GetClientSize();
    EXPECT_EQ(f.grid->getBackBuffer().GetWidth(), client.x);
    EXPECT_EQ(f.grid->getBackBuffer().GetHeight(), client.y);
}

// Scrolled to the table's far corner, a queued repaint of cells out of
// view (the operating-point mark and the cells around it) leaves the row
// and column labels as a full repaint shows them.
TEST(TableGridPaint, QueuedCellsOutOfViewLeaveTheLabelsAlone)
{
    GridFrame<> f(12, 12);
    for (int i = 0; i < 12; ++i) {
        f.cells().setColHeader(i, 500 * (i + 1));
        f.cells().setRowHeader(i, 240 - 20 * i);
        for (int j = 0; j < 12; ++j) {
            f.cells().setCell(i, j, 8.0f * (i + j));
        }
    }
    f.cells().acceptAllChanges();
    // Four cells by four of it in view.
    const wxSize view(f.geometry().getHeaderWidth() + 4 * f.geometry().getCellWidth() + 2,
                      f.geometry().getHeaderHeight() + 4 * f.geometry().getCellHeight() + 2);
    f.grid->SetClientSize(view);
    gui::pumpEvents();
    ASSERT_EQ(f.grid->GetClientSize(), view);
    ASSERT_TRUE(f.grid->scrollToCell(11, 11));
    ASSERT_GE(f.geometry().getFirstRow(), 4);
    ASSERT_GE(f.geometry().getFirstCol(), 4);

    wxBitmap bitmap(view.x, view.y, 24);
    const auto paint = [&] {
        wxMemoryDC dc(bitmap);
        f.grid->paintTo(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    // The mark on the cell left of and above the view, then on the one
    // left of it: both lie under the labels.
    const int row = f.geometry().getFirstRow();
    const int col = f.geometry().getFirstCol();
    f.grid->setLiveValues(static_cast<float>(f.cells().getRowHeader(row - 1)),
                          static_cast<float>(f.cells().getColHeader(col - 1)));
    f.m().queue().setRedrawAll();
    paint();
    f.grid->setLiveValues(static_cast<float>(f.cells().getRowHeader(row)), static_cast<float>(f.cells().getColHeader(col - 1)));
    ASSERT_EQ(f.mark().getLiveCell().row, row);
    ASSERT_EQ(f.mark().getLiveCell().col, col - 1);
    const wxImage queued = paint();
    f.m().queue().setRedrawAll();
    const wxImage whole = paint();

    // The corner and the four labels in view of either axis; drawing a
    // label again may shift its anti-aliased edge by a shade.
    const int labelsRight = f.geometry().getHeaderWidth() + 4 * f.geometry().getCellWidth();
    const int labelsBottom = f.geometry().getHeaderHeight() + 4 * f.geometry().getCellHeight();
    int differing = 0;
    for (int y = 0; y < labelsBottom; ++y) {
        for (int x = 0; x < labelsRight; ++x) {
            const bool label = x < f.geometry().getHeaderWidth() || y < f.geometry().getHeaderHeight();
            if (label && !gui::near(gui::pixel(queued, x, y), gui::pixel(whole, x, y), 3)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "label pixels the queued repaint changed";
}
