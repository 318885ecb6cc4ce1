/*
 * Sends menu events straight to the tray icon's handlers and watches what happens to the frame it
 * was given. Restore must bring back a hidden frame and raise a flag that stays up until it is
 * reset; Exit must either destroy the frame or call a hook set beforehand.
 */
#include "app/QuorTaskBarIcon.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

// Xvfb has no notification area: the handlers are called as the menu
// would call them.

TEST(TaskBarIconTest, MenuHoldsRestoreAndExit)
{
    QuorTaskBarIcon icon(nullptr);
    wxMenu* menu = icon.menu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 10001);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Restore");
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), 10003);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), "E&xit");
    EXPECT_FALSE(icon.IsRestored());
}

TEST(TaskBarIconTest, RestoreSetsTheFlagOnlyForAHiddenFrame)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
    QuorTaskBarIcon icon(frame);
    wxCommandEvent restore(wxEVT_MENU, QuorTaskBarIcon::ID_RESTORE);
    icon.ProcessEvent(restore);
    EXPECT_FALSE(icon.IsRestored()) << "shown already";
    frame->Hide();
    icon.ProcessEvent(restore);
    EXPECT_TRUE(icon.IsRestored());
    EXPECT_TRUE(frame->IsShown());
    icon.SetRestored(false);
    EXPECT_FALSE(icon.IsRestored());
    LogCapture log;
    // The menu has no entry for this id, so only an event sent by hand gets here; the log line
    // shows that the handler ran.
    wxCommandEvent newIcon(wxEVT_MENU, QuorTaskBarIcon::ID_NEW_ICON);
    icon.ProcessEvent(newIcon);
    EXPECT_TRUE(log.contains("QuorTaskBarIcon::OnMenuSetNewIcon"));
    frame->Destroy();
    gui::pumpEvents();
}

TEST(TaskBarIconTest, ExitDestroysTheFrameWithoutSavingOrRunsTheHook)
{
    TempDir dir;
    ConfigHelper::closeAll();
    dir.makeProgramFolder();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
    bool closed = false;
    // Close() sends this event and Destroy() does not, so closed stays false only if Exit destroys
    // the frame directly.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        closed = true;
        e.Skip();
    });
    {
        QuorTaskBarIcon icon(frame);
        wxCommandEvent exit(wxEVT_MENU, QuorTaskBarIcon::ID_EXIT);
        icon.ProcessEvent(exit);
        // A frame's deletion waits for the event loop. Without this pump the Restore below would
        // still find the frame.
        gui::pumpEvents();
        EXPECT_FALSE(closed) << "the close handling does not run";
        EXPECT_FALSE(wxFileName::FileExists(DirHelper::getDir(DIR_CONFIG, true) + "gui.cfg"));
        wxCommandEvent restore(wxEVT_MENU, QuorTaskBarIcon::ID_RESTORE);
        icon.ProcessEvent(restore); // the frame is gone
        EXPECT_FALSE(icon.IsRestored());
    }

    int hooked = 0;
    auto* second = new wxFrame(nullptr, wxID_ANY, "main");
    QuorTaskBarIcon icon(second);
    icon.setExitHook([&] { ++hooked; });
    wxCommandEvent exit(wxEVT_MENU, QuorTaskBarIcon::ID_EXIT);
    icon.ProcessEvent(exit);
    EXPECT_EQ(hooked, 1);
    // The hook only counts, so the test destroys the second frame itself.
    second->Destroy();
    gui::pumpEvents();
    ConfigHelper::closeAll();
}
