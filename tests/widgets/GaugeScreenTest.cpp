// The three gauges on one screen, fed by the simulated unit's runtime
// frames: the protocol fetches each frame, the decoder reads it through the
// sample description, and the real-time data manager's consumer thread
// hands the values to the gauges. With ORVEX_SCREENSHOT=<file.png> the
// screen stays up for a second at the end so a screenshot can be taken
// (and each gauge's own picture is written beside it).
#include "GaugeFixtures.h"
#include "link/ProtocolLine.h"

#include "base/DirHelper.h"
#include "base/SerialException.h"
#include "link/EcuIds.h"

#include "core/RTDataMgrFacade.h"
#include "core/RTDataRawInputBase.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "support/GuiTest.h"
#include "widgets/ArcBarGauge.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorGaugeDigital.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

// Decodes the frame the protocol fetched from the unit for each record.
class UnitFrameInput : public RTDataRawInputBase
{
public:
    UnitFrameInput(MTConfigData* description, QuorProtocol& protocol)
        : RTDataRawInputBase(description), m_protocol(protocol)
    {
        setGpsOffset(QuorProtocol::DEFAULT_RUNTIME_LEN);
    }

    int updateViewerModel() override
    {
        try {
            if (m_protocol.getRTData(m_frame) != STATE_RUNTIME) {
                return -1;
            }
        } catch (const SerialException&) {
            return -1;
        }
        setRawData(m_frame);
        computeRequested();
        ++frames;
        return 0;
    }
    int readNext() override { return 0; }
    bool hasSymbol(const wxString&) override { return true; }
    bool isReady() override { return true; }
    int getType() override { return INPUT_TYPE_ECU; }
    void rewind() override {}

    std::atomic<int> frames{0};

private:
    QuorProtocol& m_protocol;
    unsigned char m_frame[RECORD_SIZE] = {};
};

template <class Gauge>
void host(Gauge* gauge, RTDataMgrFacade& mgr, const wxString& symbol)
{
    hostWidget(gauge, mgr, symbol);
    gauge->Show();
}

} // namespace

TEST(GaugeScreenTest, GaugesFollowTheSimulatedUnit)
{
    MTConfigData description;
    N3iniParser parser;
    parser.setMTConfigData(&description);
    ASSERT_EQ(parser.parse(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini", true), 0);
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);

    ProtocolLine line(DEVICE_N3, STATE_RUNTIME, 115200, 115200);
    RTDataMgrFacade mgr;
    auto* input = new UnitFrameInput(&description, line.protocol);
    mgr.addInput(input);
    mgr.selectInput(INPUT_TYPE_ECU);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "orVEX gauges", wxPoint(40, 40));
    frame->SetBackgroundColour(*wxBLACK);
    frame->SetClientSize(560, 300);
    auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(560, 300));
    panel->SetBackgroundColour(*wxBLACK);
    const auto* gauges = &description.getGauges();
    auto* needle = new QuorGaugeAgg(panel, wxID_ANY, 10, 10, 280, 280, wxBORDER_NONE, gauges, 0);
    auto* bar = new ArcBarGauge(panel, wxID_ANY, "MAP", 300, 20, 240, wxBORDER_NONE, gauges);
    auto* digital = new QuorGaugeDigital(panel, wxID_ANY, "TPS", 320, 140, 200, "", wxBORDER_NONE, gauges);
    host(needle, mgr, "RPM");
    host(bar, mgr, "MAP");
    host(digital, mgr, "TPS");
    frame->Show();
    gui::pumpEvents();
    EXPECT_EQ(needle->getSymbolName(), "RPM");
    EXPECT_EQ(bar->getSymbolName(), "MAP");
    EXPECT_EQ(digital->getSymbolName(), "TPS");

    std::atomic<bool> stop{false};
    std::thread consumer([&] {
        while (!stop) {
            mgr.updateViewers();
        }
    });
    // Let the unit's sweeps move every gauge, painting as a tuner sees it.
    std::set<double> needleValues;
    std::set<wxString> barTexts, digitalTexts;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        gui::pumpEvents(1);
        needleValues.insert(needle->shownValue());
        barTexts.insert(bar->valueText());
        digitalTexts.insert(digital->shownText());
    }
    const char* shot = std::getenv("ORVEX_SCREENSHOT");
    stop = true;
    consumer.join();
    if (gui::holdForScreenshot()) {
        const wxSize s = panel->GetClientSize();
        gui::renderToImage(s, [&](wxDC& dc) {
            wxMemoryDC n, b, d;
            wxBitmap nb(needle->GetSize()), bb(bar->GetSize()), db(digital->GetSize());
            n.SelectObject(nb), b.SelectObject(bb), d.SelectObject(db);
            needle->Render(n), bar->Render(b), digital->Render(d);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            dc.Blit(needle->GetPosition(), needle->GetSize(), &n, {0, 0});
            dc.Blit(bar->GetPosition(), bar->GetSize(), &b, {0, 0});
            dc.Blit(digital->GetPosition(), digital->GetSize(), &d, {0, 0});
        }).SaveFile(wxString(shot) + ".pictures.png", wxBITMAP_TYPE_PNG);
    }
    EXPECT_GT(input->frames, 20);
    EXPECT_GT(needleValues.size(), 5u);
    EXPECT_GT(barTexts.size(), 3u);
    EXPECT_GT(digitalTexts.size(), 3u);
    // The unit sweeps rpm between 900 and 6500.
    EXPECT_GE(*needleValues.rbegin(), 900);
    EXPECT_LE(*needleValues.rbegin(), 6500);

    frame->Destroy();
    gui::pumpEvents();
    EXPECT_EQ(mgr.getViewerCount(), 0);
}

