/*
 * Runs the loader thread against a temporary program folder and checks what reaches its owner:
 * progress reports, a result event and the parsed data. Reports arrive on the loader thread and
 * are therefore guarded by a mutex. Results are posted to an event handler and handled only when
 * the test processes pending events, so that list needs no lock. The tests cover success, an
 * unreadable description, no event target, and an owner that goes during the start delay.
 */
#include "app/ConfigLoaderThread.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/ObserverBase.h"
#include "core/QuorControlEvent.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/app.h>
#include <wx/config.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The parse's reports, from the loader thread.
class TimedObserver : public ObserverBase
{
public:
    void notify(int total, int position) override
    {
        // The loader thread writes here while the test may be reading, so each getter takes the
        // same lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first report sets the time; the start delay is measured from it.
        if (m_count++ == 0) {
            m_first = Clock::now();
        }
        m_last = {total, position};
    }
    void update(int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    Clock::time_point first() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_first;
    }
    std::pair<int, int> last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    mutable std::mutex m_mutex;
    int m_count = 0;
    Clock::time_point m_first;
    // Total and position start unequal, so the check that the last report covers the whole file
    // cannot pass when no report came.
    std::pair<int, int> m_last{0, -1};
};

class ConfigLoaderThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Closed before the folder is set up, so that no configuration from an earlier test stays
        // in use.
        ConfigHelper::closeAll();
        dir.makeProgramFolder();
        dir.write("config/dedor3.ini", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/dedor3.ini"));
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        // Keeps only the event id, which carries the outcome: LOADED or FAILED.
        target.Bind(wxEVT_QUOR_CONTROL, [this](QuorControlEvent& e) { results.push_back(e.GetId()); });
    }
    void TearDown() override { ConfigHelper::closeAll(); }

    // Handles the queued events until one came or 10 s passed.
    bool waitForResult()
    {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (results.empty() && Clock::now() < until) {
            // No event loop runs in these tests, so posted events would stay queued without this
            // call.
            wxAppConsole::GetInstance()->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !results.empty();
    }

    TempDir dir;
    wxEvtHandler target;
    std::vector<int> results;
};

} // namespace

TEST_F(ConfigLoaderThreadTest, ParsesAfterTheDelayReportingEveryLineThenPostsSuccess)
{
    // Declared before the loader and so destroyed after it: the thread never reports to an
    // observer that is gone.
    TimedObserver progress;
    ConfigLoaderThread loader;
    loader.setProgressObserver(&progress);
    loader.setEventTarget(&target);
    // Taken before run(), so the measured span can only be longer than the real delay, never
    // shorter.
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(loader.run());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, std::vector<int>{ConfigLoaderThread::LOADED});
    EXPECT_GE(progress.first() - started, std::chrono::milliseconds(250));
    EXPECT_GT(progress.count(), 100);
    EXPECT_EQ(progress.last().first, progress.last().second) << "the last report is the whole file";
    ASSERT_NE(MTConfigHelper::getMTConfigData(), nullptr);
    EXPECT_NE(MTConfigHelper::getMTConfigData()->getSymbol("RPM"), nullptr);
}

TEST_F(ConfigLoaderThreadTest, AnUnreadableDescriptionPostsFailure)
{
    // Points the device at a file that the program folder does not hold, while the thread itself
    // still starts normally.
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/devices/n3/iniFile", "gone.ini");
    LogCapture log;
    ConfigLoaderThread loader;
    loader.setEventTarget(&target);
    loader.setStartDelayMs(0);
    ASSERT_TRUE(loader.run());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(results, std::vector<int>{ConfigLoaderThread::FAILED});
    EXPECT_TRUE(log.contains("cannot read ini file"));
}

TEST_F(ConfigLoaderThreadTest, WithoutATargetNothingIsPosted)
{
    LogCapture log;
    {
        ConfigLoaderThread loader;
        loader.setStartDelayMs(0);
        ASSERT_TRUE(loader.run());
        // The owner going at once would end it before the parse.
        const auto until = Clock::now() + std::chrono::seconds(10);
        // With no event to wait for, the log line marks the end of the thread. The deadline keeps
        // a stuck loader from hanging the test.
        while (!log.contains("ConfigLoaderThread::Entry() END") && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } // joins
    // Handles anything that was queued, so that an empty result list proves nothing was posted.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(log.contains("ConfigLoaderThread::Entry() END loaded=1"));
    EXPECT_TRUE(results.empty());
    EXPECT_NE(MTConfigHelper::getMTConfigData(), nullptr);
}

TEST_F(ConfigLoaderThreadTest, AnOwnerGoingDuringTheDelayEndsItWithoutParsing)
{
    LogCapture log;
    {
        ConfigLoaderThread loader;
        loader.setEventTarget(&target);
        // Far longer than the block lasts, so the loader is destroyed while its thread is still
        // waiting.
        loader.setStartDelayMs(10000);
        ASSERT_TRUE(loader.run());
    }
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(results.empty());
    // The missing START line shows that the delay was broken off, not that a parse ran and its
    // result got lost.
    EXPECT_FALSE(log.contains("ConfigLoaderThread::Entry() START"));
}
