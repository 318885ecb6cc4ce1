/*
 * Renders an arc-shaped bar gauge into an image and counts its segments by colour, for different
 * values, colour zones and graphics qualities. The fixture supplies gauge descriptions, writes the
 * quality to the settings and builds the gauge in a frame; count() then samples the image at the
 * places the gauge's own layout names. Other tests check the geometry, the area invalidated by a
 * new value, and a gauge without a description or with an empty range.
 */
#include "GaugeFixtures.h"

#include "base/ConfigHelper.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/ArcBarGauge.h"

#include <wx/config.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

using gui::pixel;

namespace {

class ArcBarGaugeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two zones together cover the whole scale, so no segment of "rpm" lights green;
        // "plain" has no zones.
        QUORGaugeDesc& rpm = descs.add("rpm", 0, 8000, 8, 5);
        rpm.addLowWarningZone(0, 6000);
        rpm.addHighDangerZone(6000, 8000);
        descs.add("plain", 0, 8000, 8, 5);
    }
    // The pump carries out the frame's delayed deletion while descs, whose list the gauge was
    // given, still exists.
    void TearDown() override
    {
        if (host != nullptr) {
            host->Destroy();
        }
        ConfigHelper::closeAll();
        gui::pumpEvents();
    }

    // A gauge at the graphics quality of the settings.
    ArcBarGauge* make(int quality, const wxString& symbol = "rpm")
    {
        dir.makeProgramFolder();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/graphics_quality_factor", quality);
        host = new wxFrame(nullptr, wxID_ANY, "bar");
        gauge = new ArcBarGauge(host, wxID_ANY, symbol, 0, 0, 300, 0, &descs.list);
        gauge->selectGaugeDescBySymbol(symbol);
        gauge->ApplyGaugeDesc();
        return gauge;
    }
    wxImage render()
    {
        return gui::renderToImage({300, 100}, [&](wxDC& dc) { gauge->Render(dc); });
    }
    // Lit segments from the left, counted by their colours.
    struct Counts
    {
        int green = 0, orange = 0, red = 0, grey = 0;
        int lit() const { return green + orange + red; }
    };
    // Samples one pixel in the middle of each segment: halfway between the two points of a stroke,
    // or the mean of a polygon's four corners. A pixel more than the tolerance from all four
    // colours is counted nowhere, so tests that compare full totals notice it.
    Counts count(const wxImage& image)
    {
        Counts c;
        for (const SegmentDesc& s : gauge->layout().segments()) {
            double x = 0, y = 0;
            if (s.shapeKind == SegmentDesc::STROKE) {
                x = (s.strokePoints[0].x + s.strokePoints[1].x) / 2;
                y = (s.strokePoints[0].y + s.strokePoints[1].y) / 2;
            } else {
                for (const wxPoint& p : s.corners) {
                    x += p.x / 4.0;
                    y += p.y / 4.0;
                }
            }
            const gui::Rgb p = pixel(image, int(x), int(y));
            c.green += gui::near(p, {0, 255, 0}, 30);
            c.orange += gui::near(p, {255, 128, 0}, 30);
            c.red += gui::near(p, {255, 0, 0}, 30);
            c.grey += gui::near(p, {100, 100, 100}, 30);
        }
        return c;
    }

    TempDir dir;
    GaugeList descs;
    wxFrame* host = nullptr;
    ArcBarGauge* gauge = nullptr;
};

} // namespace

TEST_F(ArcBarGaugeTest, SizeAndGeometryFollowTheWidth)
{
    make(1);
    // The gauge was created with height 0 and gets its height from the width: 300 / 3 = 100. A
    // circle of radius 300 around y 330 reaches up to y 30.
    EXPECT_EQ(gauge->GetSize(), wxSize(300, 100));
    EXPECT_EQ(gauge->layout().radius(), 300);
    EXPECT_EQ(gauge->layout().centreX(), 150);
    EXPECT_EQ(gauge->layout().centreY(), 330);
    EXPECT_EQ(gauge->digitFont().GetPointSize(), 28);
    EXPECT_TRUE(gauge->GetShape().Contains(299, 99));
    EXPECT_TRUE(gauge->GetBorderRegion().IsEmpty());
}

TEST_F(ArcBarGaugeTest, LightsSegmentsForTheValueAtEveryQuality)
{
    for (const int quality : {0, 1, 2, 3}) {
        make(quality, "plain");
        // Qualities 0 and 1 draw polygons, 2 and 3 strokes; the number of lit segments must not
        // depend on it.
        EXPECT_EQ(gauge->layout().shapeKind(), quality > 1 ? SegmentDesc::STROKE : SegmentDesc::POLYGON);
        Counts none = count(render());
        EXPECT_EQ(none.lit(), 0) << quality;
        EXPECT_EQ(none.grey, 53) << quality;
        gauge->SetValue(4000);
        EXPECT_DOUBLE_EQ(gauge->fillAngle(), 90.5);
        // Half the scale lights 27 of 53 segments: 26 on one side and the middle one.
        EXPECT_EQ(count(render()).green, 27) << quality;
        gauge->SetValue(8000);
        EXPECT_EQ(count(render()).green, 53) << quality;
        gauge->SetValue(0);
        EXPECT_EQ(count(render()).lit(), 0) << quality;
        // make() creates a new frame each round and reads the settings anew, so both are dropped
        // here. The null keeps TearDown from destroying the last frame twice.
        host->Destroy();
        host = nullptr;
        ConfigHelper::closeAll();
    }
}

TEST_F(ArcBarGaugeTest, ZonesLightInTheirColours)
{
    make(1);
    gauge->SetValue(8000);
    const Counts c = count(render());
    // The danger zone starts at 6000 / 8000 = 0.75 of the scale, and 0.75 * 53 is about 40: 40
    // orange segments, then 13 red.
    EXPECT_EQ(c.red, 13);
    EXPECT_EQ(c.orange, 40);
    EXPECT_EQ(c.grey, 0);
}

TEST_F(ArcBarGaugeTest, RepaintsOnlyWhatAValueChanges)
{
    make(1);
    // Beyond the maximum, the value is held at 8000, in the text as well.
    gauge->SetValue(9000);
    EXPECT_EQ(gauge->shownValue(), 8000);
    EXPECT_EQ(gauge->valueText(), "8000");
    EXPECT_FALSE(gauge->lastInvalidated().IsEmpty());
    // The clamped value is the one already shown, so nothing needs repainting.
    gauge->SetValue(9000);
    EXPECT_TRUE(gauge->lastInvalidated().IsEmpty());

    // Within the same two start angles only the text is invalidated.
    gauge->SetValue(4000);
    // 10 of 8000 is far less than one of the 53 segments, so the lit ones stay as they are.
    gauge->SetValue(4010);
    const wxRect text = gauge->lastInvalidated();
    EXPECT_GE(text.GetBottom(), 90);
    EXPECT_GE(text.GetTop(), 50); // below the segments

    // NaN is dropped and the last value stays on display.
    gauge->SetValue(NAN);
    EXPECT_EQ(gauge->shownValue(), 4010);
}

TEST_F(ArcBarGaugeTest, ValueBeforeADescriptionIsLogged)
{
    dir.makeProgramFolder();
    host = new wxFrame(nullptr, wxID_ANY, "bar");
    LogCapture log;
    // Built without make(), so no description is selected or applied. The constructor logs this
    // once and SetValue once more; count() adds up over both.
    gauge = new ArcBarGauge(host, wxID_ANY, "rpm", 0, 0, 300, 0, &descs.list);
    EXPECT_EQ(log.count("m_gd is NULL !!"), 1);
    gauge->SetValue(100);
    EXPECT_EQ(log.count("m_gd is NULL !!"), 2);
    EXPECT_EQ(gauge->valueText(), "");
    // Has no check of its own: drawing without a description just has to get through.
    render();
}

TEST_F(ArcBarGaugeTest, VoidRangesDrawNoSegmentsLit)
{
    // Minimum and maximum are equal, so a value's share of the range would be a division by zero.
    // Neither the limit itself nor a value above it may light a segment.
    descs.add("flat", 50, 50, 0, 0).addHighDangerZone(50, 50);
    make(1, "flat");
    gauge->SetValue(50);
    gauge->SetValue(70);
    EXPECT_EQ(count(render()).lit(), 0);
}
