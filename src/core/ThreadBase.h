#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// A long-lived worker with an enable switch. A disabled worker parks at the
// top of its loop (waitEnable) and acknowledges that it has parked, so that
// another thread can take over what it uses (a serial port); setEnable can
// wait for that acknowledgement. The disabled flag lives under the enable
// mutex, the parked flag under the acknowledge mutex; the two never nest.
//
// Unlike a detached thread, a worker can be stopped and joined: stop() ends
// the loop at its next waitEnable or interruptible sleep. A derived class
// calls stop() in its own destructor, before its members go.
class ThreadBase
{
public:
    ThreadBase() = default;
    virtual ~ThreadBase();
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // Starts Entry on a thread of its own. False when the thread cannot be
    // created or was started before.
    bool run();

    // Enables or disables the worker. Disabling with waitForAck returns
    // once the worker has parked (at once when it is parked already, was
    // never started or has ended). Never call it holding a lock that the
    // worker's pass takes.
    void setEnable(bool enable, bool waitForAck);
    void setEnable(bool enable) { setEnable(enable, true); }
    bool isEnabled() const;
    // The worker sits in waitEnable.
    bool isParked() const;

    // Asks the loop to end and wakes a parked or sleeping worker.
    void requestStop();
    // requestStop, then waits for the thread to end. The caller holds no
    // lock the worker needs to finish its pass.
    void stop();
    bool isStopRequested() const;

protected:
    // The worker's loop: each pass starts with waitEnable and ends when it
    // answers false.
    virtual void Entry() = 0;

    // Returns at once while the worker is enabled, else parks until it is
    // enabled again. False when the worker is to stop.
    bool waitEnable();
    // The same; parked tells whether it parked on the way.
    bool waitEnable(bool& parked);
    // Sleeps ms milliseconds; a stop or a disable cuts the sleep short (the
    // next waitEnable then parks). False when the worker is to stop.
    bool sleepMs(int ms);
    // For the constructor of a worker that starts parked.
    void startDisabled() { m_disabled = true; }

private:
    void main();

    std::thread m_thread;
    bool m_started = false;

    mutable std::mutex m_enableMutex;
    std::condition_variable m_enableCondition;
    bool m_disabled = false;
    bool m_stop = false;

    mutable std::mutex m_ackMutex;
    std::condition_variable m_ackCondition;
    bool m_parked = false;
    bool m_running = false;
};
