/*
 * Feeds values to the history graph through SetValue and checks both the numbers it derives and
 * the pixels of an off-screen rendering. The fixture owns the descriptions the graph points at, so
 * a test may alter one and call ApplyGaugeDesc to have it taken up. A test calls hostOn before it
 * checks the value text, which reads "---" unless the manager's input knows the symbol. Axes and
 * grid show in green with almost no red, so the red channel alone picks out the curve and the
 * texts.
 */
#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/GraphLayout.h"
#include "widgets/QuorGraphWidgetAgg.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using gui::pixel;

namespace {

class GraphWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These take indexes 0 and 1, so the first description a test adds gets index 2; the table
        // of the bottom line test relies on that.
        descs.add("map", 0, 100, 4, 2, "Manifold");
        descs.add("clt", -40, 120, 4, 2, "Coolant");
        host = new wxFrame(nullptr, wxID_ANY, "graph");
        host->SetClientSize(300, 200);
        graph = new QuorGraphWidgetAgg(host, wxID_ANY, 0, 0, 200, 100, 0, &descs.list);
    }
    void TearDown() override
    {
        // The graph leaves the manager before its window goes, so the manager never lists a
        // deleted viewer. Destroy only schedules the frame's deletion; pumping the events carries
        // it out.
        if (mgr != nullptr) {
            mgr->removeViewer(graph);
        }
        host->Destroy();
        gui::pumpEvents();
    }

    // Gives the graph a new manager whose input knows just the symbols in known. Before a second
    // call in one test the graph must be removed from the old manager, because the assignment to
    // mgr destroys that one.
    void hostOn(const wxString& symbol, std::set<wxString> known = {"map", "clt"})
    {
        mgr = managerWith(new ValueInput(std::move(known)));
        hostWidget(graph, *mgr, symbol);
    }
    wxImage render()
    {
        return gui::renderToImage(graph->GetSize(), [&](wxDC& dc) { graph->Render(dc); });
    }
    // Green of the column at x, row y.
    static int green(const wxImage& image, int x, int y) { return pixel(image, x, y).g; }

    GaugeList descs;
    wxFrame* host = nullptr;
    QuorGraphWidgetAgg* graph = nullptr;
    std::unique_ptr<RTDataMgrFacade> mgr;
};

} // namespace

TEST_F(GraphWidgetTest, AxesAndGridRowsOfA200By100Widget)
{
    hostOn("map");
    EXPECT_EQ(graph->GetSize(), wxSize(200, 100));
    EXPECT_EQ(graph->getTypeName(), "QuorGraphWidgetAgg");
    EXPECT_EQ(graph->titleText(), "Manifold");
    const wxImage image = render();
    // Lines of width 1 on y = 20 and y = 80 cover the rows either side by
    // half; the grid's half-width lines lie inside rows 35, 50 and 65.
    for (int y : {19, 20, 35, 50, 65, 79, 80}) {
        // The 60 rows between the axes hold 4 major divisions of 15 rows each, hence 35, 50 and
        // 65. Half covered rows are dim, so 60 is enough to count as lit.
        EXPECT_GT(green(image, 150, y), 60) << y;
        EXPECT_LT(pixel(image, 150, y).r, 10) << y;
    }
    // Right of the units text, which the bottom line centres on x = 150.
    for (int y : {17, 22, 33, 37, 48, 52, 63, 67, 77, 82}) {
        // Each of these rows lies two away from a lit one, so a line drawn too thick or blurred
        // would show up here.
        EXPECT_LT(green(image, 190, y), 10) << y;
    }
    EXPECT_EQ(graph->GetShape().GetBox(), wxRect(-2, -3, 202, 102));
}

TEST_F(GraphWidgetTest, KeepsTheLast100ValuesNewestAtTheRight)
{
    hostOn("map");
    for (int i = 0; i < 101; ++i) {
        graph->SetValue(i == 0 ? 10 : 90);
    }
    ASSERT_EQ(graph->history().size(), 100u);
    EXPECT_EQ(graph->history().front(), 90); // the 10 went first
    // On 200 pixels for 100 values each step is 2 wide: 99 * 2 = 198. The scale 0 to 100 spans
    // rows 80 up to 20, so 90 lies at 80 - 0.9 * 60 = 26.
    const GraphLayout layout(200, 100, *descs.list[0]);
    EXPECT_EQ(layout.x(99, 100), 198);
    EXPECT_EQ(layout.x(0, 100), 0);
    EXPECT_EQ(layout.y(90), 26);
    const wxImage image = render();
    // The curve runs along y = 26 from x = 0 to x = 198.
    for (int x : {50, 100, 196}) {
        EXPECT_GT(pixel(image, x, 26).r, 100) << x;
        EXPECT_LT(pixel(image, x, 29).r, 10) << x;
    }
    EXPECT_LT(pixel(image, 199, 26).r, 100);
}

TEST_F(GraphWidgetTest, MinimumAndMaximumOfTheHistory)
{
    hostOn("clt");
    // Limits are taken from the clamped values: on the scale -40 to 120, 130 is stored as 120 and
    // -90 as -40. The first row also pins a maximum of 0 for values that are all negative, while
    // the last shows that the minimum does not start from 0. Texts are rounded, 70.4 to "70".
    const struct
    {
        std::vector<double> values;
        double min, max;
        const char* minText;
        const char* maxText;
    } cases[] = {
        {{-5, -3}, -5, 0, "min = -5", "max = 0"},
        {{130, 120}, 120, 120, "min = 120", "max = 120"}, // clamped to the maximum
        {{-90, 70.4}, -40, 70.4, "min = -40", "max = 70"},
        {{50}, 50, 50, "min = 50", "max = 50"},
    };
    for (const auto& c : cases) {
        // Going to index 0 and back makes each selection a real change, so neither the previous
        // row's values nor this 0 can reach the limits checked below.
        graph->selectGaugeDescByIndex(0); // a change of description empties the history
        graph->SetValue(0);
        graph->selectGaugeDescByIndex(1);
        for (double v : c.values) {
            graph->SetValue(v);
        }
        EXPECT_EQ(graph->history().size(), c.values.size());
        EXPECT_EQ(graph->historyMin(), c.min);
        EXPECT_EQ(graph->historyMax(), c.max);
        EXPECT_EQ(graph->minText(), c.minText);
        EXPECT_EQ(graph->maxText(), c.maxText);
    }
    // A single value draws no curve.
    const wxImage image = render();
    // The lone 50 would sit at the newest column, 198, about row 46: 90 / 160 of the 60 rows above
    // row 80.
    EXPECT_LT(pixel(image, 198, GraphLayout(200, 100, *descs.list[1]).y(50)).r, 10);
}

TEST_F(GraphWidgetTest, ValueTextAndUnits)
{
    hostOn("map", {"clt"});
    graph->SetValue(42);
    EXPECT_EQ(graph->valueText(), "---"); // the input does not know "map"
    // Must precede hostOn, which replaces the manager. The 42 is not set again: the graph kept it
    // while its text read "---".
    mgr->removeViewer(graph);
    hostOn("map");
    EXPECT_EQ(graph->valueText(), "42");

    descs.list[0]->setScaleFactor(1000);
    EXPECT_EQ(QuorWidgetBase::unitsText(*descs.list[0]), "RPM x 1000");
}

TEST_F(GraphWidgetTest, VoidScalesDrawAStillFace)
{
    hostOn("map");
    for (double v : {10.0, 90.0, std::nan(""), 50.0}) {
        graph->SetValue(v);
    }
    // Four values went in; the NaN was dropped, not stored as a number.
    EXPECT_EQ(graph->history().size(), 3u);
    // The minimum is 0 as well, so there is no span to place values on and no division count to
    // space grid lines by.
    descs.list[0]->setMax(0); // min = max
    descs.list[0]->setMajorDivisions(0);
    graph->ApplyGaugeDesc();
    const wxImage image = render();
    for (int y = 22; y < 78; ++y) {
        EXPECT_LT(pixel(image, 150, y).r, 10) << y; // no trace
    }
    EXPECT_GT(green(image, 150, 20), 60); // the axes stay

    // No description at all: black.
    auto* bare = new QuorGraphWidgetAgg(host, wxID_ANY, 0, 0, 50, 50, 0, &descs.list);
    // No description was selected for this graph, so it has no scale to clamp to and the 3 reads
    // back as 0.
    bare->SetValue(3);
    EXPECT_EQ(bare->getViewerValue(), 0);
    const wxImage black = gui::renderToImage({50, 50}, [&](wxDC& dc) { bare->Render(dc); });
    EXPECT_TRUE(gui::near(pixel(black, 25, 20), {0, 0, 0}, 0));
}

TEST_F(GraphWidgetTest, BottomLineTextsStandApartAndStayReadable)
{
    // The engine speed and lambda graphs of the sample screens, a wider and
    // a narrower one: what does not fit in a readable face is given up, the
    // minimum first, the value never.
    QUORGaugeDesc& rpm = descs.add("rpm", 0, 8000, 8, 2, "Engine speed");
    rpm.setUnits("rpm");
    rpm.setScaleFactor(1000);
    QUORGaugeDesc& lambda = descs.add("lambda", 0.6, 1.4, 8, 2, "Lambda");
    lambda.setUnits("lambda");
    lambda.setFormat("%.3f");
    const struct
    {
        QUORGaugeDesc* gd;
        int index;
        int width, height;
        std::vector<double> values;
        bool min, max, units;
    } cases[] = {
        {&rpm, 2, 400, 240, {1348, 3756}, true, true, true},
        {&rpm, 2, 240, 240, {1348, 3756}, false, true, true},
        {&rpm, 2, 200, 200, {1348, 3756}, false, true, true},
        {&lambda, 3, 200, 200, {0.912, 1.05}, false, true, true},
        {&rpm, 2, 120, 120, {1348, 3756}, false, false, false},
    };
    // The input knows both symbols, so one manager serves every row and the value text measured
    // below is a number, not "---".
    hostOn("rpm", {"rpm", "lambda"});
    for (const auto& c : cases) {
        const wxString what = wxString::Format("%s %dx%d", c.gd->getName(), c.width, c.height);
        graph->selectGaugeDescByIndex(c.index);
        graph->SetSize(c.width, c.height);
        graph->ApplyGaugeDesc();
        for (double v : c.values) {
            graph->SetValue(v);
        }
        EXPECT_EQ(graph->footerShowsMin(), c.min) << what;
        EXPECT_EQ(graph->footerShowsMax(), c.max) << what;
        EXPECT_EQ(graph->footerShowsUnits(), c.units) << what;
        // Placed as drawn: minimum, maximum 10 pixels after it, value centred,
        // units centred on the last quarter.
        const auto extentOf = [&](const wxString& text) {
            wxCoord w = 0;
            wxCoord h = 0;
            graph->GetTextExtent(text, &w, &h, nullptr, nullptr, &graph->footerFont());
            return wxSize(w, h);
        };
        const int lineHeight = extentOf(graph->valueText()).GetHeight();
        EXPECT_GE(lineHeight, QuorGraphWidgetAgg::MIN_FOOTER_HEIGHT) << what;
        EXPECT_LE(lineHeight, GraphLayout::MARGIN) << what;
        // A text that was given up counts as width 0, so with the minimum gone the maximum is
        // taken to end at 10 + xw.
        const int mw = c.min ? extentOf(graph->minText()).GetWidth() : 0;
        const int xw = c.max ? extentOf(graph->maxText()).GetWidth() : 0;
        const int vw = extentOf(graph->valueText()).GetWidth();
        const int uw = extentOf(QuorWidgetBase::unitsText(*c.gd)).GetWidth();
        const int valueX = c.width / 2 - vw / 2;
        // Whole-number division comes first: a width of 240 gives 60 * 3 = 180 as the centre of
        // the units.
        const int unitsX = c.width / 4 * 3 - uw / 2;
        if (c.min || c.max) {
            EXPECT_LT(mw + 10 + xw, valueX) << what;
        }
        if (c.units) {
            EXPECT_LT(valueX + vw, unitsX) << what;
            EXPECT_LE(unitsX + uw, c.width) << what;
        }

        // Drawn without units, nothing lies where the units go; the
        // footer's ink spans at least 8 rows (its shrunken face had 4 to 6).
        const wxImage with = render();
        const wxString units = c.gd->getUnits();
        const int scale = c.gd->getScaleFactor();
        // An empty unit with factor 1 leaves no units text, so the two pictures differ only where
        // the units are drawn. Both settings are put back because later rows use the same
        // description.
        c.gd->setUnits("");
        c.gd->setScaleFactor(1);
        const wxImage without = render();
        c.gd->setUnits(units);
        c.gd->setScaleFactor(scale);
        // Starts one row past the bottom axis position, which skips the lower half of that line.
        const int top = c.height - GraphLayout::MARGIN + 1;
        int unitsInk = 0;
        int shared = 0;
        // Starting values that no row can have: without any ink the span comes out as -1 - height
        // + 1, which is negative and fails the check for 8 rows.
        int firstRow = c.height;
        int lastRow = -1;
        for (int x = 0; x < c.width; ++x) {
            bool unitsHere = false;
            bool otherHere = false;
            for (int y = top; y < c.height; ++y) {
                unitsHere |= !gui::near(pixel(with, x, y), pixel(without, x, y), 40);
                // Read from the picture without units, so a column counted in shared means the
                // units were painted over the value or a limit.
                otherHere |= pixel(without, x, y).r > 100;
                if (pixel(with, x, y).r > 100) {
                    firstRow = std::min(firstRow, y);
                    lastRow = std::max(lastRow, y);
                }
            }
            unitsInk += unitsHere ? 1 : 0;
            shared += unitsHere && otherHere ? 1 : 0;
        }
        EXPECT_GE(lastRow - firstRow + 1, 8) << what << ": rows of footer ink";
        EXPECT_EQ(unitsInk > 10, c.units) << what;
        EXPECT_EQ(shared, 0) << what << ": columns with the units on other text";
    }
}
