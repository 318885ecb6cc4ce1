// The sample "Lambda targets" window, wider than the screen: a scroll bar
// and the wheel bring every column under the mouse, the operating-point
// mark moves with its cell, and the value box opens at its cell without a
// complaint from the toolkit. Run again under a window manager.
#include "DialogRig.h"

#include "editors/QUORCellEditorDialog.h"
#include "editors/TableEditor.h"
#include "support/TempDir.h"
#include "support/XPlacement.h"

#include <wx/display.h>
#include <wx/scrolbar.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using dialogrig::DialogRig;

namespace {

// Standard error, the toolkit's warnings included, while it lives.
class StandardError
{
public:
    StandardError() : m_path(m_dir.file("stderr.txt"))
    {
        std::fflush(stderr);
        m_saved = dup(2);
        const int fd = open(m_path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~StandardError() { restore(); }
    // What was written, standard error given back.
    std::string text()
    {
        restore();
        return readFileBytes(m_path);
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
        }
    }
    TempDir m_dir;
    wxString m_path;
    int m_saved = -1;
};

struct LambdaWindow
{
    LambdaWindow()
    {
        d = rig.manager->createTableDialog("lambdaTableTbl", nullptr);
        if (d == nullptr) {
            return;
        }
        grid = d->getTableEditor();
        const wxRect area = wxDisplay(0u).GetClientArea();
        gui::pumpUntil([&] {
            const gui::XPlaced placed = gui::xPlaced(d);
            return placed.viewable && area.Contains(placed.rect) && area.Contains(d->GetScreenRect());
        });
        gui::pumpEvents();
    }
    wxScrollBar* across() const { return grid->getScrollBar(wxHORIZONTAL); }
    // Moves the bar's thumb as a drag does.
    void drag(int position)
    {
        wxScrollEvent e(wxEVT_SCROLL_THUMBTRACK, across()->GetId(), position, wxHORIZONTAL);
        e.SetEventObject(across());
        across()->GetEventHandler()->ProcessEvent(e);
        gui::pumpEvents();
    }
    // A click where the cell shows.
    void click(int row, int col)
    {
        const wxRect r = grid->model().geometry().getCellRect(row, col);
        wxMouseEvent e(wxEVT_LEFT_DOWN);
        e.m_x = r.x + r.width / 2;
        e.m_y = r.y + r.height / 2;
        e.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(e);
        gui::pumpEvents();
    }
    int firstCol() const { return grid->model().geometry().getFirstCol(); }

    DialogRig rig;
    UserDialogTemplate* d = nullptr;
    TableEditor* grid = nullptr;
};

} // namespace

TEST(TableDialogPlacement, AWideTableScrollsToEveryColumnWithItsBarAndTheWheel)
{
    LambdaWindow w;
    ASSERT_NE(w.d, nullptr);
    TableEditor* grid = w.grid;
    const int cols = grid->getCols();
    ASSERT_GT(grid->getWidgetSize().x, wxDisplay(0u).GetClientArea().width);

    // A bar along the bottom of the cells, none down the side: the window
    // gave the bar its height.
    ASSERT_TRUE(w.across()->IsShown());
    EXPECT_FALSE(grid->getScrollBar(wxVERTICAL)->IsShown());
    const wxSize view = grid->getViewSize();
    EXPECT_EQ(w.across()->GetRect(), wxRect(0, view.y, view.x, w.across()->GetSize().y));
    EXPECT_TRUE(wxRect(grid->GetClientSize()).Contains(w.across()->GetRect()));
    EXPECT_TRUE(wxRect(w.d->GetClientSize()).Contains(grid->GetRect()));
    EXPECT_GE(view.y, grid->model().geometry().getCellRect(grid->getRows() - 1, 0).GetBottom() + 1)
        << "every row shows";
    const int shown = grid->model().geometry().shownCols();
    EXPECT_EQ(w.across()->GetRange(), cols);
    EXPECT_EQ(w.across()->GetThumbSize(), shown);
    EXPECT_LT(shown, cols);

    // Dragged to its end: the last columns, 6000 and 6500 rpm, are under
    // the mouse.
    w.drag(cols - shown);
    EXPECT_EQ(w.firstCol(), cols - shown);
    for (const int col : {cols - 2, cols - 1}) {
        w.click(12, col);
        EXPECT_EQ(grid->model().cells().getCursorCol(), col);
    }
    EXPECT_EQ(grid->model().cells().getColHeader(cols - 2), 6000);
    EXPECT_EQ(grid->model().cells().getColHeader(cols - 1), 6500);
    EXPECT_EQ(w.firstCol(), cols - shown) << "a click on a shown cell does not scroll";

    // The wheel sideways scrolls back a column a notch; the bar follows.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelRotation = -240;
    wheel.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(w.firstCol(), cols - shown - 2);
    EXPECT_EQ(w.across()->GetThumbPosition(), cols - shown - 2);
    // So does the keyboard.
    wxKeyEvent home(wxEVT_KEY_DOWN);
    home.m_keyCode = WXK_HOME;
    home.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(home);
    EXPECT_EQ(w.firstCol(), 0);
    EXPECT_EQ(w.across()->GetThumbPosition(), 0);
    w.drag(cols + 5);
    EXPECT_EQ(w.firstCol(), cols - shown) << "never beyond the last column";
}

// After a scroll the operating-point mark is drawn once, on its cell.
TEST(TableDialogPlacement, TheMarkMovesWithItsCellWhenTheTableScrolls)
{
    LambdaWindow w;
    ASSERT_NE(w.d, nullptr);
    TableEditor* grid = w.grid;
    const OperatingPointMark& mark = grid->model().mark();
    // Cells that hold 1.00 alike: rows of 20 to 90 kPa, columns to 4000 rpm.
    grid->setLiveValues(60.0f, 1800.0f);
    gui::paintNow(grid);
    ASSERT_EQ(mark.getLiveCell().col, 5);
    w.drag(3);
    gui::paintNow(grid);
    grid->setLiveValues(60.0f, 2000.0f);
    gui::paintNow(grid);
    ASSERT_EQ(mark.getLiveCell().col, 6);

    const wxImage image = grid->getBackBuffer().ConvertToImage();
    const wxColour c = mark.getLiveCursorColour();
    const gui::Rgb inverse{c.Red(), c.Green(), c.Blue()};
    std::string marked;
    for (int col = w.firstCol(); col < grid->getCols(); ++col) {
        const wxRect r = grid->model().geometry().getCellRect(mark.getLiveCell().row, col);
        if (r.x + r.width > grid->getViewSize().x) {
            break;
        }
        int pixels = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                pixels += gui::near(gui::pixel(image, x, y), inverse, 6);
            }
        }
        if (pixels > 10) {
            marked += std::to_string(col) + " ";
        }
    }
    EXPECT_EQ(marked, "6 ") << "one mark, on its cell";
}

// The value box opens under its cell, or over it at the screen's foot,
// wherever the window is; opening it prints no toolkit warning.
TEST(TableDialogPlacement, TheValueBoxOpensAtItsCell)
{
    LambdaWindow w;
    ASSERT_NE(w.d, nullptr);
    TableEditor* grid = w.grid;
    for (const int row : {0, 8, 15}) {
        SCOPED_TRACE(row);
        grid->model().cells().setCursor(row, 2);
        wxRect cell = grid->model().geometry().getCellRect(row, 2);
        cell.SetPosition(grid->ClientToScreen(cell.GetPosition()));
        const wxRect area = wxDisplay(0u).GetClientArea();
        // Under its cell where the box has room there with the window
        // manager's frame around it (its size as wx holds it), else over it.
        bool roomUnder = true;
        gui::XPlaced box;
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
            roomUnder = cell.GetBottom() + 1 + dialog->GetSize().y <= area.GetBottom() + 1;
            dialog->Show();
            // A window manager places the box first, and that place may lie
            // on either side of the cell; the box takes its own once mapped.
            gui::pumpUntil(
                [&] {
                    const gui::XPlaced placed = gui::xPlaced(dialog);
                    return placed.viewable
                           && (roomUnder ? placed.rect.y >= cell.GetBottom() + 1
                                         : placed.rect.GetBottom() <= cell.y - 1);
                },
                5000);
            gui::pumpEvents();
            box = gui::xPlaced(dialog);
            dialog->Hide();
            return static_cast<int>(wxID_CANCEL);
        });
        StandardError console;
        grid->editCell(wxString());
        const std::string printed = console.text();
        ASSERT_TRUE(box.viewable);
        EXPECT_EQ(printed.find("Negative content"), std::string::npos) << printed;
        // Its frame's top (a window manager's title bar above the box)
        // touches the cell's foot; centred on the cell. A window manager
        // may place the window low enough that the box has no room there:
        // it then stands over the cell.
        if (roomUnder) {
            EXPECT_GE(box.rect.y, cell.GetBottom() + 1);
            EXPECT_LE(box.rect.y, cell.GetBottom() + 1 + 40) << "cell foot " << cell.GetBottom();
        } else {
            EXPECT_LE(box.rect.GetBottom(), cell.y - 1) << "cell top " << cell.y;
        }
        EXPECT_NEAR(box.rect.x + box.rect.width / 2, cell.x + cell.width / 2, 3);
    }

    // At the foot of the screen, over the cell.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect foot(area.x + 200, area.GetBottom() - 20, 60, 20);
    const wxPoint at = QUORCellEditorDialog::placeAt(foot, wxSize(200, 60));
    EXPECT_EQ(at, wxPoint(foot.x + 30 - 100, foot.y - 60));
    EXPECT_EQ(QUORCellEditorDialog::placeAt(wxRect(area.GetRight() - 10, area.y + 100, 60, 20), wxSize(200, 60)),
              wxPoint(area.GetRight() + 1 - 200, area.y + 120));
}
