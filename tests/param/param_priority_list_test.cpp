/*
 * Tests ParamPriorityList, which keeps one record per parameter with an owner priority and the
 * time of its last write. An equal priority may always write again and re-stamps the time, and a
 * higher one takes the parameter at once. A lower priority must wait until more than the hold time
 * of 0.5 s has passed since the owner's last write. A release by the owner frees the record at
 * once. The tests also cover indices outside the list, resizing, a clock that jumps back, and
 * concurrent sources.
 */
#include "param/param_priority_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace fxbase;

namespace {

// The tests rely on k_editor_low ranking below k_host and k_host below k_midi.
constexpr int k_host = ParamPriority::k_host_automation;
constexpr int k_editor_low = ParamPriority::k_editor_animation;
constexpr int k_midi = ParamPriority::k_midi_controller;

TEST(ParamPriorityList, HostWriteHoldsOffLowerSourcesForHalfASecond)
{
    ParamPriorityList list(3);
    ASSERT_EQ(list.get_size(), 3);
    // Record 1 is now owned by the host, with its last write at 10.0.
    EXPECT_TRUE(list.claim(1, 10.0, k_host));

    struct Step {
        double time;
        int priority;
        bool granted;
    };
    const Step steps[] = {
        {10.3, k_editor_low, false},  // within the hold time
        {10.5, k_editor_low, false},  // exactly at its end: still held
        {10.3, k_host, true},         // same priority: always
        {10.6, k_editor_low, false},  // the host write at 10.3 re-stamped the hold
        {10.9, k_editor_low, true},   // 0.6 s after the last host write
        {10.95, k_editor_low, true},  // owner is now the editor
        {11.0, k_midi, true},         // higher priority at once
    };
    // Each step asks can_set and then claim at the same time and priority, and both must give the
    // expected answer. Only granted claims change the record, so every step depends on the ones
    // before it.
    for (const Step& s : steps) {
        EXPECT_EQ(list.can_set(1, s.time, s.priority), s.granted) << s.time << " " << s.priority;
        EXPECT_EQ(list.claim(1, s.time, s.priority), s.granted) << s.time << " " << s.priority;
    }
    // The last granted claim, midi at 11.0, set both the owner and the time.
    EXPECT_EQ(list.get(1).get_owner_priority(), k_midi);
    EXPECT_DOUBLE_EQ(list.get(1).get_last_write_time(), 11.0);
    // The other parameters are untouched and free.
    EXPECT_TRUE(list.can_set(0, 10.1, k_editor_low));
    EXPECT_EQ(list.get(2).get_owner_priority(), ParamPriority::k_free);
}

TEST(ParamPriorityList, RefusedClaimChangesNothing)
{
    ParamPriorityList list(1);
    ASSERT_TRUE(list.claim(0, 5.0, k_midi));
    // The host ranks below midi and 5.2 is within the hold, so the claim is refused and leaves
    // midi and 5.0 in place.
    EXPECT_FALSE(list.claim(0, 5.2, k_host));
    EXPECT_EQ(list.get(0).get_owner_priority(), k_midi);
    EXPECT_DOUBLE_EQ(list.get(0).get_last_write_time(), 5.0);
}

TEST(ParamPriorityList, OnlyTheOwnerReleases)
{
    ParamPriorityList list(1);
    ASSERT_TRUE(list.claim(0, 1.0, k_host));
    // Releases by priorities other than the owner's are ignored.
    list.release(0, k_midi);
    EXPECT_EQ(list.get(0).get_owner_priority(), k_host);
    list.release(0, k_editor_low);
    EXPECT_EQ(list.get(0).get_owner_priority(), k_host);
    EXPECT_FALSE(list.can_set(0, 1.1, k_editor_low));
    list.release(0, k_host);
    EXPECT_EQ(list.get(0).get_owner_priority(), ParamPriority::k_free);
    // Releasing also drops the hold: 1.1 is only 0.1 s after the host's write at 1.0, yet the
    // editor may write.
    EXPECT_TRUE(list.can_set(0, 1.1, k_editor_low));
}

TEST(ParamPriorityList, ClockWrapDoesNotLockTheParameter)
{
    // The millisecond counter wraps after about 49.7 days: time jumps back to near 0.
    ParamPriorityList list(1);
    // 4294967 s lies just before 2^32 ms, the point where the counter wraps.
    ASSERT_TRUE(list.claim(0, 4294967.0, k_host));
    EXPECT_FALSE(list.can_set(0, 4294967.2, k_editor_low));
    // After the wrap the time is earlier than the last write, and the lower-priority claim is
    // still granted instead of being locked until the clock catches up.
    EXPECT_TRUE(list.claim(0, 0.1, k_editor_low));
}

TEST(ParamPriorityList, IndicesOutsideTheListAreRefused)
{
    ParamPriorityList list(2);
    for (const int index : {-1, 2, 1000}) {
        EXPECT_FALSE(list.can_set(index, 1.0, 200)) << index;
        EXPECT_FALSE(list.claim(index, 1.0, 200)) << index;
        // Priority 200 is used here only as a plain value; the point is that nothing is granted or
        // written.
        list.release(index, 200);  // ignored, must not touch memory
    }
    // A default-constructed list has no records and refuses every index.
    ParamPriorityList empty;
    EXPECT_EQ(empty.get_size(), 0);
    EXPECT_FALSE(empty.claim(0, 1.0, 200));
}

TEST(ParamPriorityList, ResizeKeepsRecordsAndAddsFreeOnes)
{
    ParamPriorityList list(2);
    ASSERT_TRUE(list.claim(1, 3.0, k_midi));
    // Records 0 and 1 keep their state, and records 2 and 3 start free with the 0.5 s hold.
    list.resize(4);
    ASSERT_EQ(list.get_size(), 4);
    EXPECT_EQ(list.get(1).get_owner_priority(), k_midi);
    EXPECT_DOUBLE_EQ(list.get(1).get_last_write_time(), 3.0);
    EXPECT_EQ(list.get(3).get_owner_priority(), ParamPriority::k_free);
    EXPECT_DOUBLE_EQ(list.get(3).get_hold_time(), 0.5);
    list.resize(1);
    EXPECT_EQ(list.get_size(), 1);
    // Index 1 was dropped by the shrink, so it is now outside the list.
    EXPECT_FALSE(list.claim(1, 9.0, 200));
    // A negative size gives an empty list.
    list.resize(-3);
    EXPECT_EQ(list.get_size(), 0);
}

// Sources on several threads claim and release at once (run under ThreadSanitizer);
// the owner is always one of the priorities in use.
TEST(ParamPriorityList, ConcurrentSources)
{
    ParamPriorityList list(4);
    // The source with priority 200 releases right after each granted claim, so owners also keep
    // changing back to free.
    const int priorities[] = {k_editor_low, k_host, k_midi, 200};
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (const int p : priorities) {
        threads.emplace_back([&, p] {
            for (int k = 0; k < 3000; ++k) {
                const int index = k % 4;
                // Each thread keeps its own clock, so the times seen by one record interleave out
                // of order across threads.
                const double t = k * 0.001;
                if (list.claim(index, t, p) && p == 200) {
                    list.release(index, p);
                }
                const int owner = list.get(index).get_owner_priority();
                // The check allows 0 and the four priorities in use; any other value would mean a
                // torn record.
                if (owner != 0 && owner != k_editor_low && owner != k_host && owner != k_midi && owner != 200) {
                    ++bad;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
