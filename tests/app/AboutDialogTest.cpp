/*
 * Checks the about box in two ways: built without arguments it shows itself modally, so a queued
 * answer has to inspect it; built from a wxAboutDialogInfo it is only constructed, and the test
 * looks through its children directly. Both ways rest on a recursive search by window type and on
 * lookups by label. Boxes made from a record live on the heap and are destroyed by the test that
 * made them.
 */
#include "app/QuorAboutDialog.h"
#include "support/GuiTest.h"

#include <wx/collpane.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every window below root of type T, in creation order.
template <class T>
std::vector<T*> all(wxWindow* root)
{
    std::vector<T*> found;
    // A std::function rather than auto, because the lambda has to call itself by name. A window is
    // tested before its children, so parents come ahead of what they contain, and root itself can
    // be in the result.
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (auto* t = dynamic_cast<T*>(w)) {
            found.push_back(t);
        }
        for (wxWindow* child : w->GetChildren()) {
            walk(child);
        }
    };
    walk(root);
    return found;
}

} // namespace

TEST(AboutDialogTest, ProductBoxShowsHeadingLinksCollapsedLicenseAndOk)
{
    bool seen = false;
    // The answer must be queued before the box is built, since the constructor below already runs
    // the modal dialog and returns only when it is answered.
    gui::ModalAnswers::get().expect([&](wxDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->GetTitle(), "About orVEX");
        auto* heading = dynamic_cast<wxStaticText*>(gui::findByLabel(dialog, "orVEX 0.9.9 b"));
        EXPECT_NE(heading, nullptr);
        // EXPECT does not stop the test, so the null check guards the font calls after a failed
        // lookup.
        if (heading != nullptr) {
            EXPECT_EQ(heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(heading->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize() + 2);
        }
        const auto links = all<wxHyperlinkCtrl>(dialog);
        EXPECT_EQ(links.size(), 2u);
        for (wxHyperlinkCtrl* link : links) {
            EXPECT_TRUE(link->GetURL().StartsWith("http://"));
            EXPECT_TRUE(link->GetURL().Contains(".invalid/"));
        }
        const auto panes = all<wxCollapsiblePane>(dialog);
        EXPECT_EQ(panes.size(), 1u);
        if (!panes.empty()) {
            EXPECT_EQ(panes[0]->GetName(), "License");
            EXPECT_TRUE(panes[0]->IsCollapsed());
        }
        EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
        return wxID_OK;
    });
    QuorAboutDialog box; // shows itself
    // Without this a box that never opened would pass, as all the checks above sit inside the
    // answer.
    EXPECT_TRUE(seen);
}

TEST(AboutDialogTest, OnlyWebPrefixesInTheirCaseBecomeLinks)
{
    const struct
    {
        const char* description;
        bool link;
    } cases[] = {{"ftp://files.quor.invalid/", true}, {"https://a.invalid", true},
                 {"HTTP://A.INVALID", false}, {"tuning notes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        wxAboutDialogInfo info;
        info.SetName("orVEX");
        info.SetDescription(c.description);
        auto* box = new QuorAboutDialog(info);
        EXPECT_EQ(all<wxHyperlinkCtrl>(box).size(), c.link ? 1u : 0u);
        // The description must be findable by its label in both outcomes, link or plain text.
        EXPECT_EQ(gui::findByLabel(box, c.description) != nullptr, true);
        box->Destroy();
    }
}

TEST(AboutDialogTest, SparseRecordShowsNameAloneAndDeveloperSection)
{
    wxAboutDialogInfo info;
    info.SetName("orVEX");
    info.AddDeveloper("Ann");
    info.AddDeveloper("Bo");
    auto* box = new QuorAboutDialog(info);
    EXPECT_NE(gui::findByLabel(box, "orVEX"), nullptr) << "no blank after the name without a version";
    EXPECT_TRUE(all<wxHyperlinkCtrl>(box).empty());
    const auto panes = all<wxCollapsiblePane>(box);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0]->GetName(), "Developers");
    // The names are joined with ", " and closed by one line break, and the label has to lie inside
    // the Developers pane.
    EXPECT_NE(gui::findByLabel(panes[0], "Ann, Bo\n"), nullptr);
    box->Destroy();

    wxArrayString names;
    // No names give an empty string, without the closing line break.
    EXPECT_EQ(QuorAboutDialog::joinNames(names), "");
    names.Add("Ann");
    names.Add("Bo");
    EXPECT_EQ(QuorAboutDialog::joinNames(names), "Ann, Bo\n");
}
