/*
 * Records a main frame's window tree, hides it and shows it again, checking that each window
 * returns to the state it had when recorded. UpdateList() takes the record that hideAll() and
 * Maximize() then work from, so the tests vary what happens between these calls: a window opened,
 * a window destroyed, a second record or none.
 */
#include "app/WindowReg.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

namespace {

// A main frame with a panel and a button, a child frame (as a gauge
// screen is) and a settings dialog that was closed.
class WindowRegTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
        panel = new wxPanel(main);
        button = new wxButton(panel, wxID_ANY, "b");
        gauge = new wxFrame(main, wxID_ANY, "gauge", wxPoint(320, 0), wxSize(100, 100));
        settings = new wxDialog(main, wxID_ANY, "settings");
        main->Show();
        gauge->Show();
        gui::pumpEvents();
    }
    void TearDown() override
    {
        main->Destroy();
        gui::pumpEvents(2);
    }

    // The windows belong to their parents, so destroying main takes the rest along; gauge may
    // already be gone by TearDown, which therefore uses main alone.
    wxFrame* main = nullptr;
    wxPanel* panel = nullptr;
    wxButton* button = nullptr;
    wxFrame* gauge = nullptr;
    wxDialog* settings = nullptr;
};

} // namespace

TEST_F(WindowRegTest, HidesEverythingAndShowsAgainWhatWasShown)
{
    WindowReg reg(main);
    LogCapture log;
    reg.UpdateList();
    EXPECT_EQ(reg.GetCount(), 5u) << "the frame, its panel and button, the gauge frame and the dialog";
    EXPECT_TRUE(log.contains("m_WindowArray.GetCount() = 5"));
    auto* late = new wxFrame(main, wxID_ANY, "opened later");
    late->Show();
    reg.hideAll();
    EXPECT_FALSE(main->IsShown());
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_TRUE(late->IsShown()) << "not recorded: not hidden";
    // Hidden by hand, so that Maximize() would give itself away by showing it.
    late->Hide();
    reg.Maximize();
    EXPECT_TRUE(main->IsShown());
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(settings->IsShown()) << "hidden when recorded, hidden after";
    EXPECT_FALSE(late->IsShown()) << "not recorded: not shown";
    EXPECT_TRUE(log.contains("WindowReg::Maximize() END cycle=5"));
}

TEST_F(WindowRegTest, ListTakenWhileHiddenShowsNothing)
{
    WindowReg reg(main);
    reg.UpdateList();
    reg.hideAll();
    // The second record replaces the first: the windows are now noted as hidden, and Maximize()
    // leaves them so.
    reg.UpdateList();
    reg.Maximize();
    EXPECT_FALSE(main->IsShown());
    EXPECT_FALSE(gauge->IsShown());
}

TEST_F(WindowRegTest, AWindowDestroyedSinceTheListIsSkipped)
{
    WindowReg reg(main);
    reg.UpdateList();
    gauge->Destroy();
    gui::pumpEvents();
    reg.hideAll();
    reg.Maximize();
    EXPECT_TRUE(main->IsShown());
}

TEST_F(WindowRegTest, AnEmptyRegistryOnlyLogsItsStart)
{
    WindowReg reg(main);
    // Capture starts after the registry is built, so the single line expected below comes from
    // Maximize() alone.
    LogCapture log;
    reg.Maximize();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("WindowReg::Maximize() START"));
}
