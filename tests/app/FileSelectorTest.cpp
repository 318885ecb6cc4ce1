/*
 * Drives the file selector through its combo box: each text change logs a folder count and
 * rebuilds the drop-down from the folder typed. Setting the value stands in for typing. The last
 * test runs the dialog through a queued modal answer and reads the path after it has closed.
 */
#include "app/QuorFileSelector.h"
#include "app/wxComboBoxFile.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/button.h>

#include <gtest/gtest.h>

namespace {

class FileSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = new QuorFileSelector(nullptr);
        box = dialog->comboBox();
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override
    {
        dialog->Destroy();
        // Destroy() only schedules the deletion of a top-level window; handling events lets it
        // happen before the next test.
        gui::pumpEvents();
    }
    // As typing does: the text changes and the box hears of it.
    void type(const wxString& text) { box->SetValue(text); }
    wxArrayString entries() const { return box->GetStrings(); }

    QuorFileSelector* dialog = nullptr;
    wxComboBoxFile* box = nullptr;
};

} // namespace

TEST_F(FileSelectorTest, LogsTheNumberOfFolderComponents)
{
    // Only folders count, not the file name: "/cars/golf/n3/config.txt" has cars, golf and n3, so
    // 3. In "/cars/golf/" the closing slash makes golf a folder too, so 2.
    const struct
    {
        const char* text;
        int folders;
    } cases[] = {{"", 0}, {"notes.txt", 0}, {"/cars/golf/n3/config.txt", 3}, {"/cars/golf/", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        type("x"); // so that each case is a change
        // Drops the line logged for "x", so that the count below is for the case alone.
        log.clear();
        type(c.text);
        EXPECT_EQ(log.count(wxString::Format("wxComboBoxFile::OnText c=%d", c.folders)), 1);
        EXPECT_EQ(box->GetValue(), c.text) << "the text stays as typed";
    }
}

TEST_F(FileSelectorTest, DropDownHoldsTheFilesDirectlyInTheTypedFolder)
{
    TempDir dir;
    dir.write("b.txt", "1");
    dir.write("a.ini", "2");
    dir.write(".hidden", "3");
    dir.write("sub/deep.txt", "4");
    type(dir.path());
    const wxArrayString files = entries();
    // Hidden files are listed, but sub/deep.txt is not: of the four files written, three are
    // expected, sorted and with full paths.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], dir.file(".hidden"));
    EXPECT_EQ(files[1], dir.file("a.ini"));
    EXPECT_EQ(files[2], dir.file("b.txt"));
    EXPECT_EQ(box->GetValue(), dir.path());
    // Filling the list must leave the cursor at the end of the text, or further typing would land
    // in the wrong place.
    EXPECT_EQ(box->GetInsertionPoint(), static_cast<long>(dir.path().length()));

    // "/a" is only the start of a.ini and names no folder, so nothing is offered.
    type(dir.path() + "/a");
    EXPECT_TRUE(entries().empty()) << "a new text rebuilds the list from scratch";
    type(dir.path() + "/sub/");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0], dir.file("sub/deep.txt"));
}

TEST_F(FileSelectorTest, PathIsKeptWhenOkEndsTheDialog)
{
    EXPECT_EQ(dialog->getPath(), "");
    gui::ModalAnswers::get().expect([this](wxDialog*) {
        type("/cars/golf/config.txt");
        // Outside a modal loop the click only takes the data and hides.
        gui::click(dialog->FindWindow(wxID_OK));
        return wxID_OK;
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_EQ(dialog->getPath(), "/cars/golf/config.txt");
}
