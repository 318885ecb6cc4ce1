#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/PlainGaugeLayout.h"
#include "widgets/QuorGauge.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cmath>

using gui::pixel;

namespace {

const gui::Rgb NEEDLE{253, 204, 0};
const gui::Rgb FACE{12, 12, 12};

class PlainGaugeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUORGaugeDesc& rpm = descs.add("rpm", 0, 100, 4, 5);
        rpm.addHighDangerZone(90, 100); // drawn
        rpm.addLowDangerZone(-10, 10);  // starts below the scale
        rpm.addLowWarningZone(30, 30);  // empty
        rpm.addHighWarningZone(70, 60); // backwards
        rpm.addHighWarningZone(80, 110); // ends beyond the scale
        host = new wxFrame(nullptr, wxID_ANY, "plain");
        host->SetClientSize(400, 400);
    }
    void TearDown() override
    {
        if (mgr != nullptr) {
            mgr->removeViewer(gauge);
        }
        host->Destroy();
        gui::pumpEvents();
    }

    QuorGauge* make(int w = 300, int h = 300, bool fitParent = false)
    {
        gauge = new QuorGauge(host, wxID_ANY, 0, 0, w, h, fitParent, 0, &descs.list);
        return gauge;
    }
    void hostOn(const wxString& symbol)
    {
        mgr = managerWith(new ValueInput({"rpm"}));
        hostWidget(gauge, *mgr, symbol);
    }
    wxImage render()
    {
        return gui::renderToImage(gauge->GetSize(), [&](wxDC& dc) { gauge->Render(dc); });
    }
    // The pixel at angle and distance from the centre.
    gui::Rgb at(const wxImage& image, double degrees, double r)
    {
        const wxPoint c = gauge->layout().centre();
        const wxPoint p = gauge->layout().at(degrees, r);
        return pixel(image, c.x + p.x, c.y + p.y);
    }
    void refresh(std::initializer_list<std::pair<const wxString, double>> entries)
    {
        RTDataValueMap values;
        for (const auto& e : entries) {
            values[e.first] = e.second;
        }
        gauge->refresh(values);
    }

    GaugeList descs;
    wxFrame* host = nullptr;
    QuorGauge* gauge = nullptr;
    std::unique_ptr<RTDataMgrFacade> mgr;
};

} // namespace

TEST_F(PlainGaugeTest, SquaresItselfAndDrawsNeedlesForKnownValues)
{
    make(300, 200);
    hostOn("rpm");
    EXPECT_EQ(gauge->GetSize(), wxSize(200, 200));
    EXPECT_EQ(gauge->layout().radius(), 85);
    gauge->SetValue(50);
    EXPECT_EQ(gauge->valueNeedle()[1], wxPoint(0, -76)); // straight up, 0.9 R
    EXPECT_EQ(gauge->valueText(), "50");
    EXPECT_EQ(gauge->unitsText(), "RPM x 1");

    const wxImage image = render();
    EXPECT_TRUE(gui::near(at(image, 270, 50), NEEDLE, 30));
    EXPECT_TRUE(gui::near(at(image, 160, 30), FACE, 4));
    // The zone band lies between 0.85 R and 0.95 R; only the zone inside
    // the scale that runs forwards is drawn. Ticks lie every 5 units.
    const double band = 0.9 * gauge->layout().radius();
    EXPECT_TRUE(gui::near(at(image, PlainGaugeLayout::angleOf(92.5, *descs.list[0]), band), {255, 0, 0}, 40));
    for (double v : {2.5, 32.5, 67.5, 87.5}) {
        EXPECT_TRUE(gui::near(at(image, PlainGaugeLayout::angleOf(v, *descs.list[0]), band), FACE, 4)) << v;
    }
    // The bezel runs from white on the right to black on the left.
    const int r = gauge->layout().radius();
    EXPECT_GT(at(image, 0, r + 11).r, 220);
    EXPECT_LT(at(image, 180, r + 11).r, 30);
    EXPECT_LT(at(image, 0, r + 4).r, 30);
    EXPECT_GT(at(image, 180, r + 4).r, 220);

    // Laid out from the parent's size when asked to fit it.
    gauge->Destroy();
    make(300, 200, true);
    gauge->ApplyGaugeDesc();
    EXPECT_EQ(gauge->GetSize(), wxSize(400, 400));
    EXPECT_EQ(gauge->GetShape().GetBox(), wxRect(0, 0, 400, 400));
    EXPECT_FALSE(gauge->GetShape().Contains(2, 2));
    mgr->removeViewer(gauge);
}

TEST_F(PlainGaugeTest, PeakNeedlesFollowTheLowAndHighEntries)
{
    make();
    hostOn("rpm");
    const PlainGaugeLayout& layout = gauge->layout();
    const QUORGaugeDesc& gd = *descs.list[0];
    refresh({{"rpm", 50}, {"rpm_low", 20}, {"rpm_high", 80}});
    EXPECT_EQ(gauge->lowNeedle(), layout.needle(PlainGaugeLayout::angleOf(20, gd)));
    EXPECT_EQ(gauge->highNeedle(), layout.needle(PlainGaugeLayout::angleOf(80, gd)));

    // Without the companions both peaks sit on the value.
    refresh({{"rpm", 60}});
    EXPECT_EQ(gauge->lowNeedle(), gauge->valueNeedle());
    EXPECT_EQ(gauge->highNeedle(), gauge->valueNeedle());

    // The same value moves nothing, even when the peaks changed.
    refresh({{"rpm", 60}, {"rpm_low", 10}, {"rpm_high", 90}});
    EXPECT_EQ(gauge->lowNeedle(), gauge->valueNeedle());

    // Beyond the scale: the value's text shows, its needle stops at the
    // end; the peaks pass it.
    refresh({{"rpm", 150}, {"rpm_low", -50}, {"rpm_high", INFINITY}});
    EXPECT_EQ(gauge->valueText(), "150");
    EXPECT_EQ(gauge->valueNeedle(), layout.needle(405));
    EXPECT_EQ(gauge->lowNeedle(), layout.needle(0));
    EXPECT_EQ(gauge->highNeedle(), layout.needle(PlainGaugeLayout::angleOf(60, gd))); // stays
    refresh({{"other", 1}});
    EXPECT_EQ(gauge->shownValue(), 150);
}

TEST_F(PlainGaugeTest, NothingShowsBeforeADescriptionOrOnAVoidScale)
{
    testing::internal::CaptureStderr();
    make();
    gauge->SetValue(42);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("m_gd is NULL! \n"), std::string::npos);
    EXPECT_EQ(gauge->shownValue(), 0);
    EXPECT_EQ(gauge->lowPeak(), 0);
    EXPECT_EQ(gauge->highPeak(), 0);

    descs.list[0]->setMax(0);
    hostOn("rpm");
    gauge->SetValue(7);
    EXPECT_FALSE(gauge->showsNeedles());
    EXPECT_EQ(gauge->valueText(), "7");
    const wxImage image = render();
    int needlePixels = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            needlePixels += gui::near(pixel(image, x, y), NEEDLE, 10);
        }
    }
    EXPECT_EQ(needlePixels, 0);

    // A side too small for a dial draws nothing and does not fail.
    auto* small = new QuorGauge(host, wxID_ANY, 0, 0, 20, 20, false, 0, &descs.list);
    small->selectGaugeDescByIndex(0);
    small->ApplyGaugeDesc();
    small->SetValue(3);
    EXPECT_FALSE(small->layout().drawable());
    gui::renderToImage(small->GetSize(), [&](wxDC& dc) { small->Render(dc); });
}

TEST_F(PlainGaugeTest, RegisteredWithTheClassInformation)
{
    wxObject* made = wxCreateDynamicObject("QuorGauge");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<QuorGauge*>(made), nullptr);
    EXPECT_STREQ(made->GetClassInfo()->GetBaseClassName1(), L"wxControl");
    delete made;
}
