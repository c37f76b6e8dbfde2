/*
 * Exercises the ring queue with one producer and one consumer. It checks how many elements a given
 * capacity holds, that the indices still work after they wrap, and the smallest capacity it
 * accepts. It also checks that two threads running at once see every accepted element arrive once,
 * unsplit and in push order.
 */
#include "basic/lock_free_ring_fifo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(LockFreeRingFifo, HoldsOneLessThanItsCapacityAndRefillsAfterADrain)
{
    basic::LockFreeRingFifo<int> fifo(4000);
    int n = 0;
    // push answers false once the queue is full; with a capacity of 4000 that happens after 3999
    // elements, as the next check expects.
    while (fifo.push(n)) {
        ++n;
    }
    EXPECT_EQ(n, 3999);
    EXPECT_TRUE(fifo.is_full());
    EXPECT_FALSE(fifo.push(-1));  // dropped

    int value = -1;
    // Pops come back in push order, 0 through 3998, and only then does pop report empty.
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(fifo.pop(value));
        ASSERT_EQ(value, i);
    }
    EXPECT_FALSE(fifo.pop(value));
    EXPECT_TRUE(fifo.is_empty());

    // The indices have wrapped: the queue takes a full load again, in order.
    for (int i = 0; i < 3999; ++i) {
        ASSERT_TRUE(fifo.push(10000 + i));
    }
    EXPECT_FALSE(fifo.push(0));
    ASSERT_TRUE(fifo.pop(value));
    EXPECT_EQ(value, 10000);
    EXPECT_TRUE(fifo.push(20000));  // one slot freed, one accepted
}

TEST(LockFreeRingFifo, RefusesATooSmallCapacity)
{
    EXPECT_THROW(basic::LockFreeRingFifo<int>(1), std::runtime_error);
    // A capacity of 2 is the smallest accepted, and like the larger queue it holds one element
    // fewer than its capacity, so just one.
    basic::LockFreeRingFifo<int> smallest(2);
    EXPECT_TRUE(smallest.push(1));
    EXPECT_FALSE(smallest.push(2));
}

// A producer and a consumer at once: every accepted element arrives once, whole and in
// order. Run under ThreadSanitizer too.
TEST(LockFreeRingFifo, CarriesWholeElementsBetweenTwoThreads)
{
    struct Event {
        std::int32_t status = 0;
        std::int32_t data1 = 0;
        std::int32_t data2 = 0;
        std::uint32_t time = 0;
    };
    basic::LockFreeRingFifo<Event> fifo(64);
    constexpr int total = 200000;
    std::vector<int> accepted;
    accepted.reserve(total);

    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            // Every field is derived from i, so the consumer can recompute them from status and
            // spot an element whose fields came from two different pushes.
            const Event e{i, i ^ 0x55, -i, static_cast<std::uint32_t>(i) * 3u};
            if (fifo.push(e)) {
                // Only the producer thread touches accepted until join, and the main thread reads
                // it only after that.
                accepted.push_back(i);
            }
        }
        Event end{-1, 0, 0, 0};
        // The end marker must not be dropped like ordinary events, so it is retried until the
        // consumer has made room.
        while (!fifo.push(end)) {
            std::this_thread::yield();
        }
    });
    std::vector<int> received;
    received.reserve(total);
    bool torn = false;
    for (;;) {
        Event e;
        if (!fifo.pop(e)) {
            std::this_thread::yield();
            continue;
        }
        if (e.status == -1) {
            break;
        }
        torn = torn || e.data1 != (e.status ^ 0x55) || e.data2 != -e.status
               || e.time != static_cast<std::uint32_t>(e.status) * 3u;
        received.push_back(e.status);
    }
    producer.join();
    EXPECT_FALSE(torn);
    // Dropped pushes are allowed as long as the received sequence equals the accepted one; the
    // size check keeps the test from passing when nothing got through at all.
    EXPECT_EQ(received, accepted);
    EXPECT_GT(received.size(), 0u);
}

}  // namespace
