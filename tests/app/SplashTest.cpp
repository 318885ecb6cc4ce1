/*
 * Shows a real loading window on the display, checks its layout and pixels, then lets it load a
 * description file. The fixture gives each test its own program folder and an event handler that
 * gathers result ids. The loading tests set that handler as the target, start the load and keep
 * the event loop going until an id arrives.
 */
#include "app/ConfigLoaderThread.h"
#include "app/QuorInitialScreen.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/QuorControlEvent.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/ProgressBarObserverWidget.h"

#include <wx/config.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are closed before the folder is made and opened once its files are written, so
        // MAIN is read from this test's folder.
        ConfigHelper::closeAll();
        dir.makeProgramFolder();
        dir.write("config/dedor3.ini", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/dedor3.ini"));
        dir.write("graphics/QuorLogo.png",
                  readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/graphics/QuorLogo.png"));
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        target.Bind(wxEVT_QUOR_CONTROL, [this](QuorControlEvent& e) { results.push_back(e.GetId()); });
        const wxSize display = wxGetDisplaySize();
        splash = new QuorInitialScreen(nullptr, wxID_ANY, "orVEX", wxPoint(0, 0), display,
                                       wxBORDER_NONE | wxSTAY_ON_TOP);
        splash->Show();
        gui::pumpEvents();
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion; the pump carries it out while
        // target and results still exist.
        splash->Destroy();
        gui::pumpEvents();
        ConfigHelper::closeAll();
    }
    bool waitForResult()
    {
        return gui::pumpUntil([this] { return !results.empty(); });
    }

    TempDir dir;
    wxEvtHandler target;
    std::vector<int> results;
    QuorInitialScreen* splash = nullptr;
};

} // namespace

TEST_F(SplashTest, LaidOutFromTheDisplayWithTheLogoOnBlack)
{
    const wxSize display = wxGetDisplaySize();
    EXPECT_EQ(splash->statusLine()->GetPosition(), wxPoint(5, display.GetHeight() - 90));
    EXPECT_EQ(splash->statusLine()->GetLabel(), "Loading...");
    EXPECT_EQ(splash->progressBar()->GetPosition(), wxPoint(10, display.GetHeight() - 60));
    EXPECT_EQ(splash->progressBar()->GetSize(), wxSize(display.GetWidth() - 20, 20));
    EXPECT_EQ(splash->progressBar()->getValue(), 0);
    if (display == wxSize(1280, 1024)) { // the screen of scripts/test
        EXPECT_EQ(splash->statusLine()->GetPosition(), wxPoint(5, 934));
        EXPECT_EQ(splash->progressBar()->GetPosition(), wxPoint(10, 964));
    }
    ASSERT_TRUE(splash->logo().IsOk());
    const wxSize logo = splash->logo().GetSize();
    // The image is 40 wider and 60 higher than the logo, so a logo at (5, 20) leaves a black strip
    // on its left, probed at x = 2.
    const wxImage image = gui::renderToImage(logo + wxSize(40, 60), [this](wxDC& dc) { splash->Render(dc); });
    EXPECT_TRUE(gui::near(gui::pixel(image, 2, 2), {0, 0, 0}, 0)) << "black around the logo";
    EXPECT_TRUE(gui::near(gui::pixel(image, 2, 20 + logo.GetHeight() / 2), {0, 0, 0}, 0));
    int lit = 0;
    for (int x = 5; x < 5 + logo.GetWidth(); ++x) {
        const gui::Rgb p = gui::pixel(image, x, 20 + logo.GetHeight() / 2);
        // The comparison adds 1 or 0: a column with (50, 50, 50) sums to 150 and counts, one with
        // (40, 40, 40) stays at 120 and does not.
        lit += p.r + p.g + p.b > 120;
    }
    EXPECT_GT(lit, 10) << "the logo is drawn at (5, 20)";
}

TEST_F(SplashTest, LoadingNamesTheDefaultFileFillsTheBarAndTellsTheTarget)
{
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/devices/n3/iniFile", "dedor3.ini");
    splash->setEventTarget(&target);
    ASSERT_TRUE(splash->startLoading());
    EXPECT_EQ(splash->statusLine()->GetLabel(), "Loading: dedor3.ini ...");
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, std::vector<int>{ConfigLoaderThread::LOADED});
    // The bar gets a wait of its own, as it need not be full yet when the result arrives.
    EXPECT_TRUE(gui::pumpUntil([this] { return splash->progressBar()->getValue() == 100; }));
}

TEST_F(SplashTest, ABrokenDescriptionStillEndsTheLoadWithAFailure)
{
    // SetUp writes no other.ini, so the setting names a file this folder was not given.
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/devices/n3/iniFile", "other.ini");
    splash->setEventTarget(&target);
    ASSERT_TRUE(splash->startLoading());
    EXPECT_EQ(splash->statusLine()->GetLabel(), "Loading: dedor3.ini ...") << "whatever the setting names";
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, std::vector<int>{ConfigLoaderThread::FAILED});
    EXPECT_EQ(splash->progressBar()->getValue(), 0);
}
