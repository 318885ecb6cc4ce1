// The console stays quiet while the tuner opens every window of the
// description's menus and the help: no toolkit complaint about a window of
// no width, a scroll bar or a negative content size.
#include "MainWindowFixture.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

class QuietStart : public MainWindowFixture
{
};

TEST_F(QuietStart, OpeningEveryIniWindowAndTheHelpLeavesTheConsoleQuiet)
{
    open();
    gui::ToolkitComplaints complaints;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    int opened = 0;
    int items = 0;
    for (const char* title : {"Fuel", "Ignition", "Engine"}) {
        const int index = bar->FindMenu(title);
        ASSERT_NE(index, wxNOT_FOUND) << title;
        for (wxMenuItem* item : bar->GetMenu(static_cast<size_t>(index))->GetMenuItems()) {
            if (item->IsSeparator()) {
                continue;
            }
            ++items;
            const size_t before = wxTopLevelWindows.size();
            command(item->GetId());
            gui::pumpUntil([&] { return wxTopLevelWindows.size() > before; }, 5000);
            opened += wxTopLevelWindows.size() > before ? 1 : 0;
        }
    }
    const int help = bar->FindMenuItem("Help", "Help Topics");
    ASSERT_NE(help, wxNOT_FOUND);
    command(help);
    for (int i = 0; i < 20; ++i) {
        gui::pumpEvents();
    }
    EXPECT_GE(items, 10) << "the dialogs, three tables and two curves";
    EXPECT_EQ(opened, items);
    EXPECT_TRUE(complaints.messages().empty()) << complaints.text();
}
