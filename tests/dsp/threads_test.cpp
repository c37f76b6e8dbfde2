// Parameter writes, LFO phase jumps, program loads and metering from another thread while
// the audio thread processes (run it under ThreadSanitizer to check for races).

#include "tests/dsp/random_session.h"

#include "preset/program_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// The editor thread writes random parameters, LFO phases for indices 37 to 44 about once in 50
// rounds, and a program load about once in 500 rounds. It also reads the peaks and clears the clip
// detector, all while this thread renders, and each round adds one to writes.
TEST(AudioThread, ParameterWritesFromAnotherThreadWhileProcessing)
{
    dsptest::DspDriver drv;
    KestrelDsp& dsp = drv.dsp();
    fxbase::ProgramSlot program;
    ASSERT_EQ(drv.apply_builtin_program(1), 0);
    dsp.store_program(program);
    dsp.set_metering(true);

    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread editor([&] {
        dsptest::Rng rng(5);
        while (!stop.load(std::memory_order_relaxed)) {
            const int k = rng.below(KestrelDsp::k_nbr_param);
            if (k != 1) {  // the comb mode stays: MIDI is not part of this test
                dsp.use_param(k)->set_norm_and_notify(rng.unit());
            }
            if (rng.below(50) == 0) {
                dsp.set_lfo_phase(37 + rng.below(8), rng.unit());
            }
            if (rng.below(500) == 0) {
                dsp.load_program(program);
            }
            float l = 0.0f, r = 0.0f;
            dsp.get_peaks(l, r);
            if (dsp.use_clip_detector().is_clipped()) {
                dsp.use_clip_detector().clear();
            }
            writes.fetch_add(1, std::memory_order_relaxed);
        }
    });

    const int n = 256;
    std::vector<float> in(n), l(n), r(n);
    for (int i = 0; i < n; ++i) {
        in[i] = 0.3f * static_cast<float>(std::sin(i * 0.1));
    }
    bool finite = true;
    // Runs at least 2000 blocks and keeps going until the editor has made 1000 rounds, so the two
    // threads surely overlap; the break at 200000 blocks ends the run if the editor thread is
    // starved.
    for (int block = 0; block < 2000 || writes.load() < 1000; ++block) {
        drv.render(in.data(), in.data(), l.data(), r.data(), n, n);
        for (int i = 0; i < n; ++i) {
            // Once any sample of either channel is NaN or infinite, finite stays false for the
            // rest of the run.
            finite = finite && std::isfinite(l[i]) && std::isfinite(r[i]);
        }
        if (block > 200000) {
            break;
        }
    }
    // The stop flag must be set before join, else the editor loop never ends and join blocks.
    stop.store(true);
    editor.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(writes.load(), 1000);
}

}  // namespace
