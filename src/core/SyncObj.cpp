#include "core/SyncObj.h"

#include "core/RingBuffer.h"

#include <thread>

namespace {

// A record usually follows within microseconds when both sides are busy:
// a short spin saves the sleep and wake-up of a condition wait per record.
// Only the atomic indices and flags are read while spinning.
template <typename Ready>
void spinBriefly(Ready ready)
{
    for (int i = 0; i < 64; ++i) {
        if (ready()) {
            return;
        }
        std::this_thread::yield();
    }
}

} // namespace

bool SyncObj::waitSpace(const RingBuffer& ring)
{
    spinBriefly([&] { return !ring.isFull() || m_stopped; });
    std::unique_lock<std::mutex> lock(m_spaceMutex);
    while (ring.isFull() && !m_stopped) {
        m_spaceCondition.wait(lock);
    }
    return !m_stopped;
}

bool SyncObj::commit(RingBuffer& ring, const std::atomic<bool>& active)
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!active || ring.isFull()) {
        return false;
    }
    ring.advanceWrite();
    m_dataCondition.notify_all();
    return true;
}

bool SyncObj::waitData(const RingBuffer& ring, const std::atomic<bool>& active)
{
    spinBriefly([&] { return !ring.isEmpty() || !active || m_stopped; });
    std::unique_lock<std::mutex> lock(m_dataMutex);
    for (;;) {
        if (m_stopped || !active) {
            return false;
        }
        if (!ring.isEmpty()) {
            m_heldRing = &ring;
            return true;
        }
        m_dataCondition.wait(lock);
    }
}

void SyncObj::release(RingBuffer& ring, int readIndex)
{
    std::lock_guard<std::mutex> lock(m_spaceMutex);
    if (m_heldRing == &ring && m_discardTo >= 0) {
        ring.discardTo(m_discardTo);
    } else if (ring.getReadIndex() == readIndex) {
        ring.advanceRead();
    }
    m_heldRing = nullptr;
    m_discardTo = -1;
    m_spaceCondition.notify_all();
}

void SyncObj::setActive(RingBuffer& ring, std::atomic<bool>& active, bool on)
{
    std::lock_guard<std::mutex> data(m_dataMutex);
    std::lock_guard<std::mutex> space(m_spaceMutex);
    if (on && m_heldRing == &ring) {
        // The consumer may be decoding its slot right now: emptied at
        // once, the ring would hand that slot to the producer to refill.
        m_discardTo = ring.getWriteIndex();
    } else if (on) {
        ring.discardAll();
    }
    active = on;
    m_dataCondition.notify_all();
    m_spaceCondition.notify_all();
}

void SyncObj::stopWaits()
{
    std::lock_guard<std::mutex> data(m_dataMutex);
    std::lock_guard<std::mutex> space(m_spaceMutex);
    m_stopped = true;
    m_dataCondition.notify_all();
    m_spaceCondition.notify_all();
}
