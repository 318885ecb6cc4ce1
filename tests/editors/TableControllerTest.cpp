// "Fuel table (VE)" in a real window, bound through the running controller
// to the simulated unit's pages (and, with the unit silent, to the tuning
// files): the table as stored, the mark from live frames, one edit sent as
// one value write and burnt, and a screenshot of the grid from the display.
#include "GridFixture.h"
#include "TuningUnitRig.h"


#include "base/DeviceEvent.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelBase.h"
#include "editors/STViewerTable.h"
#include "editors/TableCells.h"
#include "editors/TableEditor.h"
#include "editors/UserDialogTemplate.h"
#include "link/EcuIds.h"
#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/utils.h>

namespace {

// The tuning rig with the engine held at 3000 rpm and 60 kPa.
struct FuelTableRig : TuningUnitRig
{
    FuelTableRig()
    {
        auto frames = std::make_shared<SimFrameGenerator>();
        std::vector<SimFrameField> layout = SimFrameGenerator::defaultLayout();
        for (SimFrameField& f : layout) {
            if (f.name == "RPM") {
                f.value = [](uint32_t) { return 3000; };
            } else if (f.name == "MAP") {
                f.value = [](uint32_t) { return 600; };
            }
        }
        frames->setLayout(layout);
        ecu.unit.setFrameGenerator(frames);
    }

    SimTuningPages& pages() { return ecu.unit.tuningPages(); }
    STDataMgrFacade* st() { return controller->getSTDataMgr(); }
    // Started, the unit's frames arriving and its pages read.
    bool startLive()
    {
        start();
        return waitLive() && pumpUntil([&] { return st()->getCurrentIO() == 0 && pages().pageReads() >= 5; });
    }
    std::string tablesTxt() { return readFileBytes(DirHelper::getDir(DIR_CONFIG, true) + "tables.txt"); }
    std::vector<std::string> valueWrites()
    {
        std::vector<std::string> out;
        for (const std::string& c : ecu.unit.transcript().commands()) {
            if (c.size() == 3 && c[0] >= 'W' && c[0] <= 'Z') {
                out.push_back(c);
            }
        }
        return out;
    }
};

// The grid in a frame of its own, bound to the fuel table (or another).
struct FuelTableWindow : GridFrame<TableEditor>
{
    explicit FuelTableWindow(FuelTableRig& rig, const char* table = "veTableTbl") : GridFrame<TableEditor>(0, 0)
    {
        grid->init(table, rig.st(), rig.mgr());
        grid->SetSize(grid->getWidgetSize());
        frame->SetClientSize(grid->getWidgetSize() + wxSize(20, 20));
        gui::paintNow(grid);
    }

    // Types value into the bottom row's column 3 and presses Enter.
    void typeIntoBottomRow(const char* value) { typeInto(15, 3, value); }
    void typeInto(int row, int col, const char* value)
    {
        cells().setCursor(row, col);
        answerValueDialog(std::make_shared<DialogSeen>(), value);
        press(value[0]);
    }

    // Pixels of a cell's text in the modified colour, as the grid paints.
    int redPixels(int row, int col)
    {
        gui::paintNow(grid);
        const wxImage image = grid->getBackBuffer().ConvertToImage();
        const wxRect r = geometry().getCellRect(row, col);
        int red = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                red += image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80 ? 1 : 0;
            }
        }
        return red;
    }

    // The Burn button of the table dialog: every viewer written, then the burn.
    void burn(FuelTableRig& rig)
    {
        for (STDataViewerBase* v : {grid->getRowHeaderViewer(), grid->getColHeaderViewer(), grid->getTableViewer()}) {
            v->updateData();
            if (v->pushToModel()) {
                v->requestWrite();
            }
        }
        rig.st()->requestBurn();
    }
};

// The fuel table's window as the ini menu opens it.
UserDialogTemplate* openTableDialog(FuelTableRig& rig)
{
    auto* d = new UserDialogTemplate(nullptr, wxID_ANY, "table");
    d->setSTDataMgr(rig.st());
    d->addTableEditor("veTableTbl", rig.st(), rig.mgr());
    d->addButtons();
    d->Show();
    gui::pumpEvents();
    return d;
}

// A key pressed in the grid.
void pressIn(TableEditor* grid, int key)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = key;
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
}

std::string valueWrite(char command, int offset, int value)
{
    return std::string{command, static_cast<char>(offset), static_cast<char>(value)};
}

bool near(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) <= 3 && std::abs(a.Green() - b.Green()) <= 3 && std::abs(a.Blue() - b.Blue()) <= 3;
}

} // namespace

TEST(TableController, FuelTableFromTheUnitEditedWrittenAndBurnt)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());

    FuelTableWindow w(rig);
    ASSERT_TRUE(w.grid->isBound());
    EXPECT_EQ(w.grid->getRows(), 16);
    EXPECT_EQ(w.grid->getCols(), 16);
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 0), 38.0f);
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 3), 45.0f);
    EXPECT_EQ(w.cells().getColHeader(0), 500);
    EXPECT_EQ(w.cells().getColHeader(15), 6500);
    EXPECT_EQ(w.cells().getRowHeader(15), 20);
    EXPECT_EQ(w.cells().getRowHeader(0), 250);
    ASSERT_TRUE(gui::pumpUntil([&] {
        return w.mark().isLiveCursorShown() && w.mark().getLiveCell().row == 11 && w.mark().getLiveCell().col == 8;
    }));

    // A screenshot of the grid as the display shows it: every cell in the
    // model's colour. Test programs running beside this one share the
    // display, so a grab that shows another window over the grid is taken
    // again with the grid raised.
    const wxString shotPath = wxString(ORVEX_TEST_ARTIFACT_DIR) + "/fuel-table.png";
    std::vector<std::string> wrong;
    for (int attempt = 0; attempt < 10; ++attempt) {
        w.frame->Raise();
        gui::paintNow(w.grid);
        gui::pumpEvents(10);
        const wxImage shot = gui::grabScreen(shotPath);
        ASSERT_TRUE(shot.IsOk()) << "import (ImageMagick) grabs the display";
        const wxPoint origin = w.grid->ClientToScreen(wxPoint(0, 0));
        wrong.clear();
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const wxRect cell = w.geometry().getCellRect(r, c);
                const wxColour got = dominant(shot, wxRect(cell.GetPosition() + origin, cell.GetSize()));
                if (!near(got, w.m().colours().getValueColour(r, c))) {
                    wrong.push_back(std::to_string(r) + "," + std::to_string(c) + " shows "
                                    + got.GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
                }
            }
        }
        if (wrong.empty()) {
            break;
        }
        wxMilliSleep(300);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells differ, first " << wrong.front();

    // 46 typed into the bottom row's column 3: one value write.
    const size_t writesBefore = rig.valueWrites().size();
    w.typeIntoBottomRow("46");
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().ram(1)[3] == 0x2E; }));
    const std::vector<std::string> writes = rig.valueWrites();
    ASSERT_EQ(writes.size(), writesBefore + 1);
    EXPECT_EQ(writes.back(), valueWrite('W', 3, 0x2E));
    EXPECT_EQ(rig.pages().stored(1)[3], 0x2D) << "not burnt yet";

    w.burn(rig);
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().stored(1)[3] == 0x2E; }));
    EXPECT_EQ(rig.valueWrites().size(), writesBefore + 1) << "Burn sends no unchanged cell";
    EXPECT_EQ(rig.tablesTxt(), readFileBytes(SAMPLE_CONFIG + "tables.txt")) << "the files stay as they were";
    gui::holdForScreenshot();
}

TEST(TableController, OfflineTheEditChangesOneCellOfTablesTxtAndSurvivesARestart)
{
    FuelTableRig rig;
    SimFaults silent;
    silent.silent = true;
    rig.ecu.unit.setFaults(silent);
    rig.start();
    const std::string before = rig.tablesTxt();
    {
        FuelTableWindow w(rig);
        EXPECT_FLOAT_EQ(w.grid->getCell(15, 3), 45.0f);
        w.typeIntoBottomRow("46");
        ASSERT_TRUE(pumpUntil([&] { return rig.tablesTxt() != before; }, 3000));
    }
    std::string expected = before;
    expected.replace(expected.find("j[0]=26 29 2B 2D 2F"), 19, "j[0]=26 29 2B 2E 2F");
    EXPECT_EQ(rig.tablesTxt(), expected);
    EXPECT_EQ(rig.pages().valueWrites(), 0);

    // A new controller reads the files again.
    rig.controller.reset();
    rig.controller = std::make_unique<QuorDeskController>(rig.ecu.port.get(), rig.gps.port.get());
    rig.controller->init(nullptr);
    FuelTableWindow again(rig);
    EXPECT_FLOAT_EQ(again.grid->getCell(15, 3), 46.0f);
    EXPECT_FALSE(again.grid->isCellModified(15, 3));
}

// The lambda targets 0.60 to 1.50 typed into 91 cells of the live grid:
// the unit holds each as its own hundredth, and a Refresh shows each as
// it was typed.
TEST(TableController, TypedLambdaTargetsReachTheUnitAndReadBackEqual)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    FuelTableWindow w(rig, "lambdaTableTbl");
    ASSERT_TRUE(w.grid->isBound());
    std::vector<std::string> typed;
    for (int i = 0; i <= 90; ++i) {
        const int hundredths = 60 + i;
        typed.push_back(wxString::Format("%d.%02d", hundredths / 100, hundredths % 100).ToStdString());
        // Model cell i is grid row 15 - i / 16, column i % 16.
        w.typeInto(15 - i / 16, i % 16, typed.back().c_str());
    }
    ASSERT_TRUE(pumpUntil([&] {
        const std::vector<unsigned char> ram = rig.pages().ram(3);
        for (int i = 0; i <= 90; ++i) {
            if (ram[static_cast<size_t>(i)] != 60 + i) {
                return false;
            }
        }
        return true;
    }, 30000));

    // Refresh: the grid shows what the unit sends back.
    for (int i = 0; i <= 90; ++i) {
        w.cells().loadCell(15 - i / 16, i % 16, 1.0f);
    }
    const int reads = rig.pages().pageReads();
    w.grid->getTableViewer()->requestRead();
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().pageReads() > reads && w.cells().getCell(15, 0) < 0.7f; }));
    std::vector<std::string> wrong;
    for (int i = 0; i <= 90; ++i) {
        const int row = 15 - i / 16;
        const int col = i % 16;
        const std::string shown = w.cells().formatValue(w.cells().getCell(row, col)).ToStdString();
        if (shown != typed[static_cast<size_t>(i)] || w.cells().isCellUnsent(row, col)) {
            wrong.push_back(typed[static_cast<size_t>(i)] + " shows " + shown);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of 91, first " << wrong.front();
}

// With the link off, two accepted edits stay red; with it on again, Burn
// sends both and the unit keeps both, and the cells turn black.
TEST(TableController, EditsMadeWithTheLinkOffStayUnsentUntilBurnSendsThemAll)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    FuelTableWindow w(rig);
    const int blackRed = w.redPixels(15, 3);
    rig.controller->setECUOnline(false, true);
    w.typeInto(15, 3, "46");
    w.typeInto(15, 4, "50");
    // Stepped, then "Accept All Changes": taken as the value dialog takes one.
    w.cells().setCursor(15, 5);
    w.press('W');
    wxCommandEvent accept(wxEVT_MENU, QUORTableEditor::ID_ACCEPT_ALL);
    w.grid->GetEventHandler()->ProcessEvent(accept);
    gui::pumpEvents();
    for (int col : {3, 4, 5}) {
        EXPECT_FALSE(w.grid->isCellModified(15, col)) << col;
        EXPECT_TRUE(w.cells().isCellUnsent(15, col)) << col;
        EXPECT_GT(w.redPixels(15, col), blackRed + 20) << "painted red: " << col;
    }
    EXPECT_EQ(rig.pages().ram(1)[3], 0x2D);

    rig.controller->setECUOnline(true, false);
    // Held until the unit was read again, and still marked after it.
    ASSERT_TRUE(pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    EXPECT_TRUE(w.cells().isCellUnsent(15, 3));
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 3), 46.0f);
    EXPECT_EQ(rig.pages().ram(1)[3], 0x2D);
    w.burn(rig);
    ASSERT_TRUE(pumpUntil([&] {
        const std::vector<unsigned char> stored = rig.pages().stored(1);
        return stored[3] == 46 && stored[4] == 50 && stored[5] == 0x32;
    }, 30000)) << "burnt: " << int(rig.pages().stored(1)[3]) << " " << int(rig.pages().stored(1)[4]);
    ASSERT_TRUE(pumpUntil([&] { return !w.cells().isCellUnsent(15, 3) && !w.cells().isCellUnsent(15, 4) && !w.cells().isCellUnsent(15, 5); }));
    EXPECT_LE(w.redPixels(15, 3), blackRed);
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 3), 46.0f);
}

// A table window with an edit the unit has not got asks before it
// closes: Cancel keeps it, Write sends the edit (also after the window
// went), Discard drops it and the model holds the unit's value again.
TEST(TableController, ClosingWithUnsentEditsAsksWriteDiscardOrCancel)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    const auto open = [&rig] { return openTableDialog(rig); };
    const auto type = [](UserDialogTemplate* d, int col, const char* value) {
        TableEditor* grid = d->getTableEditor();
        grid->model().cells().setCursor(15, col);
        answerValueDialog(std::make_shared<DialogSeen>(), value);
        pressIn(grid, value[0]);
    };
    const auto closeButton = [](UserDialogTemplate* d) {
        gui::click(gui::findByLabel(d, "&Close"));
        gui::pumpEvents();
    };
    const auto isOpen = [](UserDialogTemplate* d) {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), d) != wxTopLevelWindows.end()
               && !d->IsBeingDeleted();
    };
    rig.controller->setECUOnline(false, true);

    UserDialogTemplate* d = open();
    type(d, 3, "46");
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_CANCEL);
    closeButton(d);
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[0].message.Contains("not been sent"));
    ASSERT_TRUE(isOpen(d)) << "Cancel keeps the window";
    // The edit is held until the unit was read again; then Write sends it.
    rig.controller->setECUOnline(true, false);
    ASSERT_TRUE(pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    gui::ModalAnswers::get().expectId(wxID_YES);
    closeButton(d);
    EXPECT_FALSE(isOpen(d));
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().ram(1)[3] == 46; }, 30000)) << "Write sent it after the window went";

    rig.controller->setECUOnline(false, true);
    d = open();
    type(d, 6, "99");
    const int before = 0x33; // j[0,6]
    gui::ModalAnswers::get().expectId(wxID_NO);
    closeButton(d);
    EXPECT_FALSE(isOpen(d));
    EXPECT_EQ(rig.controller->getSTDataMgr()->getModel()->getRawCell("veTable", 6), before)
        << "the model holds the unit's value again at once";

    rig.controller->setECUOnline(true, false);
    const int reads = rig.pages().pageReads();
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().pageReads() > reads; }, 30000));
    EXPECT_EQ(rig.pages().ram(1)[6], before) << "the discarded edit never reached the unit";
    EXPECT_EQ(rig.controller->getSTDataMgr()->getModel()->getRawCell("veTable", 6), before);
    gui::pumpEvents();
}

// Cells stepped and not written survive every full read, still marked as
// changed: a device event, the Tuning I/O menu's switch to the files and
// back, the window's Refresh. The cells beside them show each read's
// values; Write then sends the stepped cells alone, to the unit.
TEST(TableController, SteppedCellsSurviveEveryReadAndWriteSendsThem)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    UserDialogTemplate* d = openTableDialog(rig);
    TableEditor* grid = d->getTableEditor();
    TableCells& cells = grid->model().cells();
    // Grid row 15 is the model's row 0: j[0,3] = 45, j[0,4] = 47.
    cells.setCursor(15, 3);
    pressIn(grid, 'W');
    pressIn(grid, 'W');
    cells.setCursor(15, 4);
    pressIn(grid, 'Q');
    ASSERT_FLOAT_EQ(grid->getCell(15, 3), 47.0f);
    ASSERT_FLOAT_EQ(grid->getCell(15, 4), 46.0f);
    const size_t writesBefore = rig.valueWrites().size();
    const std::string tables = rig.tablesTxt();

    // The unit's j[0,5] changes, so each read shows in the cell beside.
    const auto unitCell5 = [&rig](unsigned char value) {
        std::vector<unsigned char> page = rig.pages().ram(1);
        page[5] = value;
        rig.pages().setPage(1, page);
    };
    const auto stepped = [&] {
        return grid->getCell(15, 3) == 47.0f && grid->isCellModified(15, 3) && grid->getCell(15, 4) == 46.0f
               && grid->isCellModified(15, 4);
    };
    struct Read
    {
        const char* name;
        std::function<void()> run;
        float cell5; // what j[0,5] shows after it
    };
    const Read reads[] = {
        {"a device event", [&] { unitCell5(60); DeviceEvent::post(rig.controller.get(), DEVICE_N3); }, 60.0f},
        {"Tuning I/O: the files", [&] { rig.st()->selectIO(1); }, 49.0f},
        {"Tuning I/O: the unit", [&] { unitCell5(61); rig.st()->selectIO(0); }, 61.0f},
        {"Refresh", [&] { unitCell5(62); gui::click(gui::findByLabel(d, "&Refresh")); }, 62.0f},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        read.run();
        ASSERT_TRUE(pumpUntil([&] { return grid->getCell(15, 5) == read.cell5; }, 20000)) << grid->getCell(15, 5);
        EXPECT_FALSE(grid->isCellModified(15, 5));
        EXPECT_TRUE(stepped()) << grid->getCell(15, 3) << " " << grid->getCell(15, 4);
        EXPECT_TRUE(d->hasUnsentEdits());
    }
    EXPECT_EQ(rig.valueWrites().size(), writesBefore) << "no read sent anything";

    // Write: the two stepped cells, and nothing else, reach the unit.
    gui::click(gui::findByLabel(d, "&Write"));
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().ram(1)[3] == 47 && rig.pages().ram(1)[4] == 46; }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return !d->hasUnsentEdits(); }));
    const std::vector<std::string> writes = rig.valueWrites();
    EXPECT_EQ(std::vector<std::string>(writes.begin() + static_cast<long>(writesBefore), writes.end()),
              (std::vector<std::string>{valueWrite('W', 3, 47), valueWrite('W', 4, 46)}));
    EXPECT_EQ(rig.pages().ram(1)[5], 62);
    EXPECT_EQ(rig.tablesTxt(), tables) << "the files keep their values";
    d->Close(true);
    gui::pumpEvents();
}

// Two fuel-table windows with the link off: A types 60 into a cell, B 70
// into the same cell; A's Discard leaves B's 70, still marked, and B's
// Write sends it once the unit was read again. Accept All Changes is a
// Write: during the read after an upload it waits and leaves the stepped
// cell as it was, still modified.
TEST(TableController, DiscardingOneTableWindowKeepsAnothersCellAndAcceptAllWaitsAsWriteDoes)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    const auto type = [](UserDialogTemplate* d, int col, const char* value) {
        TableEditor* grid = d->getTableEditor();
        grid->model().cells().setCursor(15, col);
        answerValueDialog(std::make_shared<DialogSeen>(), value);
        pressIn(grid, value[0]);
    };
    rig.controller->setECUOnline(false, true);
    UserDialogTemplate* a = openTableDialog(rig);
    UserDialogTemplate* b = openTableDialog(rig);
    type(a, 3, "60");
    type(b, 3, "70");
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_NO);
    gui::click(gui::findByLabel(a, "&Close"));
    gui::pumpEvents();
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_EQ(rig.st()->getModel()->getRawCell("veTable", 3), 70);
    TableCells& cellsB = b->getTableEditor()->model().cells();
    EXPECT_FLOAT_EQ(cellsB.getCell(15, 3), 70.0f);
    EXPECT_TRUE(cellsB.isCellUnsent(15, 3));

    rig.controller->setECUOnline(true, false);
    ASSERT_TRUE(pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    EXPECT_EQ(rig.pages().ram(1)[3], 0x2D) << "nothing sent before the tuner writes";
    EXPECT_TRUE(cellsB.isCellUnsent(15, 3));
    gui::click(gui::findByLabel(b, "&Write"));
    ASSERT_TRUE(pumpUntil([&] { return rig.pages().ram(1)[3] == 70 && !cellsB.isCellUnsent(15, 3); }, 30000));

    // A stepped cell, and an upload: Accept All asks nothing of the store.
    cellsB.setCursor(15, 5);
    pressIn(b->getTableEditor(), 'W');
    ASSERT_TRUE(cellsB.isCellModified(15, 5));
    const float stepped = cellsB.getCell(15, 5);
    rig.st()->storeReplaced("the configuration upload");
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    wxCommandEvent accept(wxEVT_MENU, QUORTableEditor::ID_ACCEPT_ALL);
    b->getTableEditor()->GetEventHandler()->ProcessEvent(accept);
    gui::pumpEvents();
    EXPECT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_TRUE(cellsB.isCellModified(15, 5));
    EXPECT_FLOAT_EQ(cellsB.getCell(15, 5), stepped);
    ASSERT_TRUE(pumpUntil([&] { return !rig.st()->waitsForRead(); }, 30000));
    gui::pumpEvents();
    EXPECT_TRUE(cellsB.isCellModified(15, 5)) << "the read keeps the stepped cell";
    EXPECT_FLOAT_EQ(cellsB.getCell(15, 5), stepped);

    b->Close(true);
    gui::pumpEvents();
}

// Two fuel table windows on the unit: 60 typed in A reaches the unit and
// shows in B once idle; a step and Write in B then send 61, not the 46 B showed
// before.
TEST(TableController, TwoWindowsOfTheFuelTableFollowEachOther)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    UserDialogTemplate* a = openTableDialog(rig);
    UserDialogTemplate* b = openTableDialog(rig);
    TableEditor* gridA = a->getTableEditor();
    TableEditor* gridB = b->getTableEditor();
    ASSERT_FLOAT_EQ(gridB->getCell(15, 3), 45.0f);
    gridA->model().cells().setCursor(15, 3);
    answerValueDialog(std::make_shared<DialogSeen>(), "60");
    pressIn(gridA, '6');
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(1)[3] == 60 && gridB->getCell(15, 3) == 60.0f; }, 30000))
        << gridB->getCell(15, 3);
    EXPECT_FALSE(gridB->isCellModified(15, 3));
    gridB->model().cells().setCursor(15, 3);
    pressIn(gridB, 'W');
    gui::click(gui::findByLabel(b, "&Write"));
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.pages().ram(1)[3] == 61 && gridA->getCell(15, 3) == 61.0f; }, 30000))
        << int(rig.pages().ram(1)[3]) << " " << gridA->getCell(15, 3);
    a->Close(true);
    b->Close(true);
    gui::pumpEvents();
}

// Over a page the unit could not read, a value typed into a cell asks as
// Write does; Cancel leaves the cell changed, not written.
TEST(TableController, AValueTypedOverAPageNotReadAsksFirst)
{
    FuelTableRig rig;
    ASSERT_TRUE(rig.startLive());
    UserDialogTemplate* d = openTableDialog(rig);
    TableEditor* grid = d->getTableEditor();
    // Every attempt of the window's page read comes back a byte long.
    SimFaults failing;
    failing.longPageReplies = 4;
    rig.ecu.unit.setFaults(failing);
    gui::click(gui::findByLabel(d, "&Refresh"));
    ASSERT_TRUE(gui::pumpUntil([&] { return !d->getReadNote().empty(); }, 120000));
    EXPECT_EQ(d->getReadNote(), "Page 1 could not be read from the unit: the values shown came from an earlier read of it.");
    const size_t writes = rig.valueWrites().size();

    grid->model().cells().setCursor(15, 3);
    gui::ModalAnswers::get().reset();
    answerValueDialog(std::make_shared<DialogSeen>(), "60");
    gui::ModalAnswers::get().expectId(wxID_NO);
    pressIn(grid, '6');
    gui::pumpEvents();
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[1].message.Contains(d->getReadNote()));
    EXPECT_FLOAT_EQ(grid->getCell(15, 3), 60.0f);
    EXPECT_TRUE(grid->isCellModified(15, 3));
    EXPECT_FALSE(rig.st()->hasQueuedWrites());
    EXPECT_EQ(rig.st()->unsentCells(), 0u);
    EXPECT_EQ(rig.valueWrites().size(), writes);
    EXPECT_EQ(rig.st()->getModel()->getRawCell("veTable", 3), 45);
    d->Close(true);
    gui::pumpEvents();
}
