// Loading the tools' pictures at a toolbar's size, and the button a tool
// gets from its host.
#include "ToolTestHost.h"
#include "base/DirHelper.h"
#include "screens/QuorToolBarToolBase.h"
#include "screens/QuorToolBarToolFactory.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/artprov.h>

#include <gtest/gtest.h>

namespace {

// The two colours show which file a picture came from: red means the 48-pixel file was used, blue
// the 17-pixel one.
const gui::Rgb BIG{200, 30, 30};
const gui::Rgb SMALL{30, 30, 200};

// Fills the whole image with one colour, so resampling leaves the inner pixels practically
// unchanged and a single pixel is enough to identify the source. A failed save marks the test as
// failed but still returns the path.
wxString writePng(const TempDir& dir, const wxString& name, int w, int h, const gui::Rgb& colour)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.r, colour.g, colour.b);
    const wxString path = dir.file(name);
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
}

// A tool whose pictures the test chooses.
class ProbeTool : public QuorToolBarToolBase
{
public:
    ProbeTool() : QuorToolBarToolBase(wxWindow::NewControlId()) {}
    void OnTool(wxCommandEvent&) override {}
    void OnToolR(wxCommandEvent&) override {}
    void OnToolEnter(wxCommandEvent&) override {}
    // Loads only the pictures given as files; those set with setXpm() need a separate call to
    // loadImagesFromXpm().
    void init() override { loadImages(); }
    void SendObject(int, wxEvtHandler*, const wxString*) override {}

    void setFiles(int key, const wxArrayString& paths) { m_imageFiles[key] = paths; }
    void setXpm(int key, std::vector<const char* const*> images) { m_xpmImages[key] = std::move(images); }
    // The pointer still belongs to the tool, so tests must not delete it, unlike the result of
    // loadToolBitmap().
    wxBitmap* picture(int key) const { return stateBitmap(key); }
    size_t loadedKeys() const { return m_stateBitmaps.size(); }
};

// One toolbar width, used as its height too, and whether the small file should win at that width.
struct Sizes
{
    int toolbarWidth;
    bool expectSmall;
};

class ToolPictures : public ::testing::TestWithParam<Sizes>
{
};

TEST_P(ToolPictures, SmallFileUpToTwentyPixelsElseTheBigOneResampled)
{
    TempDir dir;
    const wxString big = writePng(dir, "p48.png", 48, 48, BIG);
    const wxString small = writePng(dir, "p.png", 17, 17, SMALL);
    const int w = GetParam().toolbarWidth;

    // The caller owns the returned bitmap, hence the unique_ptr. The flag says that a small file
    // is registered, and the last argument is its path.
    std::unique_ptr<wxBitmap> bitmap(QuorToolBarToolBase::loadToolBitmap(big, wxSize(w, w), true, small));
    ASSERT_TRUE(bitmap);
    const wxImage image = bitmap->ConvertToImage();
    if (GetParam().expectSmall) {
        // Taken as it is, whatever the toolbar's size.
        EXPECT_EQ(wxSize(17, 17), image.GetSize());
        EXPECT_TRUE(gui::near(gui::pixel(image, 8, 8), SMALL, 0));
    } else {
        EXPECT_EQ(wxSize(w, w), image.GetSize());
        // Resampling may shift a colour value slightly through rounding, so a difference of 2 is
        // allowed; the untouched small file must match exactly.
        EXPECT_TRUE(gui::near(gui::pixel(image, w / 2, w / 2), BIG, 2));
    }

    // Without a small file the big one is always resampled.
    std::unique_ptr<wxBitmap> only(QuorToolBarToolBase::loadToolBitmap(big, wxSize(w, w), false, ""));
    ASSERT_TRUE(only);
    EXPECT_EQ(wxSize(w, w), only->GetSize());
}

// 20 and 21 sit on either side of the switch between the files. 17 matches the small file's own
// size, 48 the big one's.
INSTANTIATE_TEST_SUITE_P(ToolbarWidths, ToolPictures,
                         ::testing::Values(Sizes{17, true}, Sizes{20, true}, Sizes{21, false}, Sizes{48, false}));

TEST(ToolPicture, BigFileOfTheRightWidthIsTakenWhateverItsHeight)
{
    TempDir dir;
    // Only the width matches the requested 21 x 21. Had the picture been resampled, its height
    // would come back as 21 instead of 30.
    const wxString tall = writePng(dir, "tall48.png", 21, 30, BIG);
    std::unique_ptr<wxBitmap> bitmap(QuorToolBarToolBase::loadToolBitmap(tall, wxSize(21, 21), false, ""));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(wxSize(21, 30), bitmap->GetSize());
}

TEST(ToolPicture, MissingOrUnreadableFilesGiveNoPictureAndALogLine)
{
    TempDir dir;
    const wxString notPng = dir.write("broken48.png", "not a picture");
    const wxString big = writePng(dir, "p48.png", 48, 48, BIG);
    LogCapture log;
    EXPECT_EQ(nullptr, QuorToolBarToolBase::loadToolBitmap(dir.file("none48.png"), wxSize(17, 17), false, ""));
    EXPECT_EQ(nullptr, QuorToolBarToolBase::loadToolBitmap(notPng, wxSize(17, 17), false, ""));
    // A small file that is registered but missing is not replaced by the big one.
    EXPECT_EQ(nullptr, QuorToolBarToolBase::loadToolBitmap(big, wxSize(17, 17), true, dir.file("none.png")));
    // One log line for each of the three failed calls above.
    EXPECT_EQ(3, log.count("QuorToolBarToolBase::loadToolBitmap()"));
}

TEST(ToolPicture, KeysWithOneOrTwoPathsAreLoadedOthersGetNone)
{
    TempDir dir;
    const wxString big = writePng(dir, "p48.png", 48, 48, BIG);
    const wxString small = writePng(dir, "p.png", 17, 17, SMALL);
    ToolTestHost host;
    ProbeTool tool;
    // The toolbar must be set before init(), because without one no pictures are loaded.
    tool.setToolBar(host.toolBar());
    tool.setFiles(1, wxArrayString(1, &big));
    const wxString two[] = {big, small};
    tool.setFiles(2, wxArrayString(2, two));
    tool.setFiles(3, wxArrayString());
    const wxString three[] = {big, small, small};
    tool.setFiles(4, wxArrayString(3, three));
    // A 2 x 2 picture with one colour, written as one character per pixel. It has to come out at
    // 17 x 17, so XPM pictures are scaled to the toolbar as well.
    static const char* const xpm[] = {"2 2 1 1", "x c #1E1EC8", "xx", "xx"};
    tool.setXpm(5, {xpm});
    tool.init();
    tool.loadImagesFromXpm();

    ASSERT_TRUE(tool.picture(1));
    EXPECT_EQ(wxSize(17, 17), tool.picture(1)->GetSize());
    // With a single path the 48-pixel file is shrunk to 17, even though this toolbar is narrow
    // enough for a small file.
    EXPECT_TRUE(gui::near(gui::pixel(tool.picture(1)->ConvertToImage(), 8, 8), BIG, 2));
    ASSERT_TRUE(tool.picture(2));
    EXPECT_TRUE(gui::near(gui::pixel(tool.picture(2)->ConvertToImage(), 8, 8), SMALL, 0));
    EXPECT_EQ(nullptr, tool.picture(3));
    EXPECT_EQ(nullptr, tool.picture(4));
    ASSERT_TRUE(tool.picture(5));
    EXPECT_EQ(wxSize(17, 17), tool.picture(5)->GetSize());

    // A key never loaded is not added by asking for it.
    const size_t keys = tool.loadedKeys();
    // Looking up key 99 with operator[] on the map would insert an empty entry and raise the
    // count.
    tool.setState(99, true);
    EXPECT_EQ(keys, tool.loadedKeys());
}

TEST(ToolPicture, WithoutAToolbarNothingIsLoadedOrShown)
{
    ProbeTool tool;
    const wxString path = "whatever48.png";
    tool.setFiles(1, wxArrayString(1, &path));
    tool.init();
    EXPECT_EQ(0u, tool.loadedKeys());
    tool.setState(1, true);
    tool.updateLabels();
    // -1 means that no picture is shown, so setState(1) had no effect here.
    EXPECT_EQ(-1, tool.getImageKey());
}

// The first picture of every tool from the program's own icons folder.
TEST(ToolButtons, EveryToolStartsWithItsOwnPictureAtTheToolbarSize)
{
    // The icons folder has to be known before the host creates a tool, since a tool loads its
    // pictures while being added.
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    // One size on each side of the 20-pixel limit, so both the small and the resampled big icons
    // are covered.
    for (int size : {17, 32}) {
        ToolTestHost host(wxSize(size, size));
        for (const char* name : {"Devices", "ECUState", "GPS", "SerialMode", "InputSource", "isLogging", "Play",
                                 "Pause", "Stop"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size));
            QuorToolBarToolBase* tool = host.addTool(name);
            ASSERT_TRUE(tool);
            ASSERT_TRUE(tool->getBitmap());
            EXPECT_EQ(wxSize(size, size), tool->getBitmap()->GetSize());
            EXPECT_EQ(wxSize(size, size), host.buttonImage(tool).GetSize());
        }
    }
}

TEST(ToolButtons, MissingPictureShowsTheStockMissingImage)
{
    TempDir dir;
    dir.makeProgramFolder();
    ToolTestHost host;
    // Capturing starts before the tool is added, because that is when the missing file is logged.
    LogCapture log;
    QuorToolBarToolBase* tool = host.addTool("Devices");
    ASSERT_TRUE(tool);
    host.realize();
    EXPECT_EQ(nullptr, tool->getBitmap());
    EXPECT_EQ(-1, tool->getImageKey());
    EXPECT_TRUE(log.contains("tbDeviceNone_48.png"));

    const wxImage stock =
        wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(17, 17)).ConvertToImage();
    const wxImage shown = host.buttonImage(tool);
    // The sizes must agree before the raw bytes are compared: memcmp reads 17 * 17 * 3 = 867 bytes
    // from both images.
    ASSERT_EQ(stock.GetSize(), shown.GetSize());
    EXPECT_EQ(0, memcmp(stock.GetData(), shown.GetData(), 17 * 17 * 3));
}

TEST(ToolButtons, OnlyExactNamesMakeTools)
{
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    ToolTestHost host;
    // Wrong case, a trailing space and an empty name must each be refused, by the factory itself
    // and through the host.
    for (const char* name : {"gps", "devices", "IsLogging", "Play ", ""}) {
        EXPECT_FALSE(QuorToolBarToolFactory::create(name, 100)) << name;
        EXPECT_EQ(nullptr, host.addTool(name)) << name;
    }
    // A refused name must not leave an empty button behind on the toolbar.
    EXPECT_EQ(0u, host.toolBar()->GetToolsCount());
}

} // namespace
