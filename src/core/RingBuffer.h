#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// A fixed ring of equal slots, one record each, between one producer and
// one consumer. The slot at the write index is never readable, so one slot
// always stays free: N slots hold at most N-1 records. The ring has no lock
// of its own (SyncObj holds the waits); each index is written by its own
// side and read by the other, so both are atomic, and a slot is filled
// before the write index moves past it.
class RingBuffer
{
public:
    // Fewer than 2 slots could never hold a record: such counts become 2.
    RingBuffer(int slotCount, int slotSize);
    virtual ~RingBuffer() = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    int getSlotCount() const { return m_slotCount; }
    int getSlotSize() const { return m_slotSize; }

    int next(int index) const { return index + 1 < m_slotCount ? index + 1 : 0; }
    bool isEmpty() const { return getReadIndex() == getWriteIndex(); }
    bool isFull() const { return next(getWriteIndex()) == getReadIndex(); }

    unsigned char* getWriteSlot() { return slot(getWriteIndex()); }
    unsigned char* getReadSlot() { return slot(getReadIndex()); }
    unsigned char* slot(int index) { return m_data.data() + static_cast<size_t>(index) * m_slotSize; }

    int getWriteIndex() const { return m_write.load(std::memory_order_acquire); }
    int getReadIndex() const { return m_read.load(std::memory_order_acquire); }

    // Neither checks: the caller tests isFull or isEmpty first.
    void advanceWrite() { m_write.store(next(getWriteIndex()), std::memory_order_release); }
    void advanceRead() { m_read.store(next(getReadIndex()), std::memory_order_release); }
    // Drops every queued record (SyncObj::setActive holds both sides off).
    void discardAll() { m_read.store(getWriteIndex(), std::memory_order_release); }
    // Drops the queued records before index, a write index seen earlier.
    void discardTo(int index) { m_read.store(index, std::memory_order_release); }

private:
    int m_slotCount;
    int m_slotSize;
    std::atomic<int> m_write{0};
    std::atomic<int> m_read{0};
    std::vector<unsigned char> m_data;
};
