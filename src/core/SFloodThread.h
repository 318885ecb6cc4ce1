#pragma once

#include <atomic>
#include <thread>

class CommunicationBase;
class QuorDeskController;

// Writes "S" to the ECU port once a millisecond until stopped: a unit
// switched on meanwhile stays in its boot loader. The thread holds the ECU
// port's lease from before its first "S" until it ends, so the ECU
// producer is parked the whole time and nothing closes the port under it.
// Its release brings the unit back online when it was online at the start
// and nobody asked for offline meanwhile (unless stopped with online
// false). A serial error ends the flood: the owner sees it stop running,
// with hasFailed set.
class SFloodThread
{
public:
    static constexpr int BAUD = 19200;
    static constexpr int PAUSE_MS = 1;

    // Neither is owned; both outlive the thread. The controller is asked
    // for the port's lease only.
    SFloodThread(QuorDeskController* controller, CommunicationBase* ecuPort);
    // Stops and joins.
    ~SFloodThread();
    SFloodThread(const SFloodThread&) = delete;
    SFloodThread& operator=(const SFloodThread&) = delete;

    // Starts the flood on a thread of its own; false when it cannot.
    bool run();
    // Ends the flood and waits for the thread; online false keeps the unit
    // offline (the program is closing).
    void stop(bool online = true);
    bool isRunning() const { return m_running; }
    // A serial error ended the flood.
    bool hasFailed() const { return m_failed; }
    // The "S" sent so far.
    unsigned getSent() const { return m_sent; }

private:
    void Entry();

    QuorDeskController* m_controller;
    CommunicationBase* m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_onlineAfter{true};
    std::atomic<unsigned> m_sent{0};
};
