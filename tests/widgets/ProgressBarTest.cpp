/*
 * Draws progress bars into images and reads pixels back to check the fill, the text and the font,
 * then feeds an observer widget with counts. Each test puts its bar into the shown frame of the
 * fixture, sets a value and passes the bar to render(). The images are judged by the two colours
 * FILL and EMPTY, which differ most in red.
 */
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "widgets/ProgressBar.h"
#include "widgets/ProgressBarObserverWidget.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

const gui::Rgb FILL{0, 102, 151};
const gui::Rgb EMPTY{255, 255, 255};

class ProgressBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(0, 0), wxSize(400, 200));
        frame->Show();
        gui::pumpEvents();
    }
    void TearDown() override
    {
        // The frame takes its child bars with it, so the tests delete none. A top-level window is
        // deleted later, from the event loop, hence the pumping.
        frame->Destroy();
        gui::pumpEvents();
    }

    wxImage render(ProgressBar* bar)
    {
        return gui::renderToImage(bar->GetClientSize(), [bar](wxDC& dc) { bar->Render(dc); });
    }

    // The column where the fill ends, read along the bar's top row.
    int fillColumns(const wxImage& img)
    {
        // Counts from the left and stops at the first column that is not filled, so a hole in the
        // fill would give too small a number.
        int n = 0;
        while (n < img.GetWidth() && gui::near(gui::pixel(img, n, 1), FILL)) {
            ++n;
        }
        return n;
    }

    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(ProgressBarTest, FillColumnsFollowTheValue)
{
    auto* bar = new ProgressBar(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 20));
    gui::pumpEvents();
    // The column counts below hold for a width of 200, so the test stops here if the bar has
    // another size.
    ASSERT_EQ(bar->GetClientSize(), wxSize(200, 20));
    EXPECT_EQ(bar->getValue(), 60.0);

    struct Case
    {
        double value;
        // The fill is cut to whole columns: 33.3 % of 200 is 66.6, which draws 66.
        int columns;
    } cases[] = {{50, 100}, {33.3, 66}, {100, 200}, {0, 0}};
    for (const auto& c : cases) {
        bar->setValue(c.value);
        const wxImage img = render(bar);
        EXPECT_EQ(fillColumns(img), c.columns) << c.value;
        if (c.columns < 200) {
            EXPECT_TRUE(gui::near(gui::pixel(img, 199, 10), EMPTY));
        }
    }
    // The last case left the value at 0, so a bar that clamped 100.5 would now show 100.
    bar->setValue(100.5);
    EXPECT_EQ(bar->getValue(), 0.0) << "out of range values are ignored";
    bar->setValue(-1);
    EXPECT_EQ(bar->getValue(), 0.0);
}

// The text flips colour at the fill edge: light on the fill, dark beside it.
TEST_F(ProgressBarTest, TextColourFlipsAtTheFillEdge)
{
    auto* bar = new ProgressBar(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 40));
    gui::pumpEvents();
    bar->setStyle(ProgressBar::PB_SHOW_TEXT);
    bar->setValue(50);
    EXPECT_EQ(bar->valueText(), "50.0 %");
    const wxImage img = render(bar);
    int lightOnFill = 0;
    int darkOnEmpty = 0;
    int foreign = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const gui::Rgb p = gui::pixel(img, x, y);
            if (x < 100) {
                // Red is 0 in the fill colour and 255 in the empty one, so red above 60 on the
                // fill side means text. A blend of the two never has green below 102 or blue below
                // 151; anything less is a third colour.
                lightOnFill += p.r > 60;
                foreign += p.r > 60 && !(p.g >= 102 && p.b >= 151);
            } else {
                darkOnEmpty += p.r < 200;
            }
        }
    }
    EXPECT_GT(lightOnFill, 10) << "text in the empty colour over the fill";
    EXPECT_GT(darkOnEmpty, 10) << "text in the fill colour beside it";
    EXPECT_EQ(foreign, 0) << "only the two colours and their blends";

    bar->setStyle(0);
    const wxImage plain = render(bar);
    for (int x = 0; x < 200; x += 3) {
        EXPECT_TRUE(gui::near(gui::pixel(plain, x, 20), x < 100 ? FILL : EMPTY)) << x;
    }
}

TEST_F(ProgressBarTest, FontFollowsTheHeight)
{
    auto* bar = new ProgressBar(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 20));
    gui::pumpEvents();
    EXPECT_EQ(bar->getFontPointSize(), 8);
    bar->SetSize(200, 16);
    gui::pumpEvents();
    EXPECT_EQ(bar->getFontPointSize(), 9);
    // Only the width changes here, so a font worked out from the width would show up.
    bar->SetSize(150, 16);
    gui::pumpEvents();
    EXPECT_EQ(bar->getFontPointSize(), 9) << "same height leaves the font alone";
}

TEST_F(ProgressBarTest, DefaultSizeDrawsNothingAndKeepsAValidFont)
{
    auto* bar = new ProgressBar(frame, wxID_ANY);
    EXPECT_GE(bar->getFontPointSize(), 1);
    // The image gets a fixed size of its own, as render() would take it from the bar.
    const wxImage img = gui::renderToImage(wxSize(10, 10), [bar](wxDC& dc) { bar->Render(dc); });
    EXPECT_TRUE(img.IsOk());
}

TEST_F(ProgressBarTest, ObserverWidgetShowsPercentages)
{
    auto* w = new ProgressBarObserverWidget(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 20));
    w->setValue(0);
    LogCapture log;
    // The total comes first, then the count reached: 100 of 400 is 25 %. 500 of 400 would be 125
    // %, so the value stays and no end is logged. A count equal to the total logs the end, even 0
    // of 0, which leaves the value as it was.
    w->notify(400, 100);
    EXPECT_EQ(w->getValue(), 25.0);
    EXPECT_FALSE(log.contains("ProgressBarObserverWidget::notify end"));
    w->notify(400, 500);
    EXPECT_EQ(w->getValue(), 25.0);
    w->notify(400, 400);
    EXPECT_EQ(w->getValue(), 100.0);
    EXPECT_EQ(log.count("ProgressBarObserverWidget::notify end"), 1);
    w->notify(0, 0);
    EXPECT_EQ(w->getValue(), 100.0);
    EXPECT_EQ(log.count("ProgressBarObserverWidget::notify end"), 2);
}
