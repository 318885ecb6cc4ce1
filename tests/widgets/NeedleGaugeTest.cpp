/*
 * Draws the round needle gauge into an image and probes single pixels, addressed by angle and by
 * fraction of the radius, to see where needle, zones, ticks and bezel lie. Tests add or change
 * descriptions before make, which creates the gauge, selects "rpm" and applies the description; a
 * later change of selection is followed by ApplyGaugeDesc. The value texts also need a manager
 * that knows the symbol, which one test attaches itself. TearDown destroys whatever host is still
 * set.
 */
#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/QuorGaugeAgg.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cmath>

using gui::pixel;

namespace {

bool red(const gui::Rgb& p)
{
    return p.r > 200 && p.g < 70 && p.b < 70;
}

class NeedleGaugeTest : public ::testing::Test
{
protected:
    void SetUp() override { descs.add("rpm", 0, 8000, 8, 5); }
    void TearDown() override
    {
        if (host != nullptr) {
            host->Destroy();
        }
        gui::pumpEvents();
    }

    QuorGaugeAgg* make(int antiAliased = 0)
    {
        host = new wxFrame(nullptr, wxID_ANY, "gauge");
        host->SetClientSize(200, 200);
        gauge = new QuorGaugeAgg(host, wxID_ANY, 0, 0, 200, 200, wxBORDER_NONE, &descs.list,
                                 antiAliased);
        gauge->selectGaugeDescBySymbol("rpm");
        gauge->ApplyGaugeDesc();
        return gauge;
    }
    wxImage render()
    {
        return gui::renderToImage({200, 200}, [&](wxDC& dc) { gauge->Render(dc); });
    }
    // The pixel at radius k·R and angle (degrees, clockwise on the screen).
    gui::Rgb at(const wxImage& image, double angle, double k)
    {
        const NeedleGaugeLayout& l = gauge->layout();
        const PointD p = l.at(angle, k * l.radius());
        return pixel(image, int(p.x), int(p.y));
    }

    GaugeList descs;
    wxFrame* host = nullptr;
    QuorGaugeAgg* gauge = nullptr;
};

} // namespace

TEST_F(NeedleGaugeTest, NeedlePointsAtTheValue)
{
    for (const int aa : {0, 1}) {
        make(aa);
        // The scale starts at 135 degrees (lower left) and sweeps 270 clockwise, so 2000 of 8000
        // gives 135 + 270 / 4 = 202.5, and 405 is the same direction as 45.
        const struct
        {
            double value, angle;
        } cases[] = {{4000, 270}, {0, 135}, {8000, 405}, {2000, 202.5}};
        for (const auto& c : cases) {
            gauge->SetValue(c.value);
            const wxImage image = render();
            EXPECT_TRUE(red(at(image, c.angle, 0.6))) << c.value << " aa " << aa;
            EXPECT_FALSE(red(at(image, c.angle + 90, 0.6))) << c.value << " aa " << aa;
        }
        host->Destroy();
        // Cleared so that TearDown does not destroy the last host a second time.
        host = nullptr;
    }
}

TEST_F(NeedleGaugeTest, LaysItselfOutForItsSize)
{
    make();
    EXPECT_EQ(gauge->layout().radius(), 98);
    EXPECT_EQ(gauge->layout().centreX(), 100);
    render();
    // Rendering builds the face and clears the flag; later pictures can reuse it until the layout
    // or description changes.
    EXPECT_FALSE(gauge->isFaceDirty());
    gauge->SetValue(100);
    EXPECT_FALSE(gauge->isFaceDirty()); // a value never rebuilds the face

    // A wider host: the gauge squares itself to the smaller side.
    host->Show();
    gauge->Show();
    host->SetClientSize(300, 200);
    gui::pumpEvents();
    EXPECT_EQ(gauge->GetSize(), wxSize(200, 200));
    gauge->SetSize(280, 240);
    gui::pumpEvents();
    EXPECT_EQ(gauge->GetSize(), wxSize(200, 200));
    gauge->ApplyGaugeDesc();
    EXPECT_EQ(gauge->layout().centreX(), 100);

    const wxRegion shape = gauge->GetShape();
    EXPECT_TRUE(shape.Contains(100, 100));
    EXPECT_FALSE(shape.Contains(2, 2));
    const wxRegion ring = gauge->GetBorderRegion();
    // int(0.93 * 98) is 91, so the probe is at row 9, inside the bezel ring, while the centre is
    // not part of the ring.
    EXPECT_TRUE(ring.Contains(100, 100 - int(0.93 * 98)));
    EXPECT_FALSE(ring.Contains(100, 100));
}

TEST_F(NeedleGaugeTest, ZonesShowInTheirColoursAtTheirAngles)
{
    QUORGaugeDesc& rpm = *descs.list[0];
    rpm.addHighWarningZone(5000, 6500);
    rpm.addHighDangerZone(6500, 8000);
    rpm.addHighDangerZone(6500, 9000); // beyond the scale: not drawn
    make();
    const wxImage image = render();
    auto angle = [](double v) { return 135 + v * 270 / 8000; };
    // Half-way between ticks, on the zone arc.
    const gui::Rgb warning = at(image, angle(5900), 0.8);
    const gui::Rgb danger = at(image, angle(7100), 0.8);
    const gui::Rgb plain = at(image, angle(2900), 0.8);
    EXPECT_TRUE(gui::near(warning, {255, 128, 0}, 12)) << warning.r << "," << warning.g;
    EXPECT_TRUE(gui::near(danger, {255, 0, 0}, 12)) << danger.r << "," << danger.g;
    EXPECT_TRUE(gui::near(plain, {0, 0, 0}, 12));
    // Bezel: light at the upper left of its outer ring, dark at the lower right.
    EXPECT_GT(at(image, 225, 0.98).r, at(image, 45, 0.98).r + 100);
}

TEST_F(NeedleGaugeTest, DrawsOneTickPerMinorDivision)
{
    make();
    gauge->SetValue(4050); // the needle between two ticks
    const wxImage image = render();
    int runs = 0;
    bool inTick = false;
    // Starts and ends 5 degrees outside the scale, so the first and last ticks are whole runs. A
    // run is counted on the change from dark to bright, however many samples a tick covers.
    for (double a = 130; a <= 410; a += 0.05) {
        const gui::Rgb p = at(image, a, 0.8);
        const bool bright = p.r + p.g + p.b > 3 * 90;
        runs += bright && !inTick;
        inTick = bright;
    }
    // 8 major divisions of 5 make 40 intervals, and so 41 ticks with both ends.
    EXPECT_EQ(runs, 41);
}

TEST_F(NeedleGaugeTest, ValuesAreClampedAndShownOnlyForKnownSymbols)
{
    make();
    EXPECT_EQ(gauge->valueText(), "---"); // no manager
    auto* input = new ValueInput({"rpm"});
    auto mgr = managerWith(input);
    gauge->setRTDataMgr(mgr.get());
    mgr->addViewer(gauge);

    gauge->SetValue(9000);
    EXPECT_EQ(gauge->shownValue(), 8000);
    EXPECT_EQ(gauge->valueText(), "8000");
    const wxImage full = render();
    EXPECT_TRUE(red(at(full, 405, 0.6)));
    gauge->SetValue(-5);
    EXPECT_EQ(gauge->shownValue(), 0);
    // The value before was already 0, so this shows only that a NaN does not get through.
    gauge->SetValue(NAN);
    EXPECT_EQ(gauge->shownValue(), 0);

    // The input knows just "rpm", so the renamed description has no live value.
    descs.list[0]->setSymbolName("unknown");
    EXPECT_EQ(gauge->valueText(), "---");
    // This manager is a local that ends before TearDown destroys the gauge, so the gauge has to
    // leave it here.
    mgr->removeViewer(gauge);
}

TEST_F(NeedleGaugeTest, VoidScaleDrawsAStaticFaceWithoutNeedle)
{
    QUORGaugeDesc& flat = descs.add("flat", 100, 100, 0, 0);
    flat.addHighDangerZone(100, 100);
    make();
    gauge->selectGaugeDescBySymbol("flat");
    gauge->ApplyGaugeDesc();
    gauge->SetValue(100);
    const wxImage image = render();
    for (double a = 0; a < 360; a += 15) {
        // Half the radius is well inside the zone arc, so red here would come from a needle.
        EXPECT_FALSE(red(at(image, a, 0.5))) << a;
    }
}

TEST_F(NeedleGaugeTest, WithoutDescriptionStoresZero)
{
    GaugeList empty;
    host = new wxFrame(nullptr, wxID_ANY, "gauge");
    gauge = new QuorGaugeAgg(host, wxID_ANY, 0, 0, 200, 200, 0, &empty.list, 0);
    testing::internal::CaptureStdout();
    gauge->SetValue(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "m_gd is NULL! \n");
    EXPECT_EQ(gauge->shownValue(), 0);
    render(); // a bare face, no crash
}

TEST(NeedleGaugeTextTest, UnitsAndTitleTexts)
{
    GaugeList g;
    QUORGaugeDesc& d = g.add("rpm", 0, 8000, 8, 5, "Engine Speed Now");
    EXPECT_EQ(QuorGaugeAgg::unitsText(d), "RPM");
    d.setScaleFactor(100);
    EXPECT_EQ(QuorGaugeAgg::unitsText(d), "RPM x 100");
    // The title breaks at its first space only; a single word stays on one line.
    EXPECT_EQ(QuorGaugeAgg::titleLines(d), "Engine\nSpeed Now");
    d.setTitle("Boost");
    EXPECT_EQ(QuorGaugeAgg::titleLines(d), "Boost");
}
