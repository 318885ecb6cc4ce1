#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/GraphLayout.h"
#include "widgets/QuorGraphWidgetAgg.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

using gui::pixel;

namespace {

class GraphWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        descs.add("map", 0, 100, 4, 2, "Manifold");
        descs.add("clt", -40, 120, 4, 2, "Coolant");
        host = new wxFrame(nullptr, wxID_ANY, "graph");
        host->SetClientSize(300, 200);
        graph = new QuorGraphWidgetAgg(host, wxID_ANY, 0, 0, 200, 100, 0, &descs.list);
    }
    void TearDown() override
    {
        if (mgr != nullptr) {
            mgr->removeViewer(graph);
        }
        host->Destroy();
        gui::pumpEvents();
    }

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
        EXPECT_GT(green(image, 150, y), 60) << y;
        EXPECT_LT(pixel(image, 150, y).r, 10) << y;
    }
    // Right of the units text, which the bottom line centres on x = 150.
    for (int y : {17, 22, 33, 37, 48, 52, 63, 67, 77, 82}) {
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
    EXPECT_LT(pixel(image, 198, GraphLayout(200, 100, *descs.list[1]).y(50)).r, 10);
}

TEST_F(GraphWidgetTest, ValueTextAndUnits)
{
    hostOn("map", {"clt"});
    graph->SetValue(42);
    EXPECT_EQ(graph->valueText(), "---"); // the input does not know "map"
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
    EXPECT_EQ(graph->history().size(), 3u);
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
    bare->SetValue(3);
    EXPECT_EQ(bare->getViewerValue(), 0);
    const wxImage black = gui::renderToImage({50, 50}, [&](wxDC& dc) { bare->Render(dc); });
    EXPECT_TRUE(gui::near(pixel(black, 25, 20), {0, 0, 0}, 0));
}

TEST_F(GraphWidgetTest, BottomLineTextsStandApart)
{
    // The engine speed graph of the sample screen, and narrower ones.
    QUORGaugeDesc& rpm = descs.add("rpm", 0, 8000, 8, 2, "Engine speed");
    rpm.setUnits("rpm");
    rpm.setScaleFactor(1000);
    hostOn("rpm", {"rpm"});
    for (int width : {400, 240, 200}) {
        graph->SetSize(width, 240);
        graph->ApplyGaugeDesc();
        for (double v : {1348.0, 3756.0}) {
            graph->SetValue(v);
        }
        // Placed as drawn: minimum, maximum 10 pixels after it, value centred,
        // units centred on the last quarter.
        const auto widthOf = [&](const wxString& text) {
            wxCoord w = 0;
            graph->GetTextExtent(text, &w, nullptr, nullptr, nullptr, &graph->footerFont());
            return w;
        };
        const int mw = widthOf(graph->minText());
        const int xw = widthOf(graph->maxText());
        const int vw = widthOf(graph->valueText());
        const int uw = widthOf(QuorWidgetBase::unitsText(rpm));
        const int valueX = width / 2 - vw / 2;
        const int unitsX = width / 4 * 3 - uw / 2;
        EXPECT_LT(mw + 10 + xw, valueX) << width;
        EXPECT_LT(valueX + vw, unitsX) << width;
        EXPECT_LE(unitsX + uw, width) << width;

        // Drawn without units, nothing lies where the units go.
        const wxImage with = render();
        rpm.setUnits("");
        rpm.setScaleFactor(1);
        const wxImage without = render();
        rpm.setUnits("rpm");
        rpm.setScaleFactor(1000);
        const int top = 240 - GraphLayout::MARGIN + 1;
        int unitsInk = 0;
        int shared = 0;
        for (int x = 0; x < width; ++x) {
            bool unitsHere = false;
            bool otherHere = false;
            for (int y = top; y < 240; ++y) {
                unitsHere |= !gui::near(pixel(with, x, y), pixel(without, x, y), 40);
                otherHere |= pixel(without, x, y).r > 100;
            }
            unitsInk += unitsHere ? 1 : 0;
            shared += unitsHere && otherHere ? 1 : 0;
        }
        EXPECT_GT(unitsInk, 10) << width;
        EXPECT_EQ(shared, 0) << width << ": columns with the units on other text";
    }
}
