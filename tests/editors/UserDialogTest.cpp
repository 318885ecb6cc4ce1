// The ini menus and the windows they open over the sample description and
// tuning files: menus in the main window's bar, dialog rows, combo items
// and conditions, the field rules on focus loss, Write, Burn and Close.
#include "DialogRig.h"
#include "DialogActions.h"
#include "GridFixture.h"

#include "editors/CurveEditor.h"
#include "editors/QUORCellEditorDialog.h"
#include "editors/STArrayViewerTextCtrl.h"
#include "editors/STViewerComboBox.h"
#include "editors/STViewerTextCtrl.h"
#include "editors/StaticLabel.h"
#include "editors/TableCells.h"
#include "editors/TableEditor.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/XPlacement.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/settings.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

using dialogrig::DialogRig;
using namespace dialogactions;

namespace {

// Joins each item as label/value with a blank after it, and Trim drops the last blank, so one
// comparison checks labels, values and order together: "None/0 Narrow band/1 Wide band/2".
wxString items(STViewerComboBox* combo)
{
    wxString out;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        // Starts at -1, so an item whose value is not filled in reads "/-1" in the result and
        // fails the comparison instead of repeating the value of the item before.
        int v = -1;
        combo->itemValue(static_cast<int>(i), &v);
        out << combo->GetString(i) << "/" << v << " ";
    }
    return out.Trim();
}

double modelValue(DialogRig& rig, const char* name)
{
    // The -1 stands if the lookup stores nothing. The callers expect 0 or more, so a misspelt name
    // fails the test rather than passing by chance.
    double v = -1;
    rig.model->getValue(name, &v);
    return v;
}

} // namespace

// The menus from the description come after File and View in the bar. Positions are checked as
// well as labels, because the order is part of what is tested.
TEST(UserDialogs, IniMenusFollowTheFrameMenus)
{
    DialogRig rig;
    wxMenuBar* bar = rig.frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&View");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Fuel");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Ignition");
    EXPECT_EQ(bar->GetMenuLabel(4), "&Engine");
    wxMenu* fuel = bar->GetMenu(2);
    // Separators count as items in a wxMenu: the 7 include the one at position 3, and the
    // positions below are counted with it.
    ASSERT_EQ(fuel->GetMenuItemCount(), 7u);
    EXPECT_TRUE(fuel->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(fuel->FindItemByPosition(0)->GetItemLabelText(), "Engine constants");
    EXPECT_EQ(fuel->FindItemByPosition(0)->GetHelp(), "Engine constants");
    EXPECT_EQ(fuel->FindItemByPosition(6)->GetItemLabelText(), "Injector dead time");
}

TEST(UserDialogs, EngineConstantsRowsAndCombo)
{
    DialogRig rig;
    rig.choose("&Fuel", "Engine constants");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->GetTitle(), "Engine constants");
    // CloseButtonAndCloseBoxUnregister counts on the same 14 for this dialog; a row added to or
    // taken from the sample's "Engine constants" changes both tests.
    EXPECT_EQ(d->getViewers().size(), 14u);
    auto* map = viewerNamed<STViewerComboBox>(d, "mapRange");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(items(map), "115 kPa/0 250 kPa/1 300 kPa/2 400 kPa/3");
    EXPECT_EQ(map->GetSelection(), 1) << "engineFlags=10 holds 250 kPa";
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(fuel->GetValue(), "9.0");
    EXPECT_TRUE(fuel->GetToolTipText().Contains("0 to 25.5"));
    EXPECT_NE(gui::findByLabel(d, "&Refresh"), nullptr);
    EXPECT_NE(gui::findByLabel(d, "&Close"), nullptr);

    // Each choice builds a window of its own.
    rig.choose("&Fuel", "Engine constants");
    EXPECT_EQ(rig.open().size(), 2u);
}

// Two conditions in a chain: egoEnable can be used while egoType is not 0, and egoDelta while
// egoEnable is on. Each depends on the stored value of its constant, not on whether the control
// above it is enabled, which is why the steps below take the two apart.
TEST(UserDialogs, SensorChoiceDisablesClosedLoop)
{
    DialogRig rig;
    rig.choose("&Fuel", "Lambda control");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    auto* sensor = viewerNamed<STViewerComboBox>(d, "egoType");
    auto* loop = viewerNamed<STViewerComboBox>(d, "egoEnable");
    auto* step = viewerNamed<STViewerTextCtrl>(d, "egoDelta");
    ASSERT_TRUE(sensor && loop && step);
    EXPECT_EQ(items(sensor), "None/0 Narrow band/1 Wide band/2");
    EXPECT_EQ(sensor->GetSelection(), 2);
    EXPECT_TRUE(loop->IsEnabled());
    pick(sensor, 0);
    // The choice is in the model without a Write, and the conditions have been worked out again
    // from it by the time pick returns.
    EXPECT_DOUBLE_EQ(modelValue(rig, "egoType"), 0);
    EXPECT_FALSE(loop->IsEnabled());
    EXPECT_TRUE(step->IsEnabled()) << "egoEnable itself is still on";
    // The combo is disabled at this point, but its value can still be changed from code, and
    // egoDelta follows the value.
    pick(loop, 0);
    EXPECT_FALSE(step->IsEnabled());
    // Any sensor will do for the condition: 1 brings the combo back just as the 2 at the start had
    // it enabled.
    pick(sensor, 1);
    EXPECT_TRUE(loop->IsEnabled());
}

TEST(UserDialogs, EntryNamingNothingSaysSo)
{
    DialogRig rig;
    gui::ModalAnswers::get().reset();
    // The answer is queued before the menu entry is chosen, since the message box is modal and
    // comes up inside that call.
    gui::ModalAnswers::get().expectId(wxID_OK);
    rig.choose("&Engine", "Nothing");
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_EQ(gui::ModalAnswers::get().shown()[0].message, "dialog not found");
    EXPECT_TRUE(rig.open().empty());
}

TEST(UserDialogs, TableDialogByName)
{
    DialogRig rig;
    // Starts at 0 so that the failed call can be seen to leave it alone; the successful one below
    // puts the window's id into it.
    int id = 0;
    EXPECT_EQ(rig.manager->createTableDialog("noSuchTable", &id), nullptr);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(rig.open().empty());
    UserDialogTemplate* d = rig.manager->createTableDialog("veTableTbl", &id);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->GetId(), id);
    EXPECT_EQ(d->GetTitle(), "Fuel table (VE)");
    // The order matters as well as the number: row header, column header, then the cells.
    ASSERT_EQ(d->getViewers().size(), 3u);
    EXPECT_EQ(d->getViewers()[0], d->getTableEditor()->getRowHeaderViewer());
    EXPECT_EQ(d->getViewers()[1], d->getTableEditor()->getColHeaderViewer());
    EXPECT_EQ(d->getViewers()[2], d->getTableEditor()->getTableViewer());
}

// The sample "Lambda targets" is wider than the screen: its dialog fits
// the screen, also as a window manager sizes it, and the grid scrolls to
// the last column.
TEST(TableDialogPlacement, ATableWiderThanTheScreenFitsItAndScrolls)
{
    DialogRig rig;
    UserDialogTemplate* d = rig.manager->createTableDialog("lambdaTableTbl", nullptr);
    ASSERT_NE(d, nullptr);
    TableEditor* grid = d->getTableEditor();
    const wxRect area = wxDisplay(0u).GetClientArea();
    // A condition of the test, not a result: with a table narrower than the screen the checks
    // below would hold without any fitting or scrolling.
    ASSERT_GT(grid->getWidgetSize().x, area.width) << "the table is wider than the screen";

    // Where a window manager runs, once it has added its decorations and
    // the window has given way to them.
    const auto fits = [&] {
        // Two views of the same window have to fit: the place the X server reports and the
        // rectangle wx holds. They can differ while a window manager is still adding its frame.
        const gui::XPlaced placed = gui::xPlaced(d);
        return placed.viewable && area.Contains(placed.rect) && area.Contains(d->GetScreenRect());
    };
    // The result is not looked at here. If the wait runs out, the checks below fail and print the
    // rectangle that did not fit, which says more than a bare timeout.
    gui::pumpUntil(fits);
    const gui::XPlaced placed = gui::xPlaced(d);
    EXPECT_TRUE(area.Contains(placed.rect)) << placed.rect.x << "," << placed.rect.y << " " << placed.rect.width
                                            << "x" << placed.rect.height;
    EXPECT_TRUE(area.Contains(d->GetScreenRect())) << d->GetScreenRect().width << " pixels wide";
    // The buttons below the grid are inside the window.
    wxWindow* close = gui::findByLabel(d, "&Close");
    ASSERT_NE(close, nullptr);
    // GetRect is relative to the dialog, so the client area is taken as a rectangle at 0,0 to
    // compare the two in the same coordinates.
    EXPECT_TRUE(wxRect(d->GetClientSize()).Contains(close->GetRect()));

    // The grid shows part of the table and scrolls to its last column.
    const wxSize shown = grid->GetClientSize();
    EXPECT_LT(shown.x, grid->getWidgetSize().x);
    const int last = grid->getCols() - 1;
    // The return value tells that the view moved; the first column is then above 0, and the last
    // cell has to lie whole inside the part shown.
    EXPECT_TRUE(grid->scrollToCell(0, last));
    EXPECT_GT(grid->model().geometry().getFirstCol(), 0);
    EXPECT_TRUE(wxRect(shown).Contains(grid->model().geometry().getCellRect(0, last)));
}

// Runs texts through one field in sequence. Each case starts from the value the case before it
// left, so the order of the table matters: the second "0" writes nothing only because the first
// has already stored 0.
TEST(UserDialogs, TextFieldFocusLoss)
{
    DialogRig rig;
    rig.choose("&Fuel", "Engine constants");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
    ASSERT_NE(fuel, nullptr);
    struct Case
    {
        const char* text;
        double stored; // in the model afterwards
        const char* shown;
        bool written;
        // Only numbers outside the limits, 30 and -0.1, bring up a box. Text that is no number,
        // such as "12abc" or "3,5", is put back silently.
        bool refused = false; // a box says why
    };
    // The field shows what the store keeps: the nearest tenth of a ms.
    const Case cases[] = {
        {"9.00", 9.0, "9.0", false},   {"1e1", 10.0, "10.0", true},   {"12abc", 10.0, "10.0", false},
        {"", 10.0, "10.0", false},     {"nan", 10.0, "10.0", false},  {"30", 10.0, "10.0", false, true},
        {"3,5", 10.0, "10.0", false},  {"0", 0.0, "0.0", true},       {"0", 0.0, "0.0", false},
        {"10.06", 10.1, "10.1", true}, {"10.14", 10.1, "10.1", false}, {"10.05", 10.1, "10.1", false},
        {"-0.1", 10.1, "10.1", false, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, as are the box records below, so the sizes checked afterwards
        // count this case alone.
        rig.fileIO->log.clear();
        gui::ModalAnswers::get().reset();
        if (c.refused) {
            gui::ModalAnswers::get().expectId(wxID_OK);
        }
        // ChangeValue sets the text without sending a text event; it is the loss of focus that
        // makes the field read, check and store it.
        fuel->ChangeValue(c.text);
        loseFocus(fuel);
        EXPECT_NEAR(modelValue(rig, "reqFuel"), c.stored, 1e-9) << c.text;
        EXPECT_EQ(fuel->GetValue(), c.shown) << c.text;
        EXPECT_EQ(rig.fileIO->log.size(), c.written ? 1u : 0u) << c.text;
        // Has to be an ASSERT: the first record is read just below and would not exist if no box
        // came up.
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), c.refused ? 1u : 0u) << c.text;
        if (c.refused) {
            EXPECT_EQ(gui::ModalAnswers::get().shown()[0].message,
                      wxString("Required fuel (reqFuel): ") + c.text + " cannot be stored; it takes values from 0 to 25.5 ms");
        }
    }
    // The file holds the raw byte in hex: 10.1 ms is 101 tenths, which is 65. The refused -0.1
    // after it has left no trace.
    EXPECT_NE(rig.file("config.txt").find("reqFuel=65\n"), std::string::npos);
}

// Burn first sends the window's fields in row order and then burns. The target holds junk, so six
// of the seven fields are sent, and the later Write, with the target's text put back, sends all
// seven.
TEST(UserDialogs, WriteAndBurnSendEveryFieldInOrder)
{
    DialogRig rig;
    rig.choose("&Fuel", "Lambda control");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    auto* target = viewerNamed<STViewerTextCtrl>(d, "afrTarget");
    ASSERT_NE(target, nullptr);
    // Set without a loss of focus, so the junk is still in the field when the button is pressed
    // and the button's own handling has to deal with it.
    target->ChangeValue("junk");
    rig.fileIO->log.clear();
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::click(gui::findByLabel(d, "&Burn"));
    gui::pumpEvents();
    // The window says what the burn did.
    ASSERT_TRUE(gui::pumpUntil([] { return gui::ModalAnswers::get().pending() == 0; }));
    // The last record is taken because this test does not reset the list of boxes before it
    // starts.
    EXPECT_EQ(gui::ModalAnswers::get().shown().back().message,
              "Nothing to burn: the tuning files (config.txt, tables.txt) keep every value written.");
    const std::vector<wxString> expected = {"write egoType",  "write egoEnable", "write egoDelta",
                                            "write egoLimit", "write egoRpm",    "write egoTemp",
                                            "burn"};
    EXPECT_EQ(rig.fileIO->log, expected) << "the junk text is put back, not sent";
    EXPECT_NE(target->GetValue(), "junk");
    rig.fileIO->log.clear();
    gui::click(gui::findByLabel(d, "&Write"));
    gui::pumpEvents();
    // Seven writes and no "burn": the six from before plus afrTarget, which is last in the dialog
    // and so last in the log.
    EXPECT_EQ(rig.fileIO->log.size(), 7u);
    EXPECT_EQ(rig.fileIO->log.back(), "write afrTarget");
}

// The same window is opened twice and closed once by its button and once by the close box; both
// ways have to take its viewers off the list, or later updates would go to fields that are gone.
TEST(UserDialogs, CloseButtonAndCloseBoxUnregister)
{
    DialogRig rig;
    for (bool box : {false, true}) {
        rig.choose("&Fuel", "Engine constants");
        UserDialogTemplate* d = rig.openOne();
        ASSERT_NE(d, nullptr);
        // Counted while the window is open. Others may be registered besides the dialog's 14, so
        // the test checks the difference after closing and not a total.
        const size_t registered = rig.st.getViewerCount();
        EXPECT_GE(registered, 14u);
        if (box) {
            d->Close();
        } else {
            gui::click(gui::findByLabel(d, "&Close"));
        }
        // Closing is finished through the event loop, so the lists are looked at only after the
        // events have run.
        gui::pumpEvents();
        EXPECT_TRUE(rig.open().empty());
        EXPECT_EQ(rig.st.getViewerCount(), registered - 14);
    }
}

TEST(UserDialogs, OfflineEditsReachTheTuningFileAndSurviveARestart)
{
    {
        DialogRig rig;
        const std::string before = rig.file("config.txt");
        rig.choose("&Fuel", "Engine constants");
        UserDialogTemplate* d = rig.openOne();
        ASSERT_NE(d, nullptr);
        auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
        auto* inj = viewerNamed<STViewerComboBox>(d, "injType");
        ASSERT_TRUE(fuel && inj);
        // 9.5 ms is 95 tenths, raw 5F in hex, in place of 5A, which is 90 and shows as 9.0.
        fuel->ChangeValue("9.5");
        loseFocus(fuel);
        pick(inj, 1);
        EXPECT_EQ(inj->GetStringSelection(), "Throttle Body");
        std::string after = rig.file("config.txt");
        std::string expected = dialogrig::replaceOnce(before, "reqFuel=5A\n", "reqFuel=5F\n");
        // injType shares the engineFlags byte with other settings. Choosing 1 turns hex 10 into
        // 12: one bit is added, and the bit that holds the 250 kPa range stays.
        expected = dialogrig::replaceOnce(expected, "engineFlags=10\n", "engineFlags=12\n");
        // The whole text is compared, so a write that touched another line, its order or its
        // layout would fail here too.
        EXPECT_EQ(after, expected);
        // Closed before the model is replaced: the assignment below destroys the old model, and
        // the new one has to be handed to rig.st before a window is opened again.
        rig.closeAll();
        // A fresh program over the same files.
        rig.model = std::make_unique<STDataModelSerial>(rig.description);
        rig.st.setModel(rig.model.get());
        // The new model gets its values from the files here, so what the fields show below can
        // only have come through them.
        rig.openFiles();
        rig.choose("&Fuel", "Engine constants");
        d = rig.openOne();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(viewerNamed<STViewerTextCtrl>(d, "reqFuel")->GetValue(), "9.5");
        EXPECT_EQ(viewerNamed<STViewerComboBox>(d, "injType")->GetStringSelection(), "Throttle Body");
    }
}

// Offline, tables.txt without the row of the edited cell: the edit is
// refused as it is made, the cell shows the stored value again and a box
// says which cell the files lack; the files stay as they were.
TEST(UserDialogs, AnOfflineTableEditTheFilesCannotKeepGoesBack)
{
    DialogRig rig;
    std::string tables = rig.file("tables.txt");
    const size_t row = tables.find("l[0]=");
    ASSERT_NE(row, std::string::npos);
    // The length runs from the row's first character to its line end, and the 1 added takes the
    // newline too, so no empty line is left behind.
    tables.erase(row, tables.find('\n', row) - row + 1);
    rig.dir.write("config/tables.txt", tables);
    // Opened again after the change, so that the program works from the file without the row.
    rig.openFiles();
    rig.choose("&Fuel", "Lambda targets");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    TableEditor* grid = d->getTableEditor();
    // Kept as the formatted text, to be compared with what the cell shows after the refusal.
    const wxString shown = grid->model().cells().formatValue(grid->getCell(15, 3));
    gui::ModalAnswers::get().reset();
    // The answers are used in the order they are queued: this one types into the value box, the
    // plain OK after it closes the box with the refusal.
    gui::ModalAnswers::get().expect([](wxDialog* dialog) {
        auto* cell = dynamic_cast<QUORCellEditorDialog*>(dialog);
        // If some other dialog comes first, it is still answered with OK; the test then fails at
        // its checks instead of hanging in a modal loop.
        if (cell != nullptr) {
            cell->getValueField()->SetValue("0.86");
            gui::click(cell->getOkButton());
        }
        return static_cast<int>(wxID_OK);
    });
    gui::ModalAnswers::get().expectId(wxID_OK);
    grid->model().cells().setCursor(15, 3);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    // A digit typed on a cell opens the value box. Whatever the box starts with is replaced by the
    // 0.86 set above.
    key.m_keyCode = '0';
    key.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(key);
    gui::pumpEvents();
    EXPECT_EQ(grid->model().cells().formatValue(grid->getCell(15, 3)), shown);
    // The refused edit must leave no mark: a cell still counted as modified or unsent would be
    // sent again by a later Write.
    EXPECT_FALSE(grid->isCellModified(15, 3));
    EXPECT_FALSE(grid->model().cells().isCellUnsent(15, 3));
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
    // The box names the cell as the file does. The grid shows its 16 rows from the bottom up, so
    // grid row 15 is row 0 of the file, and the column stays 3.
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[1].message.Contains("l[0,3]"))
        << gui::ModalAnswers::get().shown()[1].message;
    EXPECT_EQ(rig.file("tables.txt"), tables);
}

// Cells stepped and not written: closing asks; Discard leaves the files as
// they are, Write puts the cells into them.
TEST(UserDialogs, ClosingWithChangedCellsAsksFirst)
{
    DialogRig rig;
    const std::string before = rig.file("tables.txt");
    // The discarding pass comes first and has to leave the file as it was, so the second pass
    // starts from the same cell value and its expected row holds.
    for (const int answer : {wxID_NO, wxID_YES}) {
        rig.choose("&Fuel", "Fuel table");
        UserDialogTemplate* d = rig.openOne();
        ASSERT_NE(d, nullptr);
        TableEditor* grid = d->getTableEditor();
        grid->model().cells().setCursor(15, 3);
        // Stepping changes the cell in the window only. The value waits there for a Write, which
        // is why closing has something to ask about.
        grid->increaseBySmallStep();
        EXPECT_TRUE(grid->isCellModified(15, 3));
        gui::ModalAnswers::get().reset();
        gui::ModalAnswers::get().expectId(answer);
        d->Close();
        gui::pumpEvents();
        EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
        EXPECT_TRUE(rig.open().empty());
        if (answer == wxID_NO) {
            EXPECT_EQ(rig.file("tables.txt"), before);
        } else {
            // The fourth cell went up one step, from 2D (45) to 2E (46); its neighbours are
            // unchanged.
            EXPECT_NE(rig.file("tables.txt").find("j[0]=26 29 2B 2E 2F"), std::string::npos);
        }
    }
}

// Write chosen at a close, and the tuning files cannot take it (config.txt
// a folder, a disk that takes no more): the box names the constant and the
// cause, in the window's title; the window stays with its values unsent
// and marked, and Write puts them into the files once they can take them.
TEST(UserDialogs, AWriteAtCloseTheFilesCannotTakeKeepsTheWindowAndItsValues)
{
    // One row for each way the files can fail. edit makes an unsent change, breakFiles makes the
    // file unwritable, kept checks that the window and the model still hold the value, and written
    // is the text expected in the file once it can be written.
    struct Case
    {
        const char* name;
        const char* entry;
        const char* title;
        std::function<void(UserDialogTemplate*)> edit;
        // What is returned holds the fault in place while it lives. The folder case returns null,
        // as its fault is a change on disk that is undone by hand further down.
        std::function<std::unique_ptr<FileSizeLimit>(DialogRig&)> breakFiles;
        const char* file;
        std::vector<wxString> told;
        std::function<bool(DialogRig&, UserDialogTemplate*)> kept;
        const char* written; // in the file once it takes it
    };
    // Read from the sample and not from the rig, whose own copy is deleted in the first case; it
    // is written back from here.
    const std::string config = readFileBytes(dialogrig::SAMPLE + "config.txt");
    const Case cases[] = {
        {"config.txt a folder", "Engine constants", "Engine constants",
         [](UserDialogTemplate* d) { viewerNamed<STViewerTextCtrl>(d, "reqFuel")->ChangeValue("9.5"); },
         [](DialogRig& rig) {
             // The file has to go first, since a folder cannot be made under a name that is taken.
             wxRemoveFile(rig.dir.file("config/config.txt"));
             wxMkdir(rig.dir.file("config/config.txt"));
             return std::unique_ptr<FileSizeLimit>();
         },
         "config.txt",
         {"reqFuel", "config.txt cannot be read", wxSysErrorMsgStr(EISDIR)},
         [](DialogRig& rig, UserDialogTemplate* d) {
             // The model already has 5F (95 tenths, 9.5 ms) though the file does not. The field
             // keeps its text, counts as pending and is shown in red until it has been written.
             auto* fuel = viewerNamed<STViewerTextCtrl>(d, "reqFuel");
             return fuel->GetValue() == "9.5" && fuel->hasPending() && fuel->GetForegroundColour() == *wxRED
                    && rig.model->getRaw("reqFuel") == 0x5F;
         },
         "reqFuel=5F\n"},
        {"a full disk", "Fuel table", "Fuel table (VE)",
         [](UserDialogTemplate* d) {
             d->getTableEditor()->model().cells().setCursor(15, 3);
             d->getTableEditor()->increaseBySmallStep();
         },
         [](DialogRig&) { return std::make_unique<FileSizeLimit>(64); }, "tables.txt",
         {"veTable", "tables.txt cannot be written", wxSysErrorMsgStr(EFBIG)},
         [](DialogRig& rig, UserDialogTemplate* d) {
             // The model numbers cells through the whole table from row 0, so index 3 is the cell
             // the grid shows at row 15, column 3. 46 is 2E, one step above 2D.
             const TableCells& cells = d->getTableEditor()->model().cells();
             return cells.getCell(15, 3) == 46.0f && cells.isCellUnsent(15, 3) && rig.model->getRawCell("veTable", 3) == 46;
         },
         "j[0]=26 29 2B 2E 2F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRig rig;
        const std::string before = rig.file(c.file);
        rig.choose("&Fuel", c.entry);
        UserDialogTemplate* d = rig.openOne();
        ASSERT_NE(d, nullptr);
        c.edit(d);
        {
            // Lives to the end of this block, so a size limit holds during the close and is lifted
            // before Write is pressed below.
            std::unique_ptr<FileSizeLimit> full = c.breakFiles(rig);
            gui::ModalAnswers::get().reset();
            // Two boxes are expected: Yes to the question whether to write, then OK to the message
            // that the write failed.
            gui::ModalAnswers::get().expectId(wxID_YES);
            gui::ModalAnswers::get().expectId(wxID_OK);
            d->Close();
            gui::pumpEvents();
        }
        // It has to be the same window, not a new one with the same title, for the unsent values
        // to have survived.
        ASSERT_EQ(rig.openOne(), d) << "the window stays";
        ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
        const gui::ModalRecord told = gui::ModalAnswers::get().shown()[1];
        EXPECT_EQ(told.title, c.title);
        for (const wxString& part : c.told) {
            EXPECT_TRUE(told.message.Contains(part)) << part << " in: " << told.message;
        }
        EXPECT_TRUE(c.kept(rig, d));
        EXPECT_TRUE(d->hasUnsentEdits());

        // The files can take it again: Write puts the value in.
        if (wxDirExists(rig.dir.file("config/config.txt"))) {
            // Only the folder case gets here. The folder is removed before the sample text is
            // written back under the same name; the disk case needs no repair beyond the end of
            // the block above.
            wxRmdir(rig.dir.file("config/config.txt"));
            rig.dir.write("config/config.txt", config);
        }
        gui::click(gui::findByLabel(d, "&Write"));
        gui::pumpEvents();
        EXPECT_FALSE(d->hasUnsentEdits());
        EXPECT_NE(rig.file(c.file).find(c.written), std::string::npos);
        // Together with the check above this shows that the text found was put there by the Write
        // and was not in the file beforehand.
        EXPECT_NE(rig.file(c.file), before);
        // No answer is queued after this, as a window with everything written has to close without
        // a box.
        gui::ModalAnswers::get().reset();
        d->Close();
        gui::pumpEvents();
        EXPECT_TRUE(gui::ModalAnswers::get().shown().empty()) << "nothing left to ask about";
        EXPECT_TRUE(rig.open().empty());
    }
}

// Two "Fuel table" windows over the tuning files, and a curve over the
// table's rpm axis: a value typed in A reaches tables.txt and shows in B;
// a cell B stepped keeps B's value when A types over it, marked, and B's
// Write puts B's value into the file; a curve's rpm value shows in both
// windows' column labels.
TEST(UserDialogs, EveryWindowOfOneTableFollowsTheStore)
{
    DialogRig rig;
    rig.choose("&Fuel", "Fuel table");
    rig.choose("&Fuel", "Fuel table");
    std::vector<UserDialogTemplate*> windows = rig.open();
    ASSERT_EQ(windows.size(), 2u);
    TableEditor* a = windows[0]->getTableEditor();
    TableEditor* b = windows[1]->getTableEditor();
    // Types a value as a user would: the first digit, sent as a key, opens the value box, and the
    // answer queued before it fills in the whole value. Queuing has to come first, since the box
    // is modal inside the key's handling.
    const auto type = [](TableEditor* grid, int row, int col, const char* value) {
        grid->model().cells().setCursor(row, col);
        answerValueDialog(std::make_shared<DialogSeen>(), value);
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = value[0];
        e.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(e);
        gui::pumpEvents();
    };
    // Grid row 15 is j[0]: 26 29 2B 2D 2F ...
    type(a, 15, 3, "60");
    // 60 is 3C in hex. A typed value goes straight to the file, unlike a stepped one, which waits
    // for Write.
    EXPECT_NE(rig.file("tables.txt").find("j[0]=26 29 2B 3C 2F"), std::string::npos);
    // The other window follows through the event loop, so its cell is waited for and not read at
    // once.
    ASSERT_TRUE(gui::pumpUntil([&] { return b->getCell(15, 3) == 60.0f; })) << b->getCell(15, 3);
    EXPECT_FALSE(b->isCellModified(15, 3));
    b->model().cells().setCursor(15, 3);
    // B now holds 61 in the window only; the store still has 60.
    b->increaseBySmallStep();
    EXPECT_FLOAT_EQ(b->getCell(15, 3), 61.0f);

    // B's own change stays, marked, under A's; beside it B follows A.
    type(a, 15, 3, "50");
    type(a, 15, 4, "52");
    // Waiting for this neighbour shows that B has taken in A's later edit. Only then does the 61
    // still in column 3 prove that B kept its own value, and not merely that the update had yet to
    // arrive.
    ASSERT_TRUE(gui::pumpUntil([&] { return b->getCell(15, 4) == 52.0f; }));
    EXPECT_FLOAT_EQ(b->getCell(15, 3), 61.0f);
    EXPECT_TRUE(b->isCellModified(15, 3));
    // A cell is stale when it holds a change of its own and the store has moved beneath it. A's
    // cell agrees with the store, so it is not.
    EXPECT_TRUE(b->model().cells().isCellStale(15, 3));
    EXPECT_FALSE(a->model().cells().isCellStale(15, 3));
    // Marked by an amber frame inside the cell.
    const auto amberPixels = [](TableEditor* grid, int row, int col) {
        // Painted first, because the image is taken from the back buffer, which would otherwise
        // still show the grid as it was before the change.
        gui::paintNow(grid);
        const wxImage image = grid->getBackBuffer().ConvertToImage();
        const wxRect r = grid->model().geometry().getCellRect(row, col);
        int amber = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                amber += gui::near(gui::pixel(image, x, y), {230, 150, 0}, 30)
                             ? 1
                             : 0;
            }
        }
        return amber;
    };
    // A count well above zero is asked for, so that a stray pixel of similar colour does not pass
    // for a frame; A's cell must have none at all.
    EXPECT_GT(amberPixels(b, 15, 3), 20);
    EXPECT_EQ(amberPixels(a, 15, 3), 0);
    // A's 50 and 52 are 32 and 34. B's 61 is not in the file, as it has not been written yet.
    EXPECT_NE(rig.file("tables.txt").find("j[0]=26 29 2B 32 34"), std::string::npos);
    gui::click(gui::findByLabel(windows[1], "&Write"));
    gui::pumpEvents();
    // 61 is 3D. Column 4 keeps A's 34, so B's Write has not put an outdated neighbour back.
    EXPECT_NE(rig.file("tables.txt").find("j[0]=26 29 2B 3D 34"), std::string::npos);
    EXPECT_FALSE(b->model().cells().isCellStale(15, 3));
    // A had no unsent change in this cell, so it takes B's value, where B earlier kept its own.
    ASSERT_TRUE(gui::pumpUntil([&] { return a->getCell(15, 3) == 61.0f; }));

    // The curve writes rpmBins[0] (500 rpm): both tables' first column label follows.
    UserDialogTemplate* curve = rig.manager->createCurveDialog("mapCurve", nullptr);
    ASSERT_NE(curve, nullptr);
    STArrayViewerTextCtrl* rpm0 = curve->getCurveEditor()->getXFields()[0];
    // Fixes the starting point, so that the 700 below is known to come from the curve.
    ASSERT_EQ(a->model().cells().getColHeader(0), 500);
    rpm0->ChangeValue("700");
    loseFocus(rpm0);
    // The file keeps the axis in hundreds of rpm: 700 is stored as 07.
    EXPECT_NE(rig.file("tables.txt").find("r[0]=07 08"), std::string::npos);
    ASSERT_TRUE(gui::pumpUntil([&] { return a->model().cells().getColHeader(0) == 700 && b->model().cells().getColHeader(0) == 700; }))
        << a->model().cells().getColHeader(0) << " " << b->model().cells().getColHeader(0);
}

// Paints a level and an upright label into images and looks at the pixels. The level one is only
// 40 pixels wide, far too narrow for its text, which must still be drawn in part.
TEST(StaticLabel, PaintsItsLabelCentredOnTheButtonFace)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "label", wxPoint(0, 0), wxSize(300, 200));
    auto* level = new StaticLabel(frame, "A label far wider than its window", false);
    auto* upright = new StaticLabel(frame, "Up", true);
    level->SetSize(0, 0, 40, 30);
    upright->SetSize(50, 0, 30, 80);
    frame->Show();
    gui::pumpEvents();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (StaticLabel* l : {level, upright}) {
        const wxImage image = gui::renderToImage(l->GetClientSize(), [l](wxDC& dc) { l->paint(dc); });
        // The corner has to be plain background: the text is centred, so even the label that is
        // too wide leaves its top edge free.
        EXPECT_TRUE(gui::near(gui::pixel(image, 0, 0), {face.Red(), face.Green(), face.Blue()}));
        int ink = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // Counts the pixels that differ clearly from the face colour; the tolerance of 30
                // leaves out faint shades at the edges of the letters.
                ink += !gui::near(gui::pixel(image, x, y), {face.Red(), face.Green(), face.Blue()}, 30);
            }
        }
        EXPECT_GT(ink, 5) << "text drawn, the wide one clipped on both sides";
    }
    // wx puts off deleting a top-level window, so the events are run once more to let the frame
    // go, and its two labels with it.
    frame->Destroy();
    gui::pumpEvents();
}
