/*
 * Checks that mouse events on a label come to its parent panel in the panel's coordinates. The
 * fixture binds one recorder to the panel, so an event counts as forwarded only when it lands in
 * the shared list. One test hands made-up events straight to the label's handler; the other clicks
 * through the window system and so has to wait for the window to appear and the click to arrive.
 */
#include "base/wxStaticTextEx.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

struct Seen
{
    wxEventType type;
    wxPoint at;
    int rotation;
};

class StaticTextExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Away from the pointer: the corner where the real click test moves it and
        // the screen centre where it starts.
        frame = new wxFrame(nullptr, wxID_ANY, "label", framePosition(), wxSize(300, 200));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        label = new wxStaticTextEx(panel, wxID_ANY, "LABEL TEXT", wxPoint(10, 10), wxSize(120, 30));
        auto record = [this](wxMouseEvent& e) {
            seen.push_back({e.GetEventType(), e.GetPosition(), e.GetWheelRotation()});
        };
        panel->Bind(wxEVT_LEFT_DOWN, record);
        panel->Bind(wxEVT_ENTER_WINDOW, record);
        panel->Bind(wxEVT_LEAVE_WINDOW, record);
        panel->Bind(wxEVT_MOUSEWHEEL, record);
        frame->Show();
        gui::pumpEvents();
    }
    void TearDown() override
    {
        // Destroy on a frame only schedules its deletion, which also takes the panel and the
        // label; pumping lets it happen before the next test builds its own.
        frame->Destroy();
        gui::pumpEvents();
    }

    virtual wxPoint framePosition() const { return wxPoint(950, 780); }

    void inject(wxEventType type, int x, int y, int rotation = 0)
    {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_wheelRotation = rotation;
        e.SetEventObject(label);
        // ProcessEvent runs the handlers before it returns, so a test can look at the recorded
        // events without pumping.
        label->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxStaticTextEx* label = nullptr;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(StaticTextExTest, EventsReachTheParentShiftedByTheLabelsPosition)
{
    inject(wxEVT_LEFT_DOWN, 3, 4);
    label->Move(50, 0);
    inject(wxEVT_LEFT_DOWN, 3, 4);
    inject(wxEVT_ENTER_WINDOW, 1, 1);
    inject(wxEVT_LEAVE_WINDOW, 2, 2);
    inject(wxEVT_MOUSEWHEEL, 5, 5, 120);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].at, wxPoint(13, 14));
    // The offset is the label's position at the time of the event: (10, 10) gave (13, 14) for (3,
    // 4), and after the move to (50, 0) the same point gives (53, 4).
    EXPECT_EQ(seen[1].at, wxPoint(53, 4));
    EXPECT_EQ(seen[2].type, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(seen[2].at, wxPoint(51, 1));
    EXPECT_EQ(seen[3].type, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(seen[4].type, wxEVT_MOUSEWHEEL);
    EXPECT_EQ(seen[4].rotation, 120);
}

// A real click through the X server: GTK delivers it to the label, which
// hands it on to the parent.
class StaticTextExRealTest : public StaticTextExTest
{
protected:
    wxPoint framePosition() const override { return wxPoint(0, 0); }
};

TEST_F(StaticTextExRealTest, ClickOnTheLabelReachesTheParent)
{
    // Give the X server time to map the frame where it was placed.
    for (int i = 0; i < 30 && !frame->IsShownOnScreen(); ++i) {
        gui::pumpEvents();
    }
    wxMilliSleep(200);
    gui::pumpEvents();
    wxUIActionSimulator sim;
    // The simulator works in screen coordinates, so the frame must have its final place before
    // this conversion.
    sim.MouseMove(label->ClientToScreen(wxPoint(3, 4)));
    gui::pumpEvents();
    sim.MouseClick();
    auto clickSeen = [this] {
        return std::any_of(seen.begin(), seen.end(),
                           [](const Seen& s) { return s.type == wxEVT_LEFT_DOWN; });
    };
    // Stops at the first click seen, or after 50 rounds of 10 ms sleep.
    for (int i = 0; i < 50 && !clickSeen(); ++i) {
        gui::pumpEvents();
        wxMilliSleep(10);
    }
    bool clicked = false;
    // Moving the pointer may have recorded enter or leave events too, so the click is searched for
    // by type.
    for (const auto& s : seen) {
        if (s.type == wxEVT_LEFT_DOWN) {
            clicked = true;
            EXPECT_EQ(s.at, wxPoint(13, 14));
        }
    }
    EXPECT_TRUE(clicked);
}
