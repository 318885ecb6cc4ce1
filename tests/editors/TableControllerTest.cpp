// "Fuel table (VE)" in a real window, bound through the running controller
// to the simulated unit's pages (and, with the unit silent, to the tuning
// files): the table as stored, the mark from live frames, one edit sent as
// one value write and burnt, and a screenshot of the grid from the display.
#include "GridFixture.h"
#include "TuningUnitRig.h"


#include "core/STDataMgrFacade.h"
#include "editors/STViewerTable.h"
#include "editors/TableEditor.h"
#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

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

// The grid in a frame of its own, bound to the fuel table.
struct FuelTableWindow : GridFrame<TableEditor>
{
    explicit FuelTableWindow(FuelTableRig& rig) : GridFrame<TableEditor>(0, 0)
    {
        grid->init("veTableTbl", rig.st(), rig.mgr());
        grid->SetSize(grid->getWidgetSize());
        frame->SetClientSize(grid->getWidgetSize() + wxSize(20, 20));
        gui::paintNow(grid);
    }

    // Types value into the bottom row's column 3 and presses Enter.
    void typeIntoBottomRow(const char* value)
    {
        m().setCursor(15, 3);
        answerValueDialog(std::make_shared<DialogSeen>(), value);
        press(value[0]);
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
    rig.start();
    ASSERT_TRUE(rig.waitLive());
    ASSERT_TRUE(pumpUntil([&] { return rig.st()->getCurrentIO() == 0 && rig.pages().pageReads() >= 5; }));

    FuelTableWindow w(rig);
    ASSERT_TRUE(w.grid->isBound());
    EXPECT_EQ(w.grid->getRows(), 16);
    EXPECT_EQ(w.grid->getCols(), 16);
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 0), 38.0f);
    EXPECT_FLOAT_EQ(w.grid->getCell(15, 3), 45.0f);
    EXPECT_EQ(w.m().getColHeader(0), 500);
    EXPECT_EQ(w.m().getColHeader(15), 6500);
    EXPECT_EQ(w.m().getRowHeader(15), 20);
    EXPECT_EQ(w.m().getRowHeader(0), 250);
    ASSERT_TRUE(gui::pumpUntil([&] {
        return w.m().isLiveCursorShown() && w.m().getLiveCell().row == 11 && w.m().getLiveCell().col == 8;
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
                const wxRect cell = w.m().getCellRect(r, c);
                const wxColour got = dominant(shot, wxRect(cell.GetPosition() + origin, cell.GetSize()));
                if (!near(got, w.m().getValueColour(r, c))) {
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
