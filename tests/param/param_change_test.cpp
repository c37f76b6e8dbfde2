/*
 * Tests how parameters carry a value change. It covers the order of the on_change, update and
 * listener steps, what init_param resets, and how ParamTempo and a TimeBase hand the tempo to each
 * other with and without host sync. It also checks that concurrent writers leave readable values
 * behind. LoggedFreq and LogListener write into one shared log vector, so the order of steps
 * across both objects is visible. CountingFlag only counts notifications. The log pointers must be
 * set before any change, since the overrides write through them without a check.
 */
#include "contract/notification_flag.h"
#include "param/param_freq.h"
#include "param/param_list.h"
#include "param/param_tempo.h"
#include "contract/time_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace fxbase;

namespace {

// Records the order of the steps of a value change.
class LoggedFreq : public ParamFreq {
public:
    std::vector<std::string>* log = nullptr;
    // Logs the real value seen at the time, which shows that the conversion from the normalised
    // value is done before on_change runs.
    void on_change() override { log->push_back("on_change " + std::to_string(get_real_val())); }
    void update() override { log->push_back("update"); }
};

class LogListener : public NotifiedInterface {
public:
    std::vector<std::string>* log = nullptr;
    NotifierInterface* last = nullptr;
    void notify(NotifierInterface& changed) override
    {
        last = &changed;
        log->push_back("notify");
    }
};

TEST(ParamChange, OutsideChangeRunsStepsInOrder)
{
    std::vector<std::string> log;
    LoggedFreq p;
    LogListener listener;
    p.log = &log;
    listener.log = &log;
    // The second argument, 0, is the automation level checked two lines below.
    p.init_param(440.0, 0, "Comb");
    EXPECT_TRUE(log.empty());  // initialisation notifies nobody
    EXPECT_EQ(p.get_automation_level(), 0);

    p.set_listener(&listener);
    // Norm 0, 0.5 and 1 give 20, 640 and 20480 in this test, which fits 20·1024^norm, a
    // logarithmic range.
    p.set_norm_and_notify(1.0f);
    EXPECT_FLOAT_EQ(p.get_norm_val(), 1.0f);
    EXPECT_DOUBLE_EQ(p.get_real_val(), 20480.0);
    EXPECT_EQ(log, (std::vector<std::string>{"on_change " + std::to_string(20480.0), "update", "notify"}));
    EXPECT_EQ(listener.last, static_cast<NotifierInterface*>(&p));

    log.clear();
    // 640 is 20·32, that is 20·1024^0.5, so the normalised value comes back as 0.5. The three log
    // entries show the same steps run for a real-value write.
    p.set_real_and_notify(640.0);
    EXPECT_FLOAT_EQ(p.get_norm_val(), 0.5f);
    EXPECT_EQ(log.size(), 3u);

    // Without a listener the change still happens.
    p.set_listener(nullptr);
    p.set_norm_and_notify(0.0f);
    EXPECT_DOUBLE_EQ(p.get_real_val(), 20.0);
}

TEST(ParamChange, InitClearsFlagAndSetsBothForms)
{
    // Before init_param the automation level reads -1.
    ParamFilterType p;
    EXPECT_EQ(p.get_automation_level(), -1);
    p.set_flag(7);
    // Resets the flag set just before, sets the automation level to 3 and stores both the real and
    // the normalised form.
    p.init_param(2.0, 3);
    EXPECT_EQ(p.get_flag(), 0);
    EXPECT_EQ(p.get_automation_level(), 3);
    EXPECT_DOUBLE_EQ(p.get_real_val(), 2.0);
    EXPECT_FLOAT_EQ(p.get_norm_val(), 2.0f / 3.0f);
}

class CountingFlag : public NotificationFlag {
public:
    int count = 0;

protected:
    // Counts each notification, so tests can check how many times a change was reported.
    void on_notify(NotifierInterface&) override { ++count; }
};

struct TempoFixture : ::testing::Test {
    TimeBase tb;
    ParamTempo tempo;
    CountingFlag flag;
    void SetUp() override
    {
        // The listener is attached only after init, so initialisation adds nothing to the count.
        tempo.init_param(120.0, 0, tb);
        tempo.set_listener(&flag);
    }
};

TEST_F(TempoFixture, WithoutSyncTheParameterDrivesTheTimeBase)
{
    tempo.set_host_sync(false);
    // Norm 0.5 gives 150 here and tempo 100 gives norm 40/180, which fits 60 + 180·norm over 60 to
    // 240. Without sync the value is also written into the time base.
    tempo.set_norm_and_notify(0.5f);
    EXPECT_DOUBLE_EQ(tempo.get_real_val(), 150.0);
    EXPECT_DOUBLE_EQ(tb.get_tempo(), 150.0);
    EXPECT_EQ(flag.count, 1);

    // A host tempo arriving meanwhile is overwritten by the parameter's own value.
    tb.set_tempo(90.0);
    // update writes the parameter's own 150 back over the host's 90 without a new notification, so
    // the count stays 1.
    tempo.update();
    EXPECT_DOUBLE_EQ(tb.get_tempo(), 150.0);
    EXPECT_DOUBLE_EQ(tempo.get_real_val(), 150.0);
    EXPECT_EQ(flag.count, 1);
}

TEST_F(TempoFixture, WithSyncTheParameterFollowsTheHost)
{
    tempo.set_host_sync(true);
    EXPECT_TRUE(tempo.is_host_sync());
    tb.set_tempo(100.0);
    // With sync, update copies the host tempo into the parameter and notifies once: 100 gives norm
    // (100-60)/180.
    tempo.update();
    EXPECT_DOUBLE_EQ(tempo.get_real_val(), 100.0);
    EXPECT_FLOAT_EQ(tempo.get_norm_val(), 40.0f / 180.0f);
    EXPECT_EQ(flag.count, 1);
    EXPECT_TRUE(flag.is_set());

    // Same tempo again (within 0.0001): nothing to tell.
    tb.set_tempo(100.00005);
    tempo.update();
    EXPECT_DOUBLE_EQ(tempo.get_real_val(), 100.0);
    EXPECT_EQ(flag.count, 1);

    // A write to the parameter snaps back to the host tempo; the time base keeps it.
    tb.set_tempo(100.0);
    // Under sync, the write ends with the host's 100 in both the parameter and the time base.
    tempo.set_norm_and_notify(1.0f);
    EXPECT_DOUBLE_EQ(tempo.get_real_val(), 100.0);
    EXPECT_DOUBLE_EQ(tb.get_tempo(), 100.0);
}

// Writers on several threads, a reader like the audio thread: the stored values must be
// race-free (run under ThreadSanitizer) and every read value one that was written.
TEST(ParamChange, ConcurrentWritersAndReader)
{
    TimeBase tb;
    ParamTempo tempo;
    NotificationFlag flag;
    tempo.init_param(120.0, 0, tb);
    tempo.set_listener(&flag);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};

    // The reader checks only after a notification, and test_and_clear consumes the flag so each
    // notification is checked once.
    std::thread reader([&] {
        while (!stop.load()) {
            if (flag.test_and_clear()) {
                const double t = tb.get_tempo();
                const double r = tempo.get_real_val();
                const float n = tempo.get_norm_val();
                if (t < 60.0 || t > 240.0 || r < 60.0 || r > 240.0 || n < 0.0f || n > 1.0f) {
                    ++bad;
                }
            }
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int k = 0; k < 2000; ++k) {
                // (k + 7w) % 100 / 99 stays within 0 to 1, so every write is a legal normalised
                // value.
                tempo.set_norm_and_notify(static_cast<float>((k + w * 7) % 100) / 99.0f);
                if (k % 100 == 0) {
                    // On every 100th iteration sync is switched on when k is a multiple of 200,
                    // and off otherwise. The host tempo 60 + k % 180 stays within 60 to 239.
                    tempo.set_host_sync(k % 200 == 0);
                    tb.set_tempo(60.0 + k % 180);
                    tempo.update();
                }
            }
        });
    }
    for (auto& t : writers) {
        t.join();
    }
    // The stop flag is raised only after both writers have joined, so the reader runs for the
    // whole write phase.
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
