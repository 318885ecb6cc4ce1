// The table grid as a real window under Xvfb: sizes, injected keys and
// clicks, the value dialog, the right-click menu.
#include "GridFixture.h"

#include <gtest/gtest.h>

// Drives a table grid with injected key, mouse and menu events and reads the outcome from its
// cells, its operating-point mark and the recorded bells and change notices. The result of press()
// tells whether the grid passed the key on: false means it was consumed. Modal dialogs block the
// press that opens them, so their answers are queued first. Cell values carry over within a test,
// so the order of its steps matters; the accepted value is what undo goes back to.
TEST(TableGridControl, FontSizesFromTheRequestedWidth)
{
    struct Case
    {
        wxSize size;
        int cell, label, margin;
    };
    const Case cases[] = {{wxDefaultSize, 16, 11, 16}, {wxSize(757, 300), 16, 11, 5}, {wxSize(400, 300), 8, 5, 2}};
    for (const Case& c : cases) {
        GridFrame<> f(4, 4, c.size);
        EXPECT_EQ(f.grid->getCellFontSize(), c.cell);
        EXPECT_EQ(f.grid->getLabelFontSize(), c.label);
        EXPECT_EQ(f.grid->getTextMargin(), c.margin);
    }
    // A tiny window still gets fonts of at least one point.
    GridFrame<> tiny(2, 2, wxSize(20, 20));
    // The computed size reaches 0 here, yet the font made from it still has at least one point.
    EXPECT_EQ(tiny.grid->getCellFontSize(), 0);
    EXPECT_GE(tiny.grid->getEditFont().GetPointSize(), 1);
    // A refused size returns false and leaves the grid at its former 2 x 2.
    EXPECT_FALSE(tiny.grid->setDimensions(65, 129));
    EXPECT_EQ(tiny.grid->getRows(), 2);
}

TEST(TableGridControl, StepKeysAndTheirBell)
{
    GridFrame<> f(4, 6);
    f.cells().setCell(0, 0, 10.0f);
    EXPECT_FALSE(f.press('W'));
    EXPECT_FALSE(f.press('w'));
    // Both letter cases work, each adding the default small step of 0.1: 10.0 becomes 10.2. The
    // float comparison allows for the rounding of repeated steps.
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 10.2f);
    EXPECT_TRUE(f.press('W', false, true)) << "Shift+W has no binding and is passed on";
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 10.2f);
    f.cells().setLargeStep(5.0f);
    f.press('R');
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 15.2f);
    // E takes the large step back, 15.2 to 10.2, and Q the small one, to 10.1.
    f.press('E');
    f.press('Q');
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 10.1f);
    f.cells().lockCell(0, 0);
    f.press('W');
    EXPECT_EQ(f.bells, 1);
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 10.1f);
}

TEST(TableGridControl, MovesCopiesAndRangeSelections)
{
    GridFrame<> f(4, 6);
    // Ctrl+Down from (0, 0) with no anchor.
    f.press(WXK_DOWN, true);
    EXPECT_EQ(f.cells().getAnchorRow(), 0);
    EXPECT_EQ(f.cells().getCursorRow(), 1);
    EXPECT_TRUE(f.cells().isCellSelected(0, 0));
    EXPECT_TRUE(f.cells().isCellSelected(1, 0));
    f.press(WXK_RIGHT, true);
    EXPECT_TRUE(f.cells().isCellSelected(1, 1));
    EXPECT_EQ(f.cells().getAnchorRow(), 0) << "kept by Ctrl moves";
    // A plain move ends the range: the selection is cleared and the anchor returns to -1, meaning
    // none.
    f.press(WXK_DOWN);
    EXPECT_FALSE(f.cells().hasSelection());
    EXPECT_EQ(f.cells().getAnchorRow(), -1);

    // Shift+Right copies into an unlocked cell, rings into a locked one.
    f.cells().setCursor(2, 3);
    f.cells().setCell(2, 3, 14.5f);
    f.press(WXK_RIGHT, false, true);
    EXPECT_FLOAT_EQ(f.cells().getCell(2, 4), 14.5f);
    EXPECT_EQ(f.cells().getCursorCol(), 4);
    f.cells().setCursor(2, 3);
    f.cells().setCell(2, 4, 1.0f);
    f.cells().lockCell(2, 4);
    // The cursor moves on even though the copy is refused, so the bell is the only sign that the
    // locked 1.0 was kept.
    f.press(WXK_RIGHT, false, true);
    EXPECT_EQ(f.bells, 1);
    EXPECT_EQ(f.cells().getCursorCol(), 4);
    EXPECT_FLOAT_EQ(f.cells().getCell(2, 4), 1.0f);

    // At the edges nothing moves; only the anchor goes.
    f.cells().setCursor(0, 5);
    f.cells().setAnchor(1, 1);
    f.press(WXK_RIGHT);
    f.press(WXK_UP);
    EXPECT_EQ(f.cells().getCursorRow(), 0);
    EXPECT_EQ(f.cells().getCursorCol(), 5);
    EXPECT_EQ(f.cells().getAnchorRow(), -1);

    f.press(WXK_END);
    EXPECT_EQ(f.cells().getCursorRow(), 3);
    EXPECT_EQ(f.cells().getCursorCol(), 5);
    f.press(WXK_HOME);
    EXPECT_EQ(f.cells().getCursorRow(), 0);
    EXPECT_EQ(f.cells().getCursorCol(), 0);
}

TEST(TableGridControl, LockInterpolateSelectAllAndUndoKeys)
{
    GridFrame<> f(3, 4);
    f.cells().setCursor(0, 3);
    f.press('I');
    EXPECT_EQ(f.bells, 1) << "an edge cell with nothing selected";
    f.cells().setCell(0, 0, 0.0f);
    f.cells().setCell(0, 2, 10.0f);
    f.cells().setCell(2, 0, 20.0f);
    f.cells().setCell(2, 2, 30.0f);
    f.cells().setCursor(1, 1);
    // The four diagonal neighbours hold 0, 10, 20 and 30, whose mean is 15; the neighbours above,
    // below and beside are still 0 and do not pull it down.
    f.press('I');
    EXPECT_FLOAT_EQ(f.cells().getCell(1, 1), 15.0f);

    f.press('L');
    EXPECT_TRUE(f.cells().isCellLocked(1, 1));
    f.press('A', true);
    // Locked cells are left out of a selection but do not stop it from counting as complete. That
    // is what lets the second Ctrl+A recognise the state and clear it.
    EXPECT_TRUE(f.cells().isAllSelected());
    EXPECT_FALSE(f.cells().isCellSelected(1, 1));
    f.press('A', true);
    EXPECT_FALSE(f.cells().hasSelection());
    f.press('L', false, true);
    EXPECT_FALSE(f.cells().isCellLocked(1, 1));
    f.press('L', true);
    EXPECT_TRUE(f.cells().isCellLocked(2, 3));
    // Everything is unlocked again, since W on a locked cell would only ring the bell and leave
    // the undo checks nothing to undo.
    f.press('L', false, true);

    // U restores the cursor cell's accepted value only when it changed.
    f.cells().acceptAllChanges();
    f.cells().setCursor(0, 1);
    f.press('U');
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 1), 0.0f);
    f.press('W');
    f.press('U');
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 1), 0.0f);
    EXPECT_FALSE(f.cells().isCellModified(0, 1));
    f.press('W');
    f.cells().setCursor(1, 1);
    f.press('W');
    // Both stepped cells are restored, not just the one under the cursor.
    f.press('U', true);
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(f.cells().getCell(1, 1), 15.0f);
}

TEST(TableGridControl, EndOnAnEmptyGridThenLockChangesNothing)
{
    GridFrame<> f(0, 0);
    // The last row and column of an empty grid work out to -1, so the keys that follow must cope
    // with a cursor that is on no cell.
    f.press(WXK_END);
    EXPECT_EQ(f.cells().getCursorRow(), -1);
    EXPECT_EQ(f.cells().getCursorCol(), -1);
    f.press('L');
    EXPECT_FALSE(f.cells().hasSelection());
    f.press(WXK_RETURN); // no dialog for no cell
}

TEST(TableGridControl, KeypadMovesTheOperatingPoint)
{
    GridFrame<> f(4, 4);
    // The keypad keys are acted on and still passed on, so true here does not mean that they were
    // ignored.
    EXPECT_TRUE(f.press(WXK_NUMPAD_UP));
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 1.0);
    EXPECT_TRUE(f.mark().isLiveCursorShown());
    f.press(WXK_NUMPAD_UP, true);
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 11.0);
    // The diagonal keys change both values. With Ctrl the row value moves by 10 and the column
    // value by 100, so 11 becomes 1 and 0 becomes 100; without Ctrl the steps are 1 and 10.
    f.press(WXK_NUMPAD_PAGEDOWN, true);
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 1.0);
    EXPECT_DOUBLE_EQ(f.mark().getLiveColValue(), 100.0);
    f.press(WXK_NUMPAD_HOME);
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 2.0);
    EXPECT_DOUBLE_EQ(f.mark().getLiveColValue(), 90.0);

    EXPECT_TRUE(f.press(WXK_ESCAPE));
}

namespace {

// A window that counts who gives it the focus.
struct FocusTarget : wxPanel
{
    using wxPanel::wxPanel;
    void SetFocus() override
    {
        ++calls;
        wxPanel::SetFocus();
    }
    int calls = 0;
};

} // namespace

TEST(TableGridControl, EscapeGivesTheFocusToTheGridsGrandparent)
{
    // The windows are nested by hand so that the grid's grandparent is the counting panel. Each
    // belongs to its parent and is deleted with the frame.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "escape");
    auto* grandparent = new FocusTarget(frame);
    auto* parent = new wxPanel(grandparent);
    auto* grid = new QUORTableEditor(parent, wxPoint(0, 0), wxDefaultSize);
    grid->setDimensions(2, 2);
    frame->Show();
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = WXK_ESCAPE;
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(grandparent->calls, 1);
    EXPECT_TRUE(e.GetSkipped()) << "then passed on";
    // Destroy() only schedules the deletion of a frame; pumping events lets it happen before the
    // test ends. The counter is read earlier because it goes with the frame.
    frame->Destroy();
    gui::pumpEvents();
}

TEST(TableGridControl, DigitsEnterAndDoubleClickOpenTheValueDialog)
{
    GridFrame<> f(3, 3);
    f.cells().setCell(1, 1, 12.5f);
    f.cells().acceptAllChanges();
    f.cells().setCursor(1, 1);

    auto seen = std::make_shared<DialogSeen>();
    answerValueDialog(seen, "46");
    // Enter opens the dialog with the cell's own value as text and the allowed range in the title.
    // The accepted text is stored and reported once through the change notice.
    EXPECT_FALSE(f.press(WXK_RETURN));
    EXPECT_EQ(seen->title, "0.0 and 200.0");
    EXPECT_EQ(seen->text, "12.5");
    EXPECT_FLOAT_EQ(f.cells().getCell(1, 1), 46.0f);
    ASSERT_EQ(f.grid->changes.size(), 1u);
    EXPECT_EQ(f.grid->changes[0].row, 1);
    EXPECT_DOUBLE_EQ(f.grid->changes[0].value, 46.0);

    // A digit, a keypad digit, Ctrl+digit and the point start the text.
    const struct
    {
        int code;
        bool ctrl;
        const char* text;
    } starts[] = {{'7', false, "7"}, {WXK_NUMPAD7, false, "7"}, {'7', true, "7"}, {'.', false, "."},
                  {WXK_NUMPAD_DECIMAL, false, "."}};
    for (const auto& s : starts) {
        auto typed = std::make_shared<DialogSeen>();
        // The dialog is cancelled, so just its opening text is checked and the cell stays at 46.
        answerValueDialog(typed, nullptr, false);
        f.press(s.code, s.ctrl);
        EXPECT_EQ(typed->text, s.text) << s.code;
    }
    EXPECT_TRUE(f.press('-')) << "the minus key opens nothing";

    // The value the cell already shows: set, but no notification.
    f.grid->acceptCell(1, 1);
    answerValueDialog(std::make_shared<DialogSeen>(), "46.0");
    f.press(WXK_RETURN);
    answerValueDialog(std::make_shared<DialogSeen>(), "46");
    f.press(WXK_RETURN);
    EXPECT_EQ(f.grid->changes.size(), 1u);

    // Text the numeric filter lets through but no number, and a value out
    // of range: the error box, the cell unchanged.
    for (const char* bad : {"1e", "200.01", "1.2.3"}) {
        answerValueDialog(std::make_shared<DialogSeen>(), bad);
        // Two modal windows come up in turn, the value dialog and then the error box, so both
        // answers must be waiting before Enter is pressed.
        gui::ModalAnswers::get().expectId(wxID_OK);
        f.press(WXK_RETURN);
        // Stops the test here if no box appeared, because back() on an empty list is undefined.
        ASSERT_FALSE(gui::ModalAnswers::get().shown().empty());
        EXPECT_EQ(gui::ModalAnswers::get().shown().back().message, "Value is incorrect or out of range") << bad;
        EXPECT_FLOAT_EQ(f.cells().getCell(1, 1), 46.0f);
    }

    // Double click on another cell: it becomes the cursor and is edited.
    answerValueDialog(std::make_shared<DialogSeen>(), "3");
    f.mouse(wxEVT_LEFT_DCLICK, f.centre(2, 0));
    EXPECT_EQ(f.cells().getCursorRow(), 2);
    EXPECT_FLOAT_EQ(f.cells().getCell(2, 0), 3.0f);

    // A locked cell: the bell, no dialog.
    f.cells().lockCell(2, 0);
    f.press('5');
    EXPECT_EQ(f.bells, 1);
}

TEST(TableGridControl, ClicksOnLabelsAndCells)
{
    GridFrame<> f(4, 5);
    f.cells().lockCell(2, 1);
    f.cells().selectCell(0, 0);
    const wxRect rowLabel = f.geometry().getRowHeaderRect(2);
    // A plain click on a row label drops the old selection and takes the row's unlocked cells.
    f.mouse(wxEVT_LEFT_DOWN, wxPoint(rowLabel.x + 3, rowLabel.y + 3));
    EXPECT_FALSE(f.cells().isCellSelected(0, 0));
    EXPECT_TRUE(f.cells().isCellSelected(2, 0));
    EXPECT_FALSE(f.cells().isCellSelected(2, 1)) << "locked";
    EXPECT_TRUE(f.cells().isCellSelected(2, 4));
    f.mouse(wxEVT_LEFT_DOWN, wxPoint(rowLabel.x + 3, rowLabel.y + 3), true);
    // The row counts as selected although its locked cell (2, 1) is not.
    EXPECT_TRUE(f.cells().isRowSelected(2));

    const wxRect colLabel = f.geometry().getColHeaderRect(3);
    f.mouse(wxEVT_LEFT_DOWN, wxPoint(colLabel.x + 3, colLabel.y + 3));
    EXPECT_FALSE(f.cells().isCellSelected(2, 0));
    EXPECT_TRUE(f.cells().isColSelected(3));

    // The corner belongs to no row or column, so the column selection stays.
    f.mouse(wxEVT_LEFT_DOWN, wxPoint(2, 2)); // the corner
    EXPECT_TRUE(f.cells().isColSelected(3));

    f.mouse(wxEVT_LEFT_DOWN, f.centre(1, 1));
    EXPECT_FALSE(f.cells().hasSelection());
    EXPECT_EQ(f.cells().getCursorRow(), 1);
    EXPECT_EQ(f.cells().getAnchorRow(), 1);
    // Ctrl+click leaves both the anchor cell and the clicked one selected and moves the cursor to
    // the latter; (2, 1), locked at the start, stays out.
    f.mouse(wxEVT_LEFT_DOWN, f.centre(3, 2), true);
    EXPECT_TRUE(f.cells().isCellSelected(1, 1));
    EXPECT_TRUE(f.cells().isCellSelected(3, 2));
    EXPECT_FALSE(f.cells().isCellSelected(2, 1));
    EXPECT_EQ(f.cells().getCursorRow(), 3);
}

TEST(TableGridControl, RightClickMenuForTheCursorCell)
{
    GridFrame<> f(3, 3);
    f.cells().setSmallStep(1.0f);
    f.cells().setLargeStep(10.0f);
    std::vector<std::vector<std::pair<int, std::string>>> menus;
    // The hook records the items of each menu in place of a popup, which would wait for a choice.
    f.grid->setPopupHook([&menus](wxMenu& menu, const wxPoint&) { menus.push_back(menuItems(menu)); });

    f.mouse(wxEVT_RIGHT_DOWN, f.centre(1, 2));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(f.cells().getCursorCol(), 2);
    // Step sizes are written into the labels with one decimal. There is no item 2006, the
    // single-cell undo, because this cell has not been modified.
    const std::vector<std::pair<int, std::string>> unlocked = {
        {2000, "Inc Value by 10.0\tR"}, {2001, "Dec Value by 10.0\tE"}, {2002, "Inc Value by 1.0\tW"},
        {2003, "Dec Value by 1.0\tQ"},  {-1, "-"},                      {2004, "Lock Cell\tL"},
        {2008, "Lock All Cells\tCtrl+L"}, {2009, "Unlock All Cells\tShift+L"}, {-1, "-"},
        {2007, "Undo All Modifications\tCtrl+U"}, {-1, "-"}, {2010, "Accept All Changes"}};
    EXPECT_EQ(menus[0], unlocked);

    f.cells().setCell(1, 1, 5.0f);
    f.cells().lockCell(1, 1);
    f.mouse(wxEVT_RIGHT_DOWN, f.centre(1, 1));
    // A locked cell loses the four step items, and also item 2006, even though its 5.0 is an
    // unaccepted change.
    const std::vector<std::pair<int, std::string>> locked = {
        {2005, "Unlock Cell\tL"}, {2008, "Lock All Cells\tCtrl+L"}, {2009, "Unlock All Cells\tShift+L"},
        {-1, "-"}, {2007, "Undo All Modifications\tCtrl+U"}, {-1, "-"}, {2010, "Accept All Changes"}};
    EXPECT_EQ(menus[1], locked);

    f.cells().selectCell(0, 0);
    f.cells().setCell(2, 2, 7.0f);
    f.mouse(wxEVT_RIGHT_DOWN, f.centre(2, 2));
    EXPECT_TRUE(f.cells().isCellSelected(0, 0)) << "a right click keeps the selection";
    // Positions follow the unlocked layout: four steps, a separator, then the lock item at 5; two
    // more items and a separator put the cell undo at 9.
    EXPECT_EQ(menus[2][5], (std::pair<int, std::string>{2004, "Lock Selected Cells\tL"}));
    EXPECT_EQ(menus[2][9], (std::pair<int, std::string>{2006, "Undo Cell Modification\tU"}));

    // Labels and the corner open nothing.
    const wxRect label = f.geometry().getRowHeaderRect(0);
    f.mouse(wxEVT_RIGHT_DOWN, wxPoint(label.x + 2, label.y + 2));
    f.mouse(wxEVT_RIGHT_DOWN, wxPoint(1, 1));
    EXPECT_EQ(menus.size(), 3u);
    EXPECT_EQ(f.cells().getCursorRow(), 2);

    // Commands reach their handlers through the event table.
    const auto command = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(f.grid);
        f.grid->GetEventHandler()->ProcessEvent(e);
    };
    // The large step was set to 10, so the cursor cell goes from 7 to 17.
    command(QUORTableEditor::ID_INC_LARGE);
    EXPECT_FLOAT_EQ(f.cells().getCell(2, 2), 17.0f);
    // While a selection exists, undo works on it and then clears it. Only the second command
    // reaches the cursor cell, which ends at its original 0.
    command(QUORTableEditor::ID_UNDO_CELL);
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 0), 0.0f);
    EXPECT_FALSE(f.cells().hasSelection()) << "undo with a selection restores and deselects it";
    command(QUORTableEditor::ID_UNDO_CELL);
    EXPECT_FLOAT_EQ(f.cells().getCell(2, 2), 0.0f);
    command(QUORTableEditor::ID_LOCK);
    EXPECT_TRUE(f.cells().isCellLocked(2, 2));
    command(QUORTableEditor::ID_UNLOCK_ALL);
    EXPECT_FALSE(f.cells().isCellLocked(1, 1));
    command(QUORTableEditor::ID_LOCK_ALL);
    EXPECT_TRUE(f.cells().isCellLocked(0, 1));
    f.cells().unlockAll();
    f.cells().setCell(0, 1, 9.0f);
    // Accepting makes 9 the value to return to, so the later undo of 8 gives 9 and not the initial
    // 0.
    command(QUORTableEditor::ID_ACCEPT_ALL);
    EXPECT_FALSE(f.cells().isCellModified(0, 1));
    f.cells().setCell(0, 1, 8.0f);
    command(QUORTableEditor::ID_UNDO_ALL);
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 1), 9.0f);
}
