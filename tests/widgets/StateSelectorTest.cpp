/*
 * Checks the state label widget and the dialog that picks the value a gauge shows. The selector
 * hands the index of the chosen row to its listener through SetValueIdx() and hides itself.
 * PickListener stands in for a gauge to record those indices; the last test uses a real gauge,
 * which turns the index into a symbol name. The windows hang below a host frame that TearDown
 * destroys.
 */
#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "widgets/GaugeValueSelector.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorStateWidget.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <gtest/gtest.h>

namespace {

// Records what the selector tells it.
class PickListener : public RTDataViewerBase
{
public:
    void SetValue(double) override {}
    void refresh(RTDataValueMap&) override {}
    void addRequests(RTDataValueMap&) override {}
    // Keeps every call in order, so a pick reported twice would show as two entries.
    void SetValueIdx(int index) override { picks.push_back(index); }

    std::vector<int> picks;
};

class StateSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override { host = new wxFrame(nullptr, wxID_ANY, "host"); }
    void TearDown() override
    {
        host->Destroy();
        gui::pumpEvents();
    }

    wxFrame* host = nullptr;
};

} // namespace

TEST_F(StateSelectorTest, StateWidgetIsAnEmptyWhiteLabelInItsArea)
{
    // Both start states are tried, as the widget must take its visibility from the last argument.
    for (const bool show : {false, true}) {
        auto* state = new QuorStateWidget(host, wxID_ANY, 5, 6, 150, 150 / 3, 0, show);
        EXPECT_EQ(state->GetSize(), wxSize(150, 50));
        EXPECT_EQ(state->GetPosition(), wxPoint(5, 6));
        EXPECT_EQ(state->IsShown(), show);
        EXPECT_EQ(state->GetName(), "QuorStateWidget");
        EXPECT_EQ(state->hostWindow(), host);
        EXPECT_EQ(state->label()->GetLabel(), "");
        EXPECT_EQ(state->label()->GetForegroundColour(), wxColour(255, 255, 255));
        EXPECT_EQ(state->label()->GetPosition(), wxPoint(10, 10));
        EXPECT_EQ(state->label()->GetSize(), wxSize(100, 20));
        state->SetBackgroundColour(wxColour(10, 20, 30));
        const wxImage image = gui::renderToImage(state->GetSize(), [&](wxDC& dc) { state->Render(dc); });
        // The label covers x 10 to 109 and y 10 to 29, so this pixel lies outside it and shows the
        // plain background.
        EXPECT_TRUE(gui::near(gui::pixel(image, 140, 40), {10, 20, 30}, 0));
        state->Destroy();
    }
}

TEST_F(StateSelectorTest, SelectorIsCentredBelowTheDisplayAndHidden)
{
    GaugeValueSelector selector(host, wxID_ANY);
    const wxSize display = wxGetDisplaySize();
    EXPECT_EQ(selector.GetTitle(), "Gauge Value Selector");
    EXPECT_FALSE(selector.IsShown());
    // 25 is half of the 50 pixels by which the client area is smaller than the display.
    EXPECT_EQ(selector.GetPosition(), wxPoint(25, 25));
    // Fitted to its sizer, which holds the list at the display less 50 each
    // way (less the borders and the button row).
    EXPECT_EQ(selector.listBox()->GetSize(), wxSize(display.GetWidth() - 60, display.GetHeight() - 90));
    // On a display of 1280 by 1024 the client area is 1230 by 974 and the list 1220 by 934.
    EXPECT_EQ(selector.GetClientSize(), wxSize(display.GetWidth() - 50, display.GetHeight() - 50));
    EXPECT_EQ(selector.listBox()->GetName(), "ID_LISTBOX1");
    EXPECT_EQ(selector.okButton()->GetName(), "ID_BUTTON1");
    EXPECT_EQ(selector.cancelButton()->GetName(), "ID_BUTTON2");
    EXPECT_EQ(selector.okButton()->GetLabel(), "OK");
    EXPECT_EQ(selector.cancelButton()->GetLabel(), "Cancel");
    EXPECT_FALSE(selector.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(selector.HasFlag(wxSTAY_ON_TOP));
    selector.Destroy();
}

TEST_F(StateSelectorTest, OkAndARowPickTellTheListenerCancelOnlyHides)
{
    auto* selector = new GaugeValueSelector(host, wxID_ANY);
    // The vector is a temporary that lives to the end of this statement, long enough for the
    // strings to be copied out of it.
    selector->listBox()->Append(wxArrayString(3, std::vector<wxString>{"rpm", "map", "tps"}.data()));
    PickListener listener;

    // No listener yet: OK only hides.
    selector->Show();
    gui::click(selector->okButton());
    EXPECT_FALSE(selector->IsShown());

    selector->setListener(&listener);
    const struct
    {
        const char* step;
        int row; // selected before, -1 for none
        std::vector<int> picks;
    } cases[] = {
        {"ok", -1, {}}, // no row: nothing to tell
        {"ok", 1, {1}},
        {"cancel", 2, {}},
        {"list", 2, {2}},
    };
    for (const auto& c : cases) {
        // The listener and the selector serve all cases: old picks must go, and the selector must
        // be shown again because each step hides it.
        listener.picks.clear();
        selector->Show();
        // -1 is wxNOT_FOUND and clears the selection left by the case before.
        selector->listBox()->SetSelection(c.row);
        if (std::string(c.step) == "list") {
            // SetSelection() sends no event, so the pick by hand has to be imitated with one that
            // carries the row.
            wxCommandEvent e(wxEVT_LISTBOX, selector->listBox()->GetId());
            e.SetEventObject(selector->listBox());
            e.SetInt(c.row);
            selector->listBox()->ProcessWindowEvent(e);
        } else {
            gui::click(std::string(c.step) == "ok" ? selector->okButton() : selector->cancelButton());
        }
        EXPECT_EQ(listener.picks, c.picks) << c.step << " " << c.row;
        EXPECT_FALSE(selector->IsShown()) << c.step;
    }
}

TEST_F(StateSelectorTest, EveryValueWidgetListensToItsOwnSelector)
{
    GaugeList descs;
    descs.add("rpm", 0, 8000);
    descs.add("map", 0, 250, 5, 2, "Manifold");
    auto* gauge = new QuorGaugeAgg(host, wxID_ANY, 0, 0, 200, 200, 0, &descs.list, 0);
    GaugeValueSelector* selector = gauge->getValueSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetParent(), gauge);
    EXPECT_EQ(selector->getListener(), static_cast<RTDataViewerBase*>(gauge));
    EXPECT_FALSE(selector->IsShown());

    auto mgr = managerWith(new ValueInput({"rpm", "map"}));
    hostWidget(gauge, *mgr, "rpm");
    selector->listBox()->Append("map");
    selector->listBox()->Append("rpm");
    // The list box names are in the reverse order of the descriptions on purpose. Row 1 reads
    // "rpm" here, but the gauge uses only the index, and index 1 among its entries is "map".
    selector->listBox()->SetSelection(1);
    gui::click(selector->okButton());
    EXPECT_EQ(gauge->getSymbolName(), "map"); // the second enabled entry
    // The gauge lives until TearDown, longer than the manager, so it must leave the manager first.
    mgr->removeViewer(gauge);
}
