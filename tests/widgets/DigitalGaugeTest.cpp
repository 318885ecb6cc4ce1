/*
 * Builds a digital gauge in a hidden frame and checks its fixed layout, its bar, its text updates
 * and its backdrop. The fixture owns the gauge description, make() creates frame and gauge from
 * it, and render() paints the gauge into an image whose pixels bar() samples. The bar is painted
 * in full, and a grey cover hides the part above the value, so most checks look for the column
 * where the colour changes. Descriptions have to be altered before make() applies them.
 */
#include "GaugeFixtures.h"

#include "base/DirHelper.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "widgets/QuorGaugeDigital.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

using gui::pixel;

namespace {

const gui::Rgb GREY{64, 64, 64};
const gui::Rgb GREEN{0, 155, 0};

class DigitalGaugeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        descs.add("map", 0, 100, 10, 2, "Manifold Pressure");
        dir.makeProgramFolder(); // no backdrop there
    }
    // The frame is null when a test never called make(). Destroying a frame only schedules its
    // deletion, so events are pumped here, while the descriptions the gauge was given still exist.
    void TearDown() override
    {
        if (host != nullptr) {
            host->Destroy();
        }
        gui::pumpEvents();
    }

    // The frame owns the gauge. A second call overwrites both pointers, so a test that calls it
    // twice destroys the first frame itself.
    QuorGaugeDigital* make()
    {
        host = new wxFrame(nullptr, wxID_ANY, "digital");
        gauge = new QuorGaugeDigital(host, wxID_ANY, "map", 0, 0, 200, "ignored", 0, &descs.list);
        gauge->ApplyGaugeDesc();
        return gauge;
    }
    wxImage render()
    {
        return gui::renderToImage({200, 100}, [&](wxDC& dc) { gauge->Render(dc); });
    }
    // Samples the middle row of the bar: it is 13 pixels high from y 11, so row 17.
    gui::Rgb bar(const wxImage& image, int x) { return pixel(image, x, gauge->barRect().y + 6); }

    TempDir dir;
    GaugeList descs;
    wxFrame* host = nullptr;
    QuorGaugeDigital* gauge = nullptr;
};

} // namespace

TEST_F(DigitalGaugeTest, LayoutIsFixedByTheSize)
{
    make();
    EXPECT_EQ(gauge->GetSize(), wxSize(200, 100));
    EXPECT_EQ(gauge->titleControl()->GetPosition(), wxPoint(22, 11));
    EXPECT_EQ(gauge->titleControl()->GetSize(), wxSize(158, 13));
    EXPECT_EQ(gauge->barRect(), wxRect(22, 11, 158, 13));
    EXPECT_EQ(gauge->valueControl()->GetPosition(), wxPoint(15, 24));
    EXPECT_EQ(gauge->valueControl()->GetSize(), wxSize(145, 61));
    EXPECT_EQ(gauge->unitsControl()->GetPosition(), wxPoint(160, 74));
    EXPECT_EQ(gauge->unitsControl()->GetSize(), wxSize(20, 12));
    // 50 points, or less where the face's lines would not fit the control.
    EXPECT_LE(gauge->valueFont().GetPointSize(), 50);
    EXPECT_GE(gauge->valueFont().GetPointSize(), 30);
    wxCoord lineHeight = 0;
    gauge->GetTextExtent("8", nullptr, &lineHeight, nullptr, nullptr, &gauge->valueFont());
    EXPECT_LE(lineHeight, 61);
    // The title control has the same rectangle as the bar and would cover it if it were shown.
    EXPECT_FALSE(gauge->titleControl()->IsShown());
    wxRect shape = gauge->GetShape().GetBox();
    EXPECT_EQ(shape, wxRect(0, 0, 202, 99));
    EXPECT_EQ(gauge->unitsControl()->GetLabel(), "RPM");
    EXPECT_EQ(gauge->titleControl()->GetLabel(), "Manifold Pressure");
    // Built showing no value: no number nobody sent.
    EXPECT_EQ(gauge->valueControl()->GetLabel(), "---");

    // Resizing the window from outside must not move the parts: they follow the size given at
    // construction.
    gauge->SetSize(400, 300);
    gui::pumpEvents();
    EXPECT_EQ(gauge->valueControl()->GetPosition(), wxPoint(15, 24));
    EXPECT_EQ(gauge->barRect(), wxRect(22, 11, 158, 13));
}

TEST_F(DigitalGaugeTest, GreyCoverStartsAtTheValue)
{
    descs.list[0]->setTitle(""); // the title is written over the bar
    make();
    // The expected columns fit 23 + 156 * value / 100: 25 gives 23 + 39 = 62. Values off the scale
    // are held at its ends, so 150 ends at 179 like 100, and -20 at 23 like 0.
    const struct
    {
        double value;
        int start;
    } cases[] = {{25, 62}, {100, 179}, {0, 23}, {150, 179}, {-20, 23}};
    for (const auto& c : cases) {
        gauge->SetValue(c.value);
        const wxImage image = render();
        EXPECT_EQ(gauge->greyCoverStart(), c.start) << c.value;
        if (c.start < 179) {
            EXPECT_TRUE(gui::near(bar(image, c.start - 1), GREEN, 4)) << c.value;
            EXPECT_TRUE(gui::near(bar(image, c.start), GREY, 4)) << c.value;
            EXPECT_TRUE(gui::near(bar(image, 179), GREY, 4)) << c.value;
        } else {
            EXPECT_TRUE(gui::near(bar(image, 178), GREEN, 4)) << c.value;
        }
        // Column 22 stays green even at 0, because the cover starts no further left than 23.
        // Column 181 is past the bar, whose last column is 179.
        EXPECT_TRUE(gui::near(bar(image, 22), GREEN, 4)) << c.value;
        EXPECT_TRUE(gui::near(bar(image, 181), {0, 0, 0}, 4)) << c.value;
    }
}

TEST_F(DigitalGaugeTest, ZonesFillTheirShareOfTheBar)
{
    descs.list[0]->addHighWarningZone(20, 40);
    descs.list[0]->setTitle("");
    make();
    // A full-scale value keeps the grey cover off the zone. The bar is 158 wide, so 20 to 40
    // percent runs from 31.6 to 63.2 columns; the column at 63 is shared and is not checked.
    gauge->SetValue(100);
    const wxImage image = render();
    const gui::Rgb orange{255, 128, 0};
    EXPECT_TRUE(gui::near(bar(image, 22 + 30), GREEN, 4));
    EXPECT_TRUE(gui::near(bar(image, 22 + 31), orange, 4));
    EXPECT_TRUE(gui::near(bar(image, 22 + 62), orange, 4));
    EXPECT_TRUE(gui::near(bar(image, 22 + 64), GREEN, 4));
}

TEST_F(DigitalGaugeTest, SameTextChangesNothing)
{
    make();
    gauge->SetValue(10.2);
    EXPECT_EQ(gauge->shownText(), "10");
    // The marker shows whether the control is written to: 10.4 also formats as "10", so the marker
    // must survive, while 11 replaces it.
    gauge->valueControl()->SetLabelText("marker");
    gauge->SetValue(10.4);
    EXPECT_EQ(gauge->valueControl()->GetLabel(), "marker");
    gauge->SetValue(11);
    EXPECT_EQ(gauge->valueControl()->GetLabel(), "11");
    gauge->SetValue(NAN);
    EXPECT_EQ(gauge->shownText(), "11");
}

TEST_F(DigitalGaugeTest, BackdropComesFromTheGraphicsFolder)
{
    make();
    EXPECT_FALSE(gauge->hasBackdrop());
    host->Destroy();
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    make();
    ASSERT_TRUE(gauge->hasBackdrop());
    gauge->SetValue(50);
    const wxImage image = render();
    // The bezel frames the widget; the bar still shows through its window.
    const gui::Rgb edge = pixel(image, 3, 50);
    EXPECT_GT(edge.r + edge.g + edge.b, 3 * 30);
    // At 50 the cover starts near column 101, which leaves 40 green and 170 grey. The wide
    // tolerance allows for the backdrop's tint.
    EXPECT_TRUE(gui::near(bar(image, 40), GREEN, 40));
    EXPECT_TRUE(gui::near(bar(image, 170), GREY, 40));
}

TEST_F(DigitalGaugeTest, WidestValueOfTheScaleFitsItsControl)
{
    struct Case
    {
        double min, max;
        const char* format;
        int size;
    };
    const Case cases[] = {{6, 18, "%.2f", 200},    {0, 8000, "%.0f", 200}, {-100, 150, "%.0f", 180},
                          {0.6, 1.4, "%.3f", 200}, {0, 1100, "%.0f", 180}, {6, 18, "%.2f", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%g..%g %s at %d", c.min, c.max, c.format, c.size));
        GaugeList list;
        list.add("v", c.min, c.max).setFormat(c.format);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "digital");
        auto* g = new QuorGaugeDigital(frame, wxID_ANY, "v", 0, 0, c.size, "", 0, &list.list);
        g->ApplyGaugeDesc();
        for (double v : {c.min, c.max, (c.min + c.max) / 2}) {
            g->SetValue(v);
            wxCoord w = 0;
            wxCoord h = 0;
            g->GetTextExtent(g->shownText(), &w, &h, nullptr, nullptr, &g->valueFont());
            EXPECT_LE(w, g->valueControl()->GetSize().GetWidth()) << g->shownText();
            EXPECT_LE(h, g->valueControl()->GetSize().GetHeight()) << g->shownText();
            EXPECT_EQ(g->valueControl()->GetFont(), g->valueFont());
        }
        // The gauge was given a pointer to this iteration's list, so the frame has to be gone
        // before the list leaves scope.
        frame->Destroy();
        gui::pumpEvents();
    }
}
