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
