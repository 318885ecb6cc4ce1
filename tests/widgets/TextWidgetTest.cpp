/*
 * Checks the text gauge, which shows a title, a value and units in a flat box: its proportions,
 * its fit into the host window, and the text made from a value. Widgets start with placeholders
 * and take title, units, range and format from a description once hosted or selected by symbol.
 * SetValue() then clamps the number to the range, formats it and touches the label only when the
 * text differs. The tests share one description list, which some of them change before or after
 * the widget has taken it.
 */
#include "GaugeFixtures.h"

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/QuorTextWidget.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

namespace {

class TextWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        descs.add("clt", 0, 100, 5, 2, "Coolant & Oil").setUnits("degC");
        frame = new wxFrame(nullptr, wxID_ANY, "text");
        frame->SetClientSize(400, 400);
        // A window between frame and widget, so that a test can resize the widget's parent without
        // touching the frame.
        host = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 300));
    }
    void TearDown() override
    {
        frame->Destroy();
        gui::pumpEvents();
    }

    QuorTextWidget* make(int size)
    {
        text = new QuorTextWidget(host, wxID_ANY, 0, 0, size, wxBORDER_NONE, &descs.list);
        return text;
    }
    // The host resized, as a gauge window does, and the widget told.
    void resizeHost(int w, int h)
    {
        host->SetSize(w, h);
        // The event carries the widget's old size, yet the new one must follow the host, so the
        // widget has to ask its parent.
        wxSizeEvent e(text->GetSize(), text->GetId());
        e.SetEventObject(text);
        text->ProcessWindowEvent(e);
    }
    wxString value() const { return text->valueText()->GetLabel(); }

    GaugeList descs;
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    QuorTextWidget* text = nullptr;
};

} // namespace

TEST_F(TextWidgetTest, ThreeTenthsAsHighAsWide)
{
    const struct
    {
        int size;
        int height;
        int points;
    } cases[] = {{100, 29, 9}, {57, 17, 4}, {300, 89, 29}, {5, 1, 1}};
    // The height is cut to whole pixels and an exact tenth lands one lower: 100 gives 29, where
    // integer arithmetic (100 * 3 / 10) would give 30. A size of 5 gives 1, and the font still has
    // 1 point.
    for (const auto& c : cases) {
        EXPECT_EQ(QuorTextWidget::heightOf(c.size), c.height) << c.size;
        make(c.size);
        EXPECT_EQ(text->spacerSize(), wxSize(c.size, c.height)) << c.size;
        EXPECT_EQ(text->GetSize(), wxSize(c.size, c.height + 2)) << c.size;
        for (wxStaticTextEx* t : {text->titleText(), text->valueText(), text->unitsText()}) {
            EXPECT_EQ(t->GetFont().GetPointSize(), c.points) << c.size;
        }
        // make() passes wxBORDER_NONE; the widget is sunken all the same.
        EXPECT_TRUE(text->HasFlag(wxBORDER_SUNKEN));
        EXPECT_EQ(text->getTypeName(), "QuorTextWidget");
        // For size 100 the widget is 100 by 31 and the box (-2, -3, 102, 33): it starts outside
        // the widget, reaches its right edge at 100 and ends at 30, one pixel above the bottom.
        EXPECT_EQ(text->GetShape().GetBox(),
                  wxRect(-2, -3, text->GetSize().GetWidth() + 2, text->GetSize().GetHeight() + 2));
        text->Destroy();
    }
    // The list holds a description, but none is selected yet, so the placeholders show.
    make(100);
    EXPECT_EQ(text->titleText()->GetLabel(), "Water Hole");
    EXPECT_EQ(value(), "---");
    EXPECT_EQ(text->unitsText()->GetLabel(), "GHz");
    EXPECT_EQ(text->valueText()->GetForegroundColour(), wxColour(255, 204, 0));
    EXPECT_EQ(text->titleText()->GetForegroundColour(), *wxWHITE);
    EXPECT_EQ(text->unitsText()->GetForegroundColour(), *wxWHITE);
}

TEST_F(TextWidgetTest, KeepsItsRatioInsideTheHost)
{
    make(100);
    const struct
    {
        int pw, ph;
        wxSize size;
        int points;
    } cases[] = {{300, 300, {294, 87}, 28}, {200, 50, {164, 48}, 15}, {250, 40, {131, 38}, 12},
                 {1, 1, {1, 1}, 1}};
    // The tighter side of the host decides. At 300 by 300 it is the width, 300 - 6 = 294; at 200
    // by 50 the height, 50 - 2 = 48, and the width follows from it. A host of 1 by 1 must not
    // bring the size down to 0.
    for (const auto& c : cases) {
        resizeHost(c.pw, c.ph);
        EXPECT_EQ(text->GetSize(), c.size) << c.pw << "x" << c.ph;
        EXPECT_EQ(text->valueText()->GetFont().GetPointSize(), c.points) << c.pw << "x" << c.ph;
        // The units end 5 pixels short of the right edge, below the title.
        const wxRect units = text->unitsText()->GetRect();
        // GetRight() is the last column inside the rectangle, hence the + 1. At a width of 1 the
        // edge is at -4, so the units lie outside the widget.
        EXPECT_EQ(units.GetRight() + 1, c.size.GetWidth() - 5);
        EXPECT_EQ(units.GetTop(), text->titleText()->GetSize().GetHeight());
        EXPECT_EQ(text->valueText()->GetPosition().x, 0);
    }
}

TEST_F(TextWidgetTest, TitleAndUnitsShowTheirWholeText)
{
    // As a gauge window does: made hidden in a shown window, hosted, then
    // shown, so the texts are placed before their new font takes effect.
    frame->Show();
    descs.list[0]->setUnits("AFR");
    descs.list[0]->setTitle("Engine speed");
    auto mgr = managerWith(new ValueInput({"clt"}));
    for (int size : {100, 160, 300}) {
        text = new QuorTextWidget(frame, wxID_ANY, 10, 10, size, wxBORDER_NONE, &descs.list);
        text->Hide();
        hostWidget(text, *mgr, "clt");
        text->Show();
        gui::pumpEvents();
        for (wxStaticTextEx* label : {text->titleText(), text->unitsText()}) {
            // Measured in the label's own font and without mnemonic marks, which take no room on
            // screen.
            const wxSize need = label->GetTextExtent(label->GetLabelText());
            EXPECT_GE(label->GetSize().GetWidth(), need.GetWidth()) << size << " " << label->GetLabel();
            EXPECT_GE(label->GetSize().GetHeight(), need.GetHeight()) << size << " " << label->GetLabel();
        }
        const wxRect units = text->unitsText()->GetRect();
        EXPECT_LE(units.GetRight(), text->GetClientSize().GetWidth()) << size;
        EXPECT_EQ(units.GetTop(), text->titleText()->GetSize().GetHeight()) << size;
        // The manager outlives the widgets of this loop, so each must be taken off before it is
        // destroyed.
        mgr->removeViewer(text);
        text->Destroy();
    }
}

TEST_F(TextWidgetTest, ShowsTheClampedFormattedValue)
{
    make(200);
    auto mgr = managerWith(new ValueInput({"clt"}));
    hostWidget(text, *mgr, "clt");
    // A single ampersand in a label marks a mnemonic and GetLabelText() strips it, so this holds
    // only if the widget escapes the title.
    EXPECT_EQ(text->titleText()->GetLabelText(), "Coolant & Oil");
    EXPECT_EQ(text->unitsText()->GetLabel(), "degC");
    const struct
    {
        double v;
        const char* shown;
    } cases[] = {{42.4, "42"}, {120, "100"}, {-5, "0"}, {1e300, "100"}, {-INFINITY, "0"}, {99.6, "100"}};
    // 120 and -5 are clamped to the ends of the range 0 to 100, and so are 1e300 and minus
    // infinity. 99.6 is inside it and becomes 100 by rounding.
    for (const auto& c : cases) {
        text->SetValue(c.v);
        EXPECT_EQ(value(), c.shown) << c.v;
    }
    // The widget keeps the number, not the rounded text.
    EXPECT_EQ(text->getViewerValue(), 99.6);
    // The same text leaves the label alone; not a number changes nothing.
    text->valueText()->SetLabel("untouched");
    // 100.2 is clamped to 100, the text that 99.6 left behind. The marker survives because the new
    // text is compared with lastLabel(), not with what the label holds.
    text->SetValue(100.2);
    text->SetValue(std::nan(""));
    EXPECT_EQ(value(), "untouched");
    EXPECT_EQ(text->lastLabel(), "100");
    mgr->removeViewer(text);
}

TEST_F(TextWidgetTest, UnknownChannelShowsDashes)
{
    make(200);
    auto mgr = managerWith(new ValueInput({"rpm"}));
    // The description for clt exists, but the manager's input offers only rpm.
    hostWidget(text, *mgr, "clt");
    EXPECT_EQ(value(), "---");
    // Records come; the input has no reading of the channel.
    for (int i = 0; i < 3; ++i) {
        mgr->updateViewers();
        gui::pumpEvents();
    }
    EXPECT_EQ(value(), "---");
    mgr->removeViewer(text);
}

TEST_F(TextWidgetTest, UnusableFormatsFallBack)
{
    // From the ini: the reader puts its default in place of the format.
    TempDir dir;
    const wxString ini = dir.write("hostile.ini",
                                   "[GaugeConfigurations]\n"
                                   "   cltGauge = clt, \"Coolant\", \"C\", 0, 100, 0, 0, 90, 95, 0, 0, 5, 5, 1, \"%n%s\"\n");
    MTConfigData description;
    N3iniParser parser;
    parser.setMTConfigData(&description);
    LogCapture log;
    parser.parse(ini, true);
    ASSERT_EQ(description.getGauges().size(), 1u);
    text = new QuorTextWidget(host, wxID_ANY, 0, 0, 200, 0, &description.getGauges());
    text->selectGaugeDescBySymbol("clt");
    text->SetValue(12.345);
    EXPECT_EQ(value(), "12.35"); // the reader's "%2.2f" for a range of 100

    // Set in code: the widget takes "%.0f", with one warning.
    descs.list[0]->setFormat("%n%s");
    make(200);
    text->selectGaugeDescBySymbol("clt");
    // Cleared after the selection, so the one warning counted below comes from the SetValue()
    // calls: three values, one warning.
    log.clear();
    for (double v : {12.345, 50.0, 77.7}) {
        text->SetValue(v);
    }
    EXPECT_EQ(value(), "78");
    EXPECT_EQ(log.count("Format not usable, %.0f taken! : %n%s"), 1);
    // A huge value in the widest field allowed is cut, never written past
    // the buffer.
    descs.list[0]->setMax(1e300);
    descs.list[0]->setFormat("%30.30f");
    // Without the higher maximum the value would be clamped to 100 and its text be short. 1e300
    // has 301 digits before the point and 30 after it, 332 characters in all; 63 remain, which
    // make 64 with a terminating null.
    text->SetValue(1e300);
    EXPECT_EQ(value().length(), 63u);
}
