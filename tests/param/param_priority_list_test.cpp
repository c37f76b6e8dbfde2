#include "param/param_priority_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace fxbase;

namespace {

constexpr int HOST = ParamPriority::HOST_AUTOMATION;
constexpr int EDITOR_LOW = ParamPriority::EDITOR_ANIMATION;
constexpr int MIDI = ParamPriority::MIDI_CONTROLLER;

TEST(ParamPriorityList, HostWriteHoldsOffLowerSourcesForHalfASecond)
{
    ParamPriorityList list(3);
    ASSERT_EQ(list.get_size(), 3);
    EXPECT_TRUE(list.claim(1, 10.0, HOST));

    struct Step {
        double time;
        int priority;
        bool granted;
    };
    const Step steps[] = {
        {10.3, EDITOR_LOW, false},  // within the hold time
        {10.5, EDITOR_LOW, false},  // exactly at its end: still held
        {10.3, HOST, true},         // same priority: always
        {10.6, EDITOR_LOW, false},  // the host write at 10.3 re-stamped the hold
        {10.9, EDITOR_LOW, true},   // 0.6 s after the last host write
        {10.95, EDITOR_LOW, true},  // owner is now the editor
        {11.0, MIDI, true},         // higher priority at once
    };
    for (const Step& s : steps) {
        EXPECT_EQ(list.can_set(1, s.time, s.priority), s.granted) << s.time << " " << s.priority;
        EXPECT_EQ(list.claim(1, s.time, s.priority), s.granted) << s.time << " " << s.priority;
    }
    EXPECT_EQ(list.get(1).get_owner_priority(), MIDI);
    EXPECT_DOUBLE_EQ(list.get(1).get_last_write_time(), 11.0);
    // The other parameters are untouched and free.
    EXPECT_TRUE(list.can_set(0, 10.1, EDITOR_LOW));
    EXPECT_EQ(list.get(2).get_owner_priority(), ParamPriority::FREE);
}

TEST(ParamPriorityList, RefusedClaimChangesNothing)
{
    ParamPriorityList list(1);
    ASSERT_TRUE(list.claim(0, 5.0, MIDI));
    EXPECT_FALSE(list.claim(0, 5.2, HOST));
    EXPECT_EQ(list.get(0).get_owner_priority(), MIDI);
    EXPECT_DOUBLE_EQ(list.get(0).get_last_write_time(), 5.0);
}

TEST(ParamPriorityList, OnlyTheOwnerReleases)
{
    ParamPriorityList list(1);
    ASSERT_TRUE(list.claim(0, 1.0, HOST));
    list.release(0, MIDI);
    EXPECT_EQ(list.get(0).get_owner_priority(), HOST);
    list.release(0, EDITOR_LOW);
    EXPECT_EQ(list.get(0).get_owner_priority(), HOST);
    EXPECT_FALSE(list.can_set(0, 1.1, EDITOR_LOW));
    list.release(0, HOST);
    EXPECT_EQ(list.get(0).get_owner_priority(), ParamPriority::FREE);
    EXPECT_TRUE(list.can_set(0, 1.1, EDITOR_LOW));
}

TEST(ParamPriorityList, ClockWrapDoesNotLockTheParameter)
{
    // The millisecond counter wraps after about 49.7 days: time jumps back to near 0.
    ParamPriorityList list(1);
    ASSERT_TRUE(list.claim(0, 4294967.0, HOST));
    EXPECT_FALSE(list.can_set(0, 4294967.2, EDITOR_LOW));
    EXPECT_TRUE(list.claim(0, 0.1, EDITOR_LOW));
}

TEST(ParamPriorityList, IndicesOutsideTheListAreRefused)
{
    ParamPriorityList list(2);
    for (const int index : {-1, 2, 1000}) {
        EXPECT_FALSE(list.can_set(index, 1.0, 200)) << index;
        EXPECT_FALSE(list.claim(index, 1.0, 200)) << index;
        list.release(index, 200);  // ignored, must not touch memory
    }
    ParamPriorityList empty;
    EXPECT_EQ(empty.get_size(), 0);
    EXPECT_FALSE(empty.claim(0, 1.0, 200));
}

TEST(ParamPriorityList, ResizeKeepsRecordsAndAddsFreeOnes)
{
    ParamPriorityList list(2);
    ASSERT_TRUE(list.claim(1, 3.0, MIDI));
    list.resize(4);
    ASSERT_EQ(list.get_size(), 4);
    EXPECT_EQ(list.get(1).get_owner_priority(), MIDI);
    EXPECT_DOUBLE_EQ(list.get(1).get_last_write_time(), 3.0);
    EXPECT_EQ(list.get(3).get_owner_priority(), ParamPriority::FREE);
    EXPECT_DOUBLE_EQ(list.get(3).get_hold_time(), 0.5);
    list.resize(1);
    EXPECT_EQ(list.get_size(), 1);
    EXPECT_FALSE(list.claim(1, 9.0, 200));
    list.resize(-3);
    EXPECT_EQ(list.get_size(), 0);
}

// Sources on several threads claim and release at once (run under ThreadSanitizer);
// the owner is always one of the priorities in use.
TEST(ParamPriorityList, ConcurrentSources)
{
    ParamPriorityList list(4);
    const int priorities[] = {EDITOR_LOW, HOST, MIDI, 200};
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (const int p : priorities) {
        threads.emplace_back([&, p] {
            for (int k = 0; k < 3000; ++k) {
                const int index = k % 4;
                const double t = k * 0.001;
                if (list.claim(index, t, p) && p == 200) {
                    list.release(index, p);
                }
                const int owner = list.get(index).get_owner_priority();
                if (owner != 0 && owner != EDITOR_LOW && owner != HOST && owner != MIDI && owner != 200) {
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
