/*
 * Runs one worker thread through start, park, release and stop. Orders reach the worker under
 * m_enableMutex (m_disabled, m_stop), and its answers come back under m_ackMutex (m_parked,
 * m_running), each pair with its own condition variable. Entry calls waitEnable between passes,
 * which is where a disable takes hold and is acknowledged to a waiting setEnable.
 */
#include "core/ThreadBase.h"

#include "base/Logger.h"

#include <chrono>
#include <system_error>

ThreadBase::~ThreadBase()
{
    // After a derived class's own stop() the thread is no longer joinable, so this call returns
    // without waiting.
    stop();
}

bool ThreadBase::run()
{
    if (m_started) {
        return false;
    }
    m_started = true;
    {
        std::lock_guard<std::mutex> lock(m_ackMutex);
        // Set before the thread exists: a setEnable(false) straight after run() must wait for the
        // new worker to park, not take it for ended.
        m_running = true;
    }
    try {
        m_thread = std::thread(&ThreadBase::main, this);
    } catch (const std::system_error& e) {
        Logger::log(Logger::ERROR, "ThreadBase::run() cannot create a thread: %s", e.what());
        std::lock_guard<std::mutex> lock(m_ackMutex);
        m_running = false;
        return false;
    }
    return true;
}

void ThreadBase::main()
{
    Entry();
    // Wakes a setEnable still waiting for a worker that left its loop without parking.
    std::lock_guard<std::mutex> lock(m_ackMutex);
    m_running = false;
    m_parked = false;
    m_ackCondition.notify_all();
}

bool ThreadBase::waitEnable()
{
    bool parked = false;
    return waitEnable(parked);
}

bool ThreadBase::waitEnable(bool& parked)
{
    parked = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_enableMutex);
            // Tested before m_disabled, so that a stop also gets a disabled worker out.
            if (m_stop) {
                return false;
            }
            if (!m_disabled) {
                return true;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_ackMutex);
            m_parked = true;
            m_ackCondition.notify_all();
        }
        parked = true;
        Logger::logText(Logger::MESSAGE, "ThreadBase::waitEnable() ");
        {
            std::unique_lock<std::mutex> lock(m_enableMutex);
            m_enableCondition.wait(lock, [this] { return !m_disabled || m_stop; });
        }
        Logger::logText(Logger::MESSAGE, "ThreadBase::waitEnable() released");
        {
            std::lock_guard<std::mutex> lock(m_ackMutex);
            m_parked = false;
        }
        // Tested again: a worker disabled in this moment parks again before
        // it does any work.
    }
}

void ThreadBase::setEnable(bool enable, bool waitForAck)
{
    {
        std::lock_guard<std::mutex> lock(m_enableMutex);
        m_disabled = !enable;
        // Also wakes an interruptible sleep when disabling.
        m_enableCondition.notify_all();
    }
    // The enable lock is released by now; the worker needs it to see the order and park.
    if (!enable && waitForAck) {
        std::unique_lock<std::mutex> lock(m_ackMutex);
        m_ackCondition.wait(lock, [this] { return m_parked || !m_running; });
    }
}

bool ThreadBase::isEnabled() const
{
    std::lock_guard<std::mutex> lock(m_enableMutex);
    return !m_disabled;
}

bool ThreadBase::isParked() const
{
    std::lock_guard<std::mutex> lock(m_ackMutex);
    return m_parked;
}

bool ThreadBase::sleepMs(int ms)
{
    std::unique_lock<std::mutex> lock(m_enableMutex);
    // The condition is tested before any waiting: a worker already disabled gets true back without
    // a delay.
    m_enableCondition.wait_for(lock, std::chrono::milliseconds(ms),
                               [this] { return m_stop || m_disabled; });
    return !m_stop;
}

void ThreadBase::requestStop()
{
    std::lock_guard<std::mutex> lock(m_enableMutex);
    m_stop = true;
    m_enableCondition.notify_all();
}

void ThreadBase::stop()
{
    requestStop();
    // Never started, or joined by an earlier stop(): nothing to wait for.
    if (!m_thread.joinable()) {
        return;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Stopped from its own pass: the loop ends when the pass returns.
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool ThreadBase::isStopRequested() const
{
    std::lock_guard<std::mutex> lock(m_enableMutex);
    return m_stop;
}
