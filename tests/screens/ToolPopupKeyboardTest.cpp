// The input source's real popup menu, driven by keys typed through the X
// server: a program of its own, on a display of its own.
#include "ToolTestHost.h"
#include "base/DirHelper.h"
#include "screens/QuorToolBarToolBase.h"
#include "support/GuiTest.h"

#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The popup itself, with keys typed into it: the menu of the menu bar could
// not pop up there (wx refuses a submenu of a menu bar).
TEST(ToolEvents, InputSourceRealPopupChoosesFromTheKeyboard)
{
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    ToolTestHost host;
    QuorToolBarToolBase* input = host.addTool("InputSource");
    host.realize();
    const wxString none;
    host.SendObject(0, host.inputMenu(), &none);

    // Down to the second item and take it; later ticks close whatever is
    // still open, so the popup never waits for a user.
    wxTimer keys;
    int ticks = 0;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator typing;
        if (++ticks == 1) {
            typing.Char(WXK_DOWN);
            typing.Char(WXK_DOWN);
            typing.Char(WXK_RETURN);
        } else {
            typing.Char(WXK_ESCAPE);
        }
    });
    wxUIActionSimulator().MouseMove(host.toolBar()->GetScreenPosition() + wxPoint(10, 10));
    gui::pumpEvents();
    keys.Start(400);
    host.click(input);
    keys.Stop();
    gui::pumpEvents();

    EXPECT_EQ(std::vector<int>{host.ecuId()}, host.inputCommands());
    EXPECT_TRUE(host.inputMenu()->IsChecked(host.ecuId()));
}

} // namespace
