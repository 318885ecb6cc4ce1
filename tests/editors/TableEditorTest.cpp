// The table dialog's grid bound to the description's tables: axes and
// cells from the page model, bottom-up; the tuner's changes back into the
// model and the tuning files; the operating-point mark from live values.
#include "GridFixture.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/RTDataMgrFacade.h"
#include "core/STDataIOFile.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "editors/STViewerTable.h"
#include "editors/TableEditor.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Builds a tuning description in a temporary program folder, binds a table grid to one of its
// tables and checks both directions of travel: stored values up into the grid, edits down into the
// model and tables.txt. Grid rows run opposite to model rows: of n rows, model row r stands on
// grid row n - 1 - r, and the expected numbers rest on that. EditorRig sets up description, model
// and managers in the order in which they depend on each other. Each test creates its GridFrame
// after the rig, so the grid is destroyed before the managers it was given.
const wxString SAMPLE = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

// A description with one 8 x 8 table whose axes and cells are set by hand.
std::string smallIni(const std::string& tableShape = "[8x8]", const std::string& rowAxis = "[8]",
                     const std::string& rowChannel = "MAP", const std::string& tableLimits = "0, 100")
{
    // A stored byte becomes (raw + translate) x scale, so a yAxis byte of 100 reads 0.0 and 63
    // reads -3.7. The arrays share one 256-byte page: xAxis at 0 to 7, yAxis from 8, cells from
    // 100. Even a yAxis of 65 elements ends at byte 72, so changing its shape does not make it run
    // into the cells.
    return "[Constants]\n"
           "   nPages = 1\n   pageSize = 256\n   pageValueWrite = \"W\"\n   burnCommand = \"B\"\n"
           "page = 1\n"
           "   xAxis = array, U08, 0, [8], \"x\", 0.1, 0, 0, 25.5, 1\n"
           "   yAxis = array, U08, 8, " + rowAxis + ", \"y\", 0.1, -100, -10, 15, 1\n"
           "   cells = array, U08, 100, " + tableShape + ", \"%\", 1, 0, " + tableLimits + ", 0\n"
           "[OutputChannels]\n   ochBlockSize = 4\n"
           "   RPM = scalar, U16, 0, \"rpm\", 1, 0\n"
           "   MAP = scalar, U16, 2, \"kPa\", 0.1, 0\n"
           "[TableEditor]\n"
           "   table = t, tMap, \"Small table\"\n"
           "      xBins = xAxis, RPM\n"
           "      yBins = yAxis, " + rowChannel + "\n"
           "      zBins = cells\n";
}

// The process-wide description, its page model and the two managers, in a
// program folder of their own. With files, the sample tuning files are the
// store, as in the controller with no unit.
struct EditorRig
{
    // An empty ini selects the sample files and attaches them as the store. Any other text becomes
    // dedor3.ini with no store behind it, so edits then go no further than the model. The folder
    // must exist before the config path is asked for, and the ini must be in place before it is
    // parsed.
    explicit EditorRig(const std::string& ini = std::string())
    {
        dir.makeProgramFolder();
        const wxString config = DirHelper::getDir(DIR_CONFIG, true);
        if (ini.empty()) {
            for (const char* name : {"dedor3.ini", "config.txt", "tables.txt"}) {
                wxCopyFile(SAMPLE + name, config + name);
            }
        } else {
            dir.write("config/dedor3.ini", ini);
        }
        MTConfigHelper::parseMTConfigData(nullptr, nullptr);
        description = MTConfigHelper::getMTConfigData();
        model = std::make_unique<STDataModelSerial>(description);
        st.setModel(model.get());
        if (ini.empty()) {
            wxArrayString files;
            files.Add("config.txt");
            files.Add("tables.txt");
            fileIO = std::make_unique<STDataIOFile>(description, files);
            // The files are mapped and read before the manager is given the store, so a grid bound
            // later finds their values in the model.
            fileIO->setMap();
            fileIO->readAll();
            st.addIO(1, fileIO.get());
            st.selectIO(1);
        }
    }

    // Reads the file anew on each call, which lets a waiting loop notice a write made in the
    // meantime.
    std::string tablesTxt() { return readFileBytes(DirHelper::getDir(DIR_CONFIG, true) + "tables.txt"); }

    // Members are destroyed in reverse order: the managers go before the model and the file store,
    // whose raw pointers st holds, and the folder goes last. Keep st below both when adding
    // members.
    TempDir dir;
    MTConfigData* description = nullptr;
    std::unique_ptr<STDataModelSerial> model;
    std::unique_ptr<STDataIOFile> fileIO;
    STDataMgrFacade st;
    RTDataMgrFacade rt;
};

STDataCellMap cellsOf(STDataViewerBase* viewer)
{
    // The lock is held until the returned map has been built, so the caller can compare it without
    // holding anything.
    auto lock = viewer->lockCells();
    return viewer->getCells();
}

} // namespace

TEST(TableEditor, ShowsTheSampleFuelTableBottomUp)
{
    EditorRig rig;
    GridFrame<TableEditor> f(0, 0);
    // The frame starts at 0 x 0; the 16 x 16 size comes from the description during init().
    f.grid->init("veTableTbl", &rig.st, &rig.rt);
    ASSERT_TRUE(f.grid->isBound());
    EXPECT_EQ(f.grid->GetLabel(), "Fuel table (VE)");
    EXPECT_EQ(f.grid->getRows(), 16);
    EXPECT_EQ(f.grid->getCols(), 16);
    EXPECT_EQ(f.grid->getCellFormat(), "%3.0f");
    EXPECT_FLOAT_EQ(f.cells().getSmallStep(), 1.0f);
    EXPECT_FLOAT_EQ(f.cells().getLargeStep(), 10.0f);
    EXPECT_FLOAT_EQ(f.cells().getMax(), 255.0f);
    EXPECT_FLOAT_EQ(f.grid->getCell(15, 0), 38.0f) << "model row 0 at the bottom";
    EXPECT_FLOAT_EQ(f.grid->getCell(15, 3), 45.0f);
    EXPECT_FLOAT_EQ(f.grid->getCell(0, 0), 89.0f) << "j[F] at the top";
    EXPECT_EQ(f.cells().getColHeader(0), 500);
    EXPECT_EQ(f.cells().getColHeader(15), 6500);
    EXPECT_EQ(f.cells().getRowHeader(15), 20);
    EXPECT_EQ(f.cells().getRowHeader(0), 250);
    EXPECT_FALSE(f.grid->isCellModified(15, 0));
    EXPECT_EQ(f.grid->getRowHeaderViewer()->getName(), "mapBins");
    EXPECT_EQ(f.grid->getColHeaderViewer()->getName(), "rpmBins");
    EXPECT_EQ(f.grid->getTableViewer()->getName(), "veTable");
    EXPECT_TRUE(f.grid->isRegistered());

    // The mark at 3000 rpm and 60 kPa: column 8, grid row 15 - 4.
    RTDataValueMap values;
    f.grid->addRequests(values);
    EXPECT_EQ(values.size(), 2u);
    values["RPM"] = 3000;
    values["MAP"] = 60;
    f.grid->refresh(values);
    EXPECT_EQ(f.mark().getLiveCell().row, 11);
    EXPECT_EQ(f.mark().getLiveCell().col, 8);
}

TEST(TableEditor, AnEditReachesOnlyItsCellOfTheTuningFile)
{
    EditorRig rig;
    const std::string before = rig.tablesTxt();
    GridFrame<TableEditor> f(0, 0);
    f.grid->init("veTableTbl", &rig.st, &rig.rt);
    f.cells().setCursor(15, 3);
    // The answer is queued before the key press because the dialog is modal and would otherwise
    // wait for input. The typed text starts as "4" and is replaced by "46".
    answerValueDialog(std::make_shared<DialogSeen>(), "46");
    f.press('4');
    // The file is not written by the time the key press returns, so events are pumped until its
    // bytes differ, for at most three seconds.
    ASSERT_TRUE(gui::pumpUntil([&] { return rig.tablesTxt() != before; }, 3000));
    const std::string after = rig.tablesTxt();
    EXPECT_NE(after.find("j[0]=26 29 2B 2E 2F 31"), std::string::npos);
    std::string expected = before;
    // 45 is hex 2D and 46 is hex 2E, so one digit changes in the fourth value of j[0], which is
    // model row 0 and grid row 15.
    expected.replace(expected.find("j[0]=26 29 2B 2D"), 16, "j[0]=26 29 2B 2E");
    EXPECT_EQ(after, expected) << "every other byte as it was";
    // The mark goes once the store's pass has reported back.
    EXPECT_TRUE(gui::pumpUntil([&] { return !f.grid->isCellModified(15, 3); }, 3000));
}

TEST(TableEditor, BindsAxesAndCellsOfItsOwnDescription)
{
    EditorRig rig(smallIni());
    for (int i = 0; i < 8; ++i) {
        rig.model->setRawCell("xAxis", static_cast<size_t>(i), 10 * (i + 1));
        rig.model->setRawCell("yAxis", static_cast<size_t>(i), 100 + 10 * i);
    }
    // Headers are whole numbers: 12.9 shows as 12 and -3.7 as -3, where rounding down would give
    // -4.
    rig.model->setRawCell("xAxis", 0, 129);  // 12.9
    rig.model->setRawCell("yAxis", 0, 63);   // -3.7
    // Model row 2, column 5 is index 21 and appears on grid row 8 - 1 - 2 = 5.
    rig.model->setRawCell("cells", 8 * 2 + 5, 150); // above the table's hi of 100
    // The capture has to exist before init(), which logs the out-of-range count while binding.
    LogCapture log;
    GridFrame<TableEditor> f(0, 0);
    f.grid->init("t", &rig.st, &rig.rt);
    ASSERT_TRUE(f.grid->isBound());
    EXPECT_EQ(f.cells().getColHeader(0), 12);
    EXPECT_EQ(f.cells().getRowHeader(7), -3) << "truncated toward zero";
    EXPECT_FLOAT_EQ(f.grid->getCell(5, 5), 150.0f) << "a stored value outside the range is shown as stored";
    EXPECT_EQ(log.count("1 stored values outside"), 1);

    // A write leaves it alone until the tuner edits it.
    f.grid->setCell(0, 0, 7.0f);
    f.grid->setCell(7, 7, 9.0f);
    auto* table = f.grid->tableViewer();
    // Only modified cells are collected, under their model index: grid (0, 0) is model row 7, key
    // 56, and grid (7, 7) is model row 0, key 7. The unedited 150 at key 21 stays out.
    table->updateData();
    EXPECT_EQ(cellsOf(table), (STDataCellMap{{7 * 8 + 0, 7.0}, {0 * 8 + 7, 9.0}}));
    EXPECT_FALSE(f.grid->isCellModified(0, 0));

    // One cell through the value dialog's notification: key (8 - 2 - 1) x 8 + 5.
    f.grid->setCell(2, 5, 33.0f);
    f.grid->OnSingleCellChanged(2, 5, 33.0);
    // The map holds this one edit; the two keys of the earlier write are gone, so no write repeats
    // an old one.
    EXPECT_EQ(cellsOf(table), (STDataCellMap{{45, 33.0}}));
    EXPECT_FALSE(f.grid->isCellModified(2, 5));
    EXPECT_EQ(rig.model->getRawCell("cells", 45), 33);

    // Axes are never written back.
    f.grid->getRowHeaderViewer()->updateData();
    EXPECT_TRUE(cellsOf(f.grid->getRowHeaderViewer()).empty());
}

TEST(TableEditor, LiveValuesReachTheGridFromTheConsumerThread)
{
    EditorRig rig(smallIni());
    for (int i = 0; i < 8; ++i) {
        rig.model->setRawCell("xAxis", static_cast<size_t>(i), 10 * (i + 1));
        rig.model->setRawCell("yAxis", static_cast<size_t>(i), 100 + 10 * i);
    }
    GridFrame<TableEditor> f(0, 0);
    f.grid->init("t", &rig.st, &rig.rt);
    RTDataValueMap values;
    values["RPM"] = 3.0;
    values["MAP"] = 2.0;
    // The GUI thread sits in join() and pumps nothing meanwhile, so refresh() must not wait for it
    // or the test would hang. The mark is then awaited through the event loop.
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            f.grid->refresh(values);
        }
    }).join();
    ASSERT_TRUE(gui::pumpUntil([&] { return f.mark().isLiveCursorShown(); }, 3000));
    EXPECT_DOUBLE_EQ(f.mark().getLiveColValue(), 3.0);
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 2.0);
    EXPECT_EQ(f.mark().getLiveCell().col, 2);
    EXPECT_EQ(f.mark().getLiveCell().row, 5) << "row axis element 2 on grid row 8 - 1 - 2";

    // A map without the row channel keeps the row value; NaN and far-out
    // values end on the grid's edges.
    RTDataValueMap columnOnly;
    columnOnly["RPM"] = 5.0;
    // Called on the GUI thread, refresh() takes effect at once, so no pumping is needed here.
    f.grid->refresh(columnOnly);
    EXPECT_DOUBLE_EQ(f.mark().getLiveRowValue(), 2.0);
    EXPECT_DOUBLE_EQ(f.mark().getLiveColValue(), 5.0);
    RTDataValueMap wild;
    // NaN falls to column 0. The huge row value lies past the last axis element, which is grid row
    // 0 at the top.
    wild["RPM"] = std::nan("");
    wild["MAP"] = 1e300;
    f.grid->refresh(wild);
    EXPECT_EQ(f.mark().getLiveCell().col, 0);
    EXPECT_EQ(f.mark().getLiveCell().row, 0);
    // Painting with these values still set exercises the drawing code on them too.
    gui::paintNow(f.grid);
}

TEST(TableEditor, RefusesTablesItCannotShow)
{
    struct Case
    {
        std::string ini;
        bool message;
    };
    const Case cases[] = {
        {smallIni("[8x8]", "[8]", "noSuchChannel"), false},
        {smallIni("[4x8]"), true},  // not rows x columns
        {smallIni("[8x8]", "[65]"), true}, // more rows than the grid holds
    };
    for (const Case& c : cases) {
        EditorRig rig(c.ini);
        LogCapture log;
        if (c.message) {
            // Only these cases bring up an error box, and its answer must be queued before init()
            // opens it.
            gui::ModalAnswers::get().expectId(wxID_OK);
        }
        {
            GridFrame<TableEditor> f(0, 0);
            f.grid->init("t", &rig.st, &rig.rt);
            EXPECT_FALSE(f.grid->isBound());
            EXPECT_EQ(f.grid->getRows(), 0);
            EXPECT_EQ(f.grid->GetLabel(), "");
            EXPECT_EQ(f.grid->getTableViewer(), nullptr);
            EXPECT_FALSE(f.grid->isRegistered());
            // An unknown table name is refused quietly: the error count below stays at what the
            // first init() left.
            f.grid->init("nothing", &rig.st, &rig.rt);
        }
        // The inner scope has destroyed the grid by now, so a viewer left registered by a refused
        // init() would show up here.
        EXPECT_EQ(rig.rt.getViewerCount(), 0);
        EXPECT_EQ(log.count("Error: TableEditor::init()"), c.message ? 1 : 0);
    }
}
