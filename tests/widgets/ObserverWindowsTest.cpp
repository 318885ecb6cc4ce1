/*
 * Exercises the two observers that show messages in windows: one appends lines to a text control,
 * the other drives a progress dialog. Cancel travels the other way: a press is remembered by the
 * dialog, and the next notify or update passes it to the added observers as update(0). A dialog
 * exists from init until destroyDialog.
 */
#include "support/GuiTest.h"
#include "widgets/DebugTabObserver.h"
#include "widgets/ProgressBarObserver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

// Keeps each number passed to update, so a test sees both that a cancel arrived and how often.
struct CancelRecorder : ObserverBase
{
    std::vector<int> updates;
    void update(int n) override { updates.push_back(n); }
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}
};

// Searches depth first and returns the first match, or null; root itself is not tested.
wxWindow* findChild(wxWindow* root, const std::function<bool(wxWindow*)>& pred)
{
    for (wxWindow* child : root->GetChildren()) {
        if (pred(child)) {
            return child;
        }
        if (wxWindow* w = findChild(child, pred)) {
            return w;
        }
    }
    return nullptr;
}

bool hasText(wxWindow* dialog, const wxString& text)
{
    return findChild(dialog, [&](wxWindow* w) {
               auto* label = dynamic_cast<wxStaticText*>(w);
               return label && label->GetLabel() == text;
           }) != nullptr;
}

// Sends the button's event directly and handles it before returning. A failed ASSERT_NE leaves
// only this helper, not the calling test.
void pressCancel(wxProgressDialog* dialog)
{
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(press);
}

} // namespace

TEST(DebugTabObserver, AppendsLines)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "debug");
    auto* text = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE);
    DebugTabObserver o(text);
    // An empty message adds nothing, not even a line break.
    o.message("");
    EXPECT_EQ(text->GetValue(), "");
    o.message("abc");
    EXPECT_EQ(text->GetValue(), "abc\n");
    DebugTabObserver none(nullptr);
    none.message("ignored");
    frame->Destroy();
}

TEST(ProgressBarObserver, CountedDialogShowsStepsAndPassesCancelOn)
{
    ProgressBarObserver o;
    CancelRecorder a;
    CancelRecorder b;
    o.addObserver(&a);
    o.addObserver(&b);
    o.notify(1, 1); // no dialog yet: nothing happens
    o.init("ECU (N3) flash Verify Progress", "Page index:", 20);
    wxProgressDialog* d = o.getDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetRange(), 20);
    o.notify(5, 5);
    gui::pumpEvents();
    EXPECT_EQ(d->GetValue(), 5);
    EXPECT_TRUE(hasText(d, "Page index: 5"));
    o.notify(31, 31); // above the maximum: clamped, no assertion
    // A second init with a dialog still up must leave a usable one. From here the dialog is
    // fetched anew, since d may point at the earlier one.
    o.init("again", "Page index:", 20);
    EXPECT_NE(o.getDialog(), nullptr);
    o.notify(3, 3);
    pressCancel(o.getDialog());
    o.notify(4, 4);
    EXPECT_EQ(a.updates, std::vector<int>{0});
    EXPECT_EQ(b.updates, std::vector<int>{0});
    o.destroyDialog();
    EXPECT_EQ(o.getDialog(), nullptr);
    // Repeating the call with no dialog left must do nothing.
    o.destroyDialog();
}

TEST(ProgressBarObserver, PulseDialogPassesCancelOnEveryLaterUpdate)
{
    ProgressBarObserver o;
    CancelRecorder a;
    o.addObserver(&a);
    o.init("Save MMC log", "saving block ");
    ASSERT_NE(o.getDialog(), nullptr);
    // init without a maximum gives a range of 1000, and update shows its number in the text.
    EXPECT_EQ(o.getDialog()->GetRange(), 1000);
    o.update(7);
    gui::pumpEvents();
    EXPECT_TRUE(hasText(o.getDialog(), "saving block 7"));
    EXPECT_TRUE(a.updates.empty());
    pressCancel(o.getDialog());
    o.update(8);
    o.update(9);
    // Two updates after the press give two zeros: the press itself sends nothing, and the cancel
    // is not used up by the first.
    EXPECT_EQ(a.updates, (std::vector<int>{0, 0}));
    o.destroyDialog();
}

TEST(ProgressBarObserver, OperationsThatCannotStopShowNoCancelButton)
{
    ProgressBarObserver o;
    o.setCancellable(false);
    o.init("Upload", "Page index:", 10);
    ASSERT_NE(o.getDialog(), nullptr);
    wxWindow* cancel = o.getDialog()->FindWindow(wxID_CANCEL);
    // Either form will do: no such child at all, or one that is hidden.
    EXPECT_TRUE(cancel == nullptr || !cancel->IsShown());
    o.destroyDialog();
}
