/*
 * Checks the grid window's cells, first by calling refresh with a map of its own and then through
 * a manager. Map keys are matched with row labels, and values land in column 0 with one decimal.
 * On the GUI thread a refresh shows at once; from another thread it waits for the event loop.
 */
#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/QuorGridWidget.h"

#include <wx/grid.h>

#include <gtest/gtest.h>

#include <thread>

TEST(GridWidget, FortyRowsOfOneDecimal)
{
    auto* frame = new QuorGridWidget(nullptr, wxID_ANY);
    wxGrid* grid = frame->grid();
    EXPECT_EQ(frame->GetTitle(), "gridwidget");
    ASSERT_EQ(grid->GetNumberRows(), 40);
    ASSERT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetRowLabelValue(0), "0");
    EXPECT_EQ(grid->GetRowLabelValue(39), "39");
    EXPECT_EQ(grid->GetCellValue(1, 1), "1");
    EXPECT_EQ(grid->GetColSize(0), grid->GetDefaultColSize());

    RTDataValueMap values;
    values["0"] = 1;
    values["5"] = 2.26;
    values["39"] = -3;
    // Labels end at "39", so this key and "x" match no row and must do no harm.
    values["40"] = 9;
    values["x"] = 9;
    frame->refresh(values);
    EXPECT_EQ(grid->GetCellValue(0, 0), "1.0");
    EXPECT_EQ(grid->GetCellValue(5, 0), "2.3");
    EXPECT_EQ(grid->GetCellValue(39, 0), "-3.0");
    EXPECT_EQ(grid->GetCellValue(6, 0), ""); // no entry: unchanged

    // From the consumer thread the cells change on the GUI thread.
    values["6"] = 1e6;
    std::thread([&] { frame->refresh(values); }).join();
    // The refresh has returned, yet the cell is still empty: the change is queued until the events
    // are pumped.
    EXPECT_EQ(grid->GetCellValue(6, 0), "");
    gui::pumpEvents();
    EXPECT_EQ(grid->GetCellValue(6, 0), "1000000.0");

    // Every request ends as 0.3, whatever the map held.
    RTDataValueMap requests;
    requests["3"] = 7;
    requests["rpm"] = 1;
    frame->addRequests(requests);
    // The 40 row labels plus "rpm"; "3" was there already and is overwritten.
    EXPECT_EQ(requests.size(), 41u);
    EXPECT_EQ(requests["3"], 0.3);
    EXPECT_EQ(requests["39"], 0.3);
    EXPECT_EQ(requests["rpm"], 1);

    frame->setCellText();
    EXPECT_EQ(grid->GetCellValue(1, 1), "test");
    frame->setCellInt(2, 1, -17);
    EXPECT_EQ(grid->GetCellValue(2, 1), "-17");
    frame->setCellInt(40, 0, 1); // outside: ignored
    frame->setCellInt(-1, 0, 1);

    auto mgr = managerWith(new ValueInput({"7"}));
    frame->setRTDataMgr(mgr.get());
    mgr->addViewer(frame);
    mgr->updateViewers();
    EXPECT_EQ(grid->GetCellValue(7, 0), "1.0");
    frame->Destroy();
    gui::pumpEvents();
    // Nothing here removes the viewer: the frame leaves the manager as it is deleted, so the
    // manager must outlive it.
    EXPECT_EQ(mgr->getViewerCount(), 0);
}
