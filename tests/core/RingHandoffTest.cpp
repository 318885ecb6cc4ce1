// Producer and consumer on their own threads through small rings.
#include "core/RingBuffer.h"
#include "core/SyncObj.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

void put(unsigned char* slot, uint32_t n)
{
    std::memcpy(slot, &n, sizeof n);
}

uint32_t get(const unsigned char* slot)
{
    uint32_t n;
    std::memcpy(&n, slot, sizeof n);
    return n;
}

} // namespace

TEST(RingHandoffTest, BlockingProducerLosesAndReordersNothing)
{
    const uint32_t count = 1000000;
    for (int slots : {2, 4}) {
        RingBuffer ring(slots, 256);
        SyncObj sync;
        std::atomic<bool> active{true};
        std::atomic<uint32_t> dropped{0};
        std::thread producer([&] {
            for (uint32_t n = 0; n < count; ++n) {
                sync.waitSpace(ring);
                put(ring.getWriteSlot(), n);
                if (!sync.commit(ring, active)) {
                    ++dropped;
                }
            }
        });
        uint32_t expected = 0;
        uint32_t outOfOrder = 0;
        while (expected < count) {
            ASSERT_TRUE(sync.waitData(ring, active));
            const int index = ring.getReadIndex();
            if (get(ring.slot(index)) != expected) {
                ++outOfOrder;
            }
            ++expected;
            sync.release(ring, index);
        }
        producer.join();
        EXPECT_EQ(dropped, 0u) << slots << " slots";
        EXPECT_EQ(outOfOrder, 0u) << slots << " slots";
        EXPECT_TRUE(ring.isEmpty());
    }
}

TEST(RingHandoffTest, DroppingProducerKeepsOrderOfWhatIsCommitted)
{
    const uint32_t count = 200000;
    RingBuffer ring(2, 256);
    SyncObj sync;
    std::atomic<bool> active{true};
    uint32_t committed = 0;
    std::thread producer([&] {
        for (uint32_t n = 0; n < count; ++n) {
            put(ring.getWriteSlot(), n);
            if (sync.commit(ring, active)) {
                ++committed;
            }
        }
        // The end mark is never dropped.
        sync.waitSpace(ring);
        put(ring.getWriteSlot(), count);
        sync.commit(ring, active);
    });
    uint32_t received = 0;
    int64_t last = -1;
    bool ordered = true;
    for (;;) {
        ASSERT_TRUE(sync.waitData(ring, active));
        const int index = ring.getReadIndex();
        const int64_t n = get(ring.slot(index));
        sync.release(ring, index);
        if (n == count) {
            break;
        }
        ordered = ordered && n > last;
        last = n;
        ++received;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_GT(received, 0u);
    EXPECT_LE(received, committed);
}

TEST(RingHandoffTest, SwitchingTheInputOffWakesTheWaitingConsumer)
{
    RingBuffer ring(4, 8);
    SyncObj sync;
    std::atomic<bool> active{true};
    std::atomic<int> result{-1};
    std::thread consumer([&] { result = sync.waitData(ring, active) ? 1 : 0; });
    sync.setActive(ring, active, false);
    consumer.join();
    EXPECT_EQ(result, 0);
}

TEST(RingHandoffTest, StoppingTheWaitsReleasesBothSides)
{
    RingBuffer ring(2, 8);
    SyncObj sync;
    std::atomic<bool> active{true};
    ASSERT_TRUE(sync.commit(ring, active));
    ASSERT_TRUE(ring.isFull());
    RingBuffer empty(2, 8);
    std::atomic<int> producerResult{-1};
    std::atomic<int> consumerResult{-1};
    std::thread producer([&] { producerResult = sync.waitSpace(ring) ? 1 : 0; });
    std::thread consumer([&] { consumerResult = sync.waitData(empty, active) ? 1 : 0; });
    sync.stopWaits();
    producer.join();
    consumer.join();
    EXPECT_EQ(producerResult, 0);
    EXPECT_EQ(consumerResult, 0);
}

// The same input selected again (off, then on) while the consumer decodes
// its slot and the producer fills the ring as fast as it can: the slot in
// use is never handed to the producer to refill, and what was queued
// before the switch is not taken after it.
TEST(RingHandoffTest, ReselectingTheInputNeverRefillsTheSlotInUse)
{
    RingBuffer ring(4, 256);
    SyncObj sync;
    std::atomic<bool> active{true};
    const auto commit = [&](uint32_t n) {
        put(ring.getWriteSlot(), n);
        return sync.commit(ring, active);
    };

    // One step at a time: record 1 in use, 2 queued, the switch, then 3.
    ASSERT_TRUE(commit(1));
    ASSERT_TRUE(commit(2));
    ASSERT_TRUE(sync.waitData(ring, active));
    const int held = ring.getReadIndex();
    sync.setActive(ring, active, false);
    sync.setActive(ring, active, true);
    ASSERT_TRUE(commit(3));
    EXPECT_FALSE(commit(4)) << "the slot in use is not free";
    EXPECT_EQ(get(ring.slot(held)), 1u);
    sync.release(ring, held);
    ASSERT_TRUE(sync.waitData(ring, active));
    EXPECT_EQ(get(ring.getReadSlot()), 3u) << "record 2 was queued before the switch";
    sync.release(ring, ring.getReadIndex());
    EXPECT_TRUE(ring.isEmpty());

    // Both sides at full speed.
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint32_t n = 1; !done; ++n) {
            // Every byte of a record carries its number.
            std::memset(ring.getWriteSlot(), static_cast<int>(n & 0xFF), static_cast<size_t>(ring.getSlotSize()));
            commit(n);
        }
    });
    std::atomic<uint32_t> torn{0};
    std::atomic<uint32_t> decoded{0};
    std::thread consumer([&] {
        while (!done) {
            if (!sync.waitData(ring, active)) {
                std::this_thread::yield();
                continue;
            }
            const int index = ring.getReadIndex();
            const unsigned char* slot = ring.slot(index);
            const unsigned char mark = static_cast<unsigned char>(get(slot) & 0xFF);
            // A slow decode: the record must stay as it was throughout.
            for (int pass = 0; pass < 4; ++pass) {
                for (int i = 4; i < ring.getSlotSize(); ++i) {
                    if (slot[i] != mark) {
                        ++torn;
                        break;
                    }
                }
                std::this_thread::yield();
            }
            ++decoded;
            sync.release(ring, index);
        }
    });
    // Keep switching until the consumer has decoded a good number of
    // records, however slowly this machine lets the two threads run.
    for (int i = 0; i < 5000 || decoded < 200; ++i) {
        sync.setActive(ring, active, false);
        sync.setActive(ring, active, true);
        std::this_thread::yield();
    }
    done = true;
    sync.stopWaits();
    producer.join();
    consumer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_GE(decoded, 200u);
}
