/*
 * Drives a ring of fixed-size slots from a single thread, directly and through the SyncObj that
 * commits, waits and releases. A record is written into the write slot first and can be read once
 * the write index moves on. The ring is empty when both indices meet, so one slot stays unused. An
 * input's active flag decides whether a commit is accepted.
 */
#include "core/RingBuffer.h"
#include "core/SyncObj.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

TEST(RingBufferTest, HoldsOneRecordLessThanItsSlots)
{
    for (int slots : {2, 3, 4, 7}) {
        RingBuffer ring(slots, 16);
        std::atomic<bool> active{true};
        SyncObj sync;
        int committed = 0;
        // A full ring makes commit() return false instead of waiting, which ends the loop: 4 slots
        // take 3 records.
        while (sync.commit(ring, active)) {
            ++committed;
        }
        EXPECT_EQ(committed, slots - 1) << slots << " slots";
        EXPECT_TRUE(ring.isFull());
        EXPECT_FALSE(ring.isEmpty());
    }
}

TEST(RingBufferTest, IndicesWrapAndSlotsKeepTheirRecords)
{
    RingBuffer ring(3, 8);
    EXPECT_EQ(ring.next(0), 1);
    EXPECT_EQ(ring.next(2), 0);
    EXPECT_TRUE(ring.isEmpty());
    // Seven records through three slots, each read back as written.
    for (unsigned char r = 1; r <= 7; ++r) {
        std::memset(ring.getWriteSlot(), r, 8);
        ring.advanceWrite();
        ASSERT_FALSE(ring.isEmpty());
        EXPECT_EQ(ring.getReadSlot()[7], r);
        ring.advanceRead();
        EXPECT_TRUE(ring.isEmpty());
    }
    // Seven steps from 0 run 1, 2, 0, 1, 2, 0, 1.
    EXPECT_EQ(ring.getWriteIndex(), 7 % 3);
}

TEST(RingBufferTest, TooFewSlotsBecomeTwoAndConstructionIsLogged)
{
    LogCapture log;
    // With one slot kept free, a ring of one could hold nothing.
    RingBuffer ring(1, 256);
    EXPECT_EQ(ring.getSlotCount(), 2);
    RingBuffer four(4, 256);
    EXPECT_TRUE(log.contains("RingBuffer() create rb:(4*256)"));
}

TEST(RingBufferTest, InactiveInputCommitsNothing)
{
    RingBuffer ring(4, 8);
    SyncObj sync;
    std::atomic<bool> active{false};
    EXPECT_FALSE(sync.commit(ring, active));
    EXPECT_TRUE(ring.isEmpty());
    // The consumer of an inactive input does not wait.
    EXPECT_FALSE(sync.waitData(ring, active));
}

TEST(RingBufferTest, SwitchingAnInputOnEmptiesItsRing)
{
    RingBuffer ring(4, 8);
    SyncObj sync;
    std::atomic<bool> active{true};
    ASSERT_TRUE(sync.commit(ring, active));
    ASSERT_TRUE(sync.commit(ring, active));
    sync.setActive(ring, active, false);
    EXPECT_FALSE(ring.isEmpty()) << "switching off keeps the queue";
    sync.setActive(ring, active, true);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_TRUE(active);
}

TEST(RingBufferTest, ReleaseAfterTheRingWasEmptiedKeepsTheReadIndex)
{
    RingBuffer ring(4, 8);
    SyncObj sync;
    std::atomic<bool> active{true};
    sync.commit(ring, active);
    const int taken = ring.getReadIndex();
    // The input is switched away and back while its record is decoded.
    sync.setActive(ring, active, true);
    // The record was already discarded by the switch, so this late release must not step the read
    // index past the write index: the empty ring of four would then seem to hold three records.
    sync.release(ring, taken);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.getReadIndex(), ring.getWriteIndex());
}
