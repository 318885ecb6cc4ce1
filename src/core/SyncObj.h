#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class RingBuffer;

// The waits between the producers and the consumer of the real-time rings:
// the data condition, broadcast when a slot is filled (the consumer waits on
// it while its ring is empty), and the space condition, broadcast when a
// slot is freed (a producer that must not lose records waits on it while
// its ring is full). Each test-and-wait and each change-and-broadcast holds
// the condition's own mutex. One object may serve several inputs: a
// consumer waiting on an input that was just switched off wakes at the
// broadcast of the switch, sees the input inactive and returns.
//
// Lock order: the data mutex before the space mutex; only the input switch
// takes both.
class SyncObj
{
public:
    SyncObj() = default;
    virtual ~SyncObj() = default;
    SyncObj(const SyncObj&) = delete;
    SyncObj& operator=(const SyncObj&) = delete;

    // Producer that must not lose records: waits while the ring is full.
    // False once the waits are stopped.
    bool waitSpace(const RingBuffer& ring);
    // Producer: commits the record in the write slot when the input is
    // active and the ring has room, and wakes the consumer. False when the
    // record was dropped; it stays in the free slot for the next one.
    bool commit(RingBuffer& ring, const std::atomic<bool>& active);

    // Consumer: waits while the ring is empty. True when a record is ready
    // and the input is active: the consumer then holds the slot at the read
    // index until release. False when the input is (or becomes) inactive or
    // the waits are stopped.
    bool waitData(const RingBuffer& ring, const std::atomic<bool>& active);
    // Consumer: frees the slot read at readIndex and wakes a waiting
    // producer. A switch-on meanwhile (setActive) drops the records queued
    // before it here.
    void release(RingBuffer& ring, int readIndex);

    // Switches an input on or off. On empties its ring first, so no record
    // queued before the switch is shown after it; both sides are woken. A
    // slot the consumer holds stays out of the producer's reach until its
    // release, which then drops what was queued before the switch.
    void setActive(RingBuffer& ring, std::atomic<bool>& active, bool on);

    // Ends every wait on this object for good (shut-down).
    void stopWaits();
    bool isStopped() const { return m_stopped.load(); }

    std::mutex& getDataMutex() { return m_dataMutex; }
    std::condition_variable& getDataCondition() { return m_dataCondition; }
    std::mutex& getSpaceMutex() { return m_spaceMutex; }
    std::condition_variable& getSpaceCondition() { return m_spaceCondition; }

private:
    std::mutex m_dataMutex;
    std::condition_variable m_dataCondition;
    std::mutex m_spaceMutex;
    std::condition_variable m_spaceCondition;
    // Set under both mutexes, so no waiter misses it.
    std::atomic<bool> m_stopped{false};
    // The ring whose read slot the consumer holds (between waitData and
    // release; null when none), and where release moves that ring's read
    // index after a switch-on (-1: one slot on). Changed under the data
    // mutex (waitData) or the space mutex (release), read under both.
    const RingBuffer* m_heldRing = nullptr;
    int m_discardTo = -1;
};
