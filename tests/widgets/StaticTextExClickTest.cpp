// A real click through the X server: a program of its own, on a display
// of its own.
#include "StaticTextExFixture.h"

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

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
    sim.MouseMove(label->ClientToScreen(wxPoint(3, 4)));
    gui::pumpEvents();
    sim.MouseClick();
    auto clickSeen = [this] {
        return std::any_of(seen.begin(), seen.end(),
                           [](const Seen& s) { return s.type == wxEVT_LEFT_DOWN; });
    };
    for (int i = 0; i < 50 && !clickSeen(); ++i) {
        gui::pumpEvents();
        wxMilliSleep(10);
    }
    bool clicked = false;
    for (const auto& s : seen) {
        if (s.type == wxEVT_LEFT_DOWN) {
            clicked = true;
            EXPECT_EQ(s.at, wxPoint(13, 14));
        }
    }
    EXPECT_TRUE(clicked);
}

} // namespace
