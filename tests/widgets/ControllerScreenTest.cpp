// A flag widget on the engine-state channel, a history graph of the engine
// speed and a text widget on a channel the description lacks, registered
// with the controller's real-time data manager while the controller runs
// the simulated unit: its ECU producer, ring and consumer carry every frame. With ORVEX_SCREENSHOT set the window stays up
// at the end so a screenshot can be taken.
#include "core/ControllerRig.h"
#include "GaugeFixtures.h"

#include "description/MTConfigData.h"
#include "support/GuiTest.h"
#include "widgets/QuorFlagWidget.h"
#include "widgets/QuorGraphWidgetAgg.h"
#include "widgets/QuorTextWidget.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <set>

TEST(ControllerScreenTest, FlagAndGraphFollowTheSimulatedUnit)
{
    ControllerRig rig;
    // The unit steps its engine state: stopped, cranking, closed loop, rev
    // limit, a few frames each.
    auto frames = std::make_shared<SimFrameGenerator>();
    std::vector<SimFrameField> layout = SimFrameGenerator::defaultLayout();
    for (SimFrameField& f : layout) {
        if (f.name == "engine") {
            f.value = [](uint32_t n) {
                static const int64_t states[] = {0x00, 0x02, 0x41, 0x81};
                return states[(n / 6) % 4];
            };
        }
    }
    frames->setLayout(layout);
    rig.ecu.unit.setFrameGenerator(frames);
    rig.start();
    RTDataMgrFacade* mgr = rig.mgr();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "orVEX flag and graph", wxPoint(40, 40));
    frame->SetClientSize(440, 250);
    auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(440, 250));
    panel->SetBackgroundColour(*wxBLACK);
    // As a gauge screen hosts them.
    auto* flag = new QuorFlagWidget(panel, wxID_ANY, "engine", 120, 10, 200, 0, true);
    mgr->addViewer(flag);
    flag->setRTDataMgr(mgr);
    mgr->setDirty();
    flag->Show();
    auto* graph = new QuorGraphWidgetAgg(panel, wxID_ANY, 20, 80, 400, 160, wxBORDER_NONE,
                                         &rig.controller->getMTConfigData()->getGauges());
    graph->selectGaugeDescBySymbol("RPM");
    mgr->addViewer(graph);
    graph->setRTDataMgr(mgr);
    mgr->setDirty();
    graph->updateGaugeMenu();
    graph->ApplyGaugeDesc();
    graph->Show();
    // The input gives a channel it lacks a fixed -1, no reading.
    GaugeList missing;
    missing.add("noSuchChannel", 5, 100, 5, 2, "Missing");
    auto* unknown = new QuorTextWidget(panel, wxID_ANY, 330, 10, 100, wxBORDER_NONE, &missing.list);
    hostWidget(unknown, *mgr, "noSuchChannel");
    unknown->Show();
    frame->Show();
    ASSERT_TRUE(rig.waitLive());

    std::set<wxString> texts;
    std::set<unsigned long> colours;
    std::set<double> newest;
    std::set<wxString> unknownTexts;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        gui::pumpEvents(1);
        texts.insert(flag->label()->GetLabel());
        unknownTexts.insert(unknown->valueText()->GetLabel());
        colours.insert(flag->label()->GetBackgroundColour().GetRGB());
        if (!graph->history().empty()) {
            newest.insert(graph->history().back());
        }
    }
    gui::holdForScreenshot();

    // Each state the unit went through, in its own colours.
    EXPECT_GE(texts.size(), 3u);
    EXPECT_GE(colours.size(), 3u);
    for (const wxString& t : texts) {
        EXPECT_TRUE(t == "Stopped" || t == "Cranking" || t == "Closed loop" || t == "Rev limit") << t;
    }
    // The trace moves with the unit's engine speed sweep.
    EXPECT_GT(newest.size(), 5u);
    EXPECT_GT(graph->history().size(), 10u);
    EXPECT_GE(*newest.begin(), 900);
    EXPECT_LE(*newest.rbegin(), 6500);
    EXPECT_NE(graph->valueText(), "---");
    // "---" as long as the channel is unknown, records or not.
    EXPECT_EQ(unknownTexts, std::set<wxString>{"---"});
    EXPECT_EQ(unknown->getViewerValue(), 5.0) << "the records reached it, clamped to the scale";
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());

    frame->Destroy();
    gui::pumpEvents();
    // Only the rig's own viewer stays.
    EXPECT_EQ(mgr->getViewerCount(), 1);
}
