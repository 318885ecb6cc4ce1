// The enable/park handshake of the workers. Parks are awaited through the
// handshake itself, never through a sleep.
#include "core/ThreadBase.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

// A worker whose passes use a resource that the test takes over while the
// worker is parked: a pass that finds it taken is a broken handshake.
class Worker : public ThreadBase
{
public:
    explicit Worker(bool startParked = false, int sleepMs = 0) : m_sleep(sleepMs)
    {
        if (startParked) {
            startDisabled();
        }
    }
    ~Worker() override { stop(); }

    std::atomic<bool> taken{false};
    std::atomic<int> violations{0};
    std::atomic<long> passes{0};

protected:
    void Entry() override
    {
        while (waitEnable()) {
            if (taken) {
                ++violations;
            }
            ++passes;
            if (m_sleep > 0 && !sleepMs(m_sleep)) {
                break;
            }
        }
    }

private:
    int m_sleep;
};

} // namespace

TEST(ThreadBaseTest, NoPassRunsWhileTheParkIsHeld)
{
    LogCapture quiet;
    Worker w;
    ASSERT_TRUE(w.run());
    for (int i = 0; i < 500; ++i) {
        w.setEnable(false, true);
        w.taken = true;
        const long before = w.passes;
        std::this_thread::yield();
        EXPECT_EQ(w.passes, before);
        w.taken = false;
        w.setEnable(true);
        // The worker runs again before the next park.
        while (w.passes == before) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(w.violations, 0);
}

TEST(ThreadBaseTest, DisabledAgainBeforeTheParkIsClearedParksAgain)
{
    // Enable and at once disable: the waiter may return on the park flag
    // left from the previous park; the worker must still park before its
    // next pass.
    LogCapture quiet;
    Worker w(true);
    ASSERT_TRUE(w.run());
    w.setEnable(false, true);
    for (int i = 0; i < 2000; ++i) {
        w.setEnable(true);
        w.setEnable(false, true);
        w.taken = true;
        std::this_thread::yield();
        w.taken = false;
    }
    EXPECT_EQ(w.violations, 0);
}

TEST(ThreadBaseTest, WaitingForAParkReturnsAtOnceWhenThereIsNoPassToWaitFor)
{
    LogCapture quiet;
    Worker never;
    never.setEnable(false, true); // never started
    EXPECT_FALSE(never.isEnabled());

    Worker parked(true);
    ASSERT_TRUE(parked.run());
    parked.setEnable(false, true);
    EXPECT_TRUE(parked.isParked());
    parked.setEnable(false, true); // already parked
    EXPECT_EQ(parked.passes, 0) << "a worker that starts disabled runs no pass";

    Worker ended;
    ASSERT_TRUE(ended.run());
    ended.stop();
    ended.setEnable(false, true); // ended
    EXPECT_FALSE(ended.run()) << "a worker runs once";
}

TEST(ThreadBaseTest, EnablingAnEnabledWorkerChangesNothing)
{
    Worker w;
    ASSERT_TRUE(w.run());
    w.setEnable(true);
    w.setEnable(true, false);
    EXPECT_TRUE(w.isEnabled());
    w.setEnable(false, false); // does not wait
    EXPECT_FALSE(w.isEnabled());
}

TEST(ThreadBaseTest, StopEndsAParkedOrSleepingWorker)
{
    LogCapture quiet;
    Worker parked(true);
    ASSERT_TRUE(parked.run());
    parked.setEnable(false, true);
    parked.stop();
    EXPECT_TRUE(parked.isStopRequested());

    Worker sleeper(false, 60000);
    ASSERT_TRUE(sleeper.run());
    while (sleeper.passes == 0) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    sleeper.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ThreadBaseTest, DisablingCutsASleepShort)
{
    LogCapture quiet;
    Worker sleeper(false, 60000);
    ASSERT_TRUE(sleeper.run());
    while (sleeper.passes == 0) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    sleeper.setEnable(false, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(sleeper.passes, 1);
}

TEST(ThreadBaseTest, ParkingIsLogged)
{
    LogCapture log;
    Worker w(true);
    ASSERT_TRUE(w.run());
    w.setEnable(false, true);
    w.setEnable(true);
    while (w.passes == 0) {
        std::this_thread::yield();
    }
    w.stop();
    EXPECT_TRUE(log.contains("ThreadBase::waitEnable() "));
    EXPECT_TRUE(log.contains("ThreadBase::waitEnable() released"));
}
