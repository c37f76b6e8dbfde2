// The built plug-in while a host changes the sample rate and resumes from its
// user-interface thread as the audio thread keeps processing. The new rate must never
// reach the DSP under a running process call: run under ThreadSanitizer (the tsan
// preset), any such overlap is a reported race; here the output must stay finite.
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(KestrelRateChange, RateChangesWhileAudioRunsNeverMeetAProcessCall)
{
    host::PluginLibrary library;
    ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error();
    // No transport: the audio thread then calls nothing on the host's side.
    host::HostBehaviour behaviour;
    behaviour.time_info = false;
    host::Vst2Host h(behaviour);
    ASSERT_EQ(h.open(library.entry(), library.directory()), 0);
    AEffect* effect = h.effect();
    h.set_program(2);
    h.set_sample_rate(44100.0);
    h.set_block_size(256);
    h.resume();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        std::vector<float> in(256);
        std::vector<float> left(256);
        std::vector<float> right(256);
        float* ins[] = {in.data(), in.data()};
        float* outs[] = {left.data(), right.data()};
        for (int b = 0; !stop.load(); ++b) {
            for (int i = 0; i < 256; ++i) {
                in[i] = 0.3f * std::sin(0.05f * static_cast<float>(256 * b + i));
            }
            effect->processReplacing(effect, ins, outs, 256);
            for (int i = 0; i < 256; ++i) {
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
                    finite = false;
                }
            }
            ++blocks;
        }
    });
    // A loaded machine may start the audio thread late: the changes must meet running audio.
    while (blocks.load() == 0) {
        std::this_thread::yield();
    }
    const float rates[] = {48000.0f, 96000.0f, 44100.0f, 192000.0f};
    for (int i = 0; i < 200; ++i) {
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rates[i % 4]);
        if (i % 2 == 1) {
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        }
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(finite.load());
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

}  // namespace
