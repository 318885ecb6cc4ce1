#include "app/StatusBarObserver.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "support/GuiTest.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <thread>

TEST(StatusBarObserverTest, EcuStatesFromAWorkerReachFieldOne)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status");
    wxStatusBar* bar = frame->CreateStatusBar(3);
    wxEvtHandler controller;
    StatusBarObserver observer(bar, &controller);
    int later = 0;
    controller.Bind(wxEVT_ECU_EVENT, [&](ECUEvent& e) {
        ++later;
        e.Skip();
    });
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{1, "ECU connected!"},     {2, "ECU in boot mode!"}, {3, "ECU in AIM mode!"},
                 {0, "ECU not connected!"}, {1, "ECU connected!"},    {-1, "ECU not connected!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::thread([&] { ECUEvent::post(&controller, c.code); }).join();
        EXPECT_TRUE(gui::pumpUntil([&] { return bar->GetStatusText(1) == c.text; }));
    }
    EXPECT_EQ(later, 6) << "the event goes on to the other handlers";
    frame->Destroy();
    gui::pumpEvents();
    // The bar is gone: later events find no observer.
    ECUEvent::post(&controller, 1);
    gui::pumpEvents();
    EXPECT_EQ(later, 7);
}

// While the link is offline the unit is not shown as connected, and the
// states a port holder's traffic passes through (a boot loader entered
// and left by a transfer) show only as the last one, once it is back.
TEST(StatusBarObserverTest, AnOfflineLinkShowsNotConnectedWhateverTheHoldersTrafficTells)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "status");
    wxStatusBar* bar = frame->CreateStatusBar(3);
    wxEvtHandler controller;
    StatusBarObserver observer(bar, &controller);
    const struct
    {
        bool comm; // else a state
        int value;
        const char* text;
    } steps[] = {{false, 1, "ECU connected!"},     {true, 0, "ECU not connected!"},
                 {false, 2, "ECU not connected!"}, {false, 1, "ECU not connected!"},
                 {true, 1, "ECU connected!"},      {true, 0, "ECU not connected!"},
                 {false, 2, "ECU not connected!"}, {true, 1, "ECU in boot mode!"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << (step.comm ? "comm " : "state ") << step.value);
        if (step.comm) {
            ECUCommEvent::post(&controller, step.value);
        } else {
            ECUEvent::post(&controller, step.value);
        }
        gui::pumpEvents();
        EXPECT_EQ(bar->GetStatusText(1), step.text);
    }
    frame->Destroy();
    gui::pumpEvents();
}
