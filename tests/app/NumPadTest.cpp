/*
 * Drives the number pad the way a user does: key buttons are clicked by label, then the text
 * field, the parsed number, the labels and the button sizes are checked. The fixture owns at most
 * one pad at a time, created by make() with the flags under test, and press() works on that pad,
 * so make() has to come first. TearDown destroys whatever pad is left and lets the event loop
 * finish the deletion.
 */
#include "app/QuorNumPad.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class NumPadTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (pad != nullptr) {
            pad->Destroy();
        }
        gui::pumpEvents();
    }
    QuorNumPad* make(int flags)
    {
        pad = new QuorNumPad(nullptr, flags, wxID_ANY, "Enter value");
        return pad;
    }
    // The ASSERT leaves only this helper when no button has that label; the calling test records
    // the failure and carries on.
    void press(const wxString& key)
    {
        wxButton* b = pad->button(key);
        ASSERT_NE(b, nullptr) << key;
        gui::click(b);
    }

    QuorNumPad* pad = nullptr;
};

} // namespace

TEST_F(NumPadTest, KeysEditTheWholeText)
{
    const struct
    {
        // Text and number are checked separately because the field may hold text that is no
        // number: "-" and "-." read as 0, while "3.25e2x" reads as 3.25 * 10^2 = 325 with the
        // trailing x ignored. A second "." leaves "1.5" as it is.
        const char* start;
        std::vector<const char*> keys;
        const char* text;
        double value;
    } cases[] = {
        {"", {"+/-"}, "-", 0},
        {"", {"+/-", "+/-"}, "", 0},
        {"5", {"+/-"}, "-5", -5},
        {"5", {"+/-", "+/-"}, "5", 5},
        {"-", {"."}, "-.", 0},
        {"-.5", {}, "-.5", -0.5},
        {"1.5", {"."}, "1.5", 1.5},
        {"", {"<-"}, "", 0},
        {"12.", {"<-"}, "12", 12},
        {"", {"0", "0", "7"}, "007", 7},
        {"abc", {"1"}, "abc1", 0},
        {"3.25e2x", {}, "3.25e2x", 325},
        {"987", {"Clr"}, "", 0},
        {"4", {"5", "6", "7", "8", "9", "1", "2", "3", ".", "0"}, "456789123.0", 456789123.0},
    };
    make(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // ChangeValue raises no wxEVT_TEXT, so only the key presses act as input.
        pad->valueField()->ChangeValue(c.start);
        for (const char* key : c.keys) {
            press(key);
        }
        EXPECT_EQ(pad->getStringValue(), c.text);
        EXPECT_DOUBLE_EQ(pad->getValue(), c.value);
    }
}

TEST_F(NumPadTest, EveryKeyChangeRaisesTheFieldsTextEvent)
{
    make(0);
    int changes = 0;
    pad->valueField()->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    press("7");
    press("Clr");
    EXPECT_EQ(changes, 2);
}

TEST_F(NumPadTest, LabelsFollowTheFlags)
{
    const struct
    {
        int flags;
        bool title;
        bool valueLabel;
    } cases[] = {{0, false, false}, {QuorNumPad::SHOW_TITLE, true, false},
                 {QuorNumPad::SHOW_VALUE_LABEL, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        make(c.flags);
        EXPECT_EQ(gui::findByLabel(pad, "NumPad") != nullptr, c.title);
        EXPECT_EQ(gui::findByLabel(pad, "Value:") != nullptr, c.valueLabel);
        pad->SetTitle("Boost");
        pad->setValueLabel("kPa:");
        EXPECT_EQ(gui::findByLabel(pad, "Boost") != nullptr, c.title);
        EXPECT_EQ(gui::findByLabel(pad, "kPa:") != nullptr, c.valueLabel);
        EXPECT_EQ(pad->GetTitle(), "Enter value") << "the caption stays";
        pad->Destroy();
        // Cleared so that TearDown does not destroy the same pad again.
        pad = nullptr;
    }
}

TEST_F(NumPadTest, SetValueFormatsAndSelectsAll)
{
    make(3);
    pad->setValue(2.5, "%.2f");
    EXPECT_EQ(pad->getStringValue(), "2.50");
    long from = 0, to = 0;
    pad->valueField()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "2.50" has four characters, so a selection from 0 to 4 covers the whole text.
    EXPECT_EQ(to, 4);
    pad->setValue("17");
    EXPECT_DOUBLE_EQ(pad->getValue(), 17);
    EXPECT_EQ(pad->button("7")->GetSize(), wxSize(70, 60));
    EXPECT_EQ(pad->button("Clr")->GetSize(), wxSize(70, 30));
}
