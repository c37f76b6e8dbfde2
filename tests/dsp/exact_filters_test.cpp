// The recursive filters that sit at very low frequencies (the 10 Hz output high-pass, the
// comb loop's bell and shelf down to 20 Hz) must keep their response at every supported
// rate. The production kernels run against the design classes as their reference, and
// the engine's own coefficients are checked where they run.
#include "dsp/biquad_lanes.h"
#include "dsp/biquad_typed.h"
#include "tests/dsp/reference_filters.h"
#include "tests/dsp/dsp_driver.h"
#include "tests/dsp/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dsptest::DspDriver;

const float RATES[] = {44100.0f, 96000.0f, 192000.0f, 384000.0f};

int find_param(KestrelDsp& dsp, const std::string& name)
{
    for (int k = 0; k < dsp.get_nbr_param(); ++k) {
        char text[64];
        dsp.use_param(k)->get_name(text, sizeof(text));
        if (name == text) {
            return k;
        }
    }
    return -1;
}

// Runs the production kernel and the reference side by side on `x` (both channels, the
// right one negated): every output sample must be the same.
template <typename Lanes, typename Reference>
void expect_same_as_reference(Lanes lanes, Reference ref, const std::vector<float>& x, const char* what, float fs)
{
    for (std::size_t i = 0; i < x.size(); ++i) {
        const dsp::V2d y = lanes.step(dsp::V2d{x[i], -x[i]});
        const float l = ref.process(x[i], 0);
        const float r = ref.process(-x[i], 1);
        if (static_cast<float>(y[0]) != l || static_cast<float>(y[1]) != r) {
            ADD_FAILURE() << what << " at " << fs << " Hz differs from its reference at sample " << i;
            return;
        }
    }
}

TEST(ExactFilters, OutputHighPassRemovesADcStepAtEveryRate)
{
    for (float fs : RATES) {
        DspDriver drv(fs);
        const SynthCore& synth = drv.dsp().use_synth();
        const int n = static_cast<int>(2.5 * fs);
        const std::vector<float> step(static_cast<std::size_t>(n), 0.3f);
        expect_same_as_reference(synth.begin_output_filter(), dsptest::BiquadReference(synth.use_output_filter_design()), step,
                                 "high-pass", fs);

        dsp::BiquadLanes hp = synth.begin_output_filter();
        double tail = 0.0;
        const int tail_from = n - static_cast<int>(0.1 * fs);
        for (int i = 0; i < n; ++i) {
            const double y = hp.step(dsp::V2d{0.3, 0.3})[0];
            tail += (i >= tail_from) ? y : 0.0;
        }
        EXPECT_LT(std::fabs(tail / (n - tail_from)), 1e-5) << fs << " Hz";
    }
}

TEST(ExactFilters, EngineOutputOfADcStepSettlesToZero)
{
    // Through the whole engine (program 0's comb passes DC): 2.5 s after a step of 0.3
    // the output's mean is gone.
    for (float fs : RATES) {
        DspDriver drv(fs);
        ASSERT_EQ(drv.apply_builtin_program(0), 0);
        const int n = static_cast<int>(2.5 * fs);
        std::vector<float> in(static_cast<std::size_t>(n), 0.3f), l(in.size()), r(in.size());
        drv.render(in.data(), in.data(), l.data(), r.data(), n);
        double mean = 0.0;
        const int from = n - static_cast<int>(0.1 * fs);
        for (int i = from; i < n; ++i) {
            mean += l[i];
        }
        EXPECT_LT(std::fabs(mean / (n - from)), 1e-4) << fs << " Hz";
    }
}

TEST(ExactFilters, BellKernelPeaksAtItsGainAtEveryRate)
{
    for (float fs : RATES) {
        BiquadTyped bell;
        bell.set_type(BiquadTyped::kPeak, 2.0, 4.0);
        bell.set_sample_rate(fs);
        bell.set_cutoff(20.0f);
        bell.design();
        dsp::BiquadLanes lanes;
        lanes.load(bell);
        std::vector<float> noise(8192);
        std::uint32_t seed = 3;
        for (float& v : noise) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        expect_same_as_reference(lanes, dsptest::BiquadReference(bell), noise, "bell", fs);
        const double peak = filter_test::sine_amplitude(
            [&](float x) { return static_cast<float>(lanes.step(dsp::V2d{x, x})[0]); }, 20.0, fs);
        EXPECT_NEAR(peak, 2.0, 0.01) << fs << " Hz";
    }
}

TEST(ExactFilters, VoiceLoopFiltersKeepTheirResponseAtEveryRate)
{
    // "Fdbk Filt" 20 Hz at full resonance (q = 4) and full damping amount: the voice's
    // bell peaks at k·q with k = sqrt(sqrt(2) / q), the shelf passes the lows.
    for (float fs : RATES) {
        DspDriver drv(fs);
        KestrelDsp& dsp = drv.dsp();
        drv.set_real(find_param(dsp, "Fdbk Filt"), 20.0);
        drv.set_real(find_param(dsp, "Fdbk Filt Reso"), 1.0);
        drv.set_real(find_param(dsp, "Fdbk Filt Amnt"), 1.0);
        std::vector<float> in(256, 0.0f), l(256), r(256);
        drv.render(in.data(), in.data(), l.data(), r.data(), 256);
        const Voice& voice = dsp.use_synth().use_voice(0);
        ASSERT_TRUE(voice.is_active());
        const double q = 4.0;
        const double k = std::sqrt(std::sqrt(2.0) / q);
        // The loop's filters as the voice runs them: at 20 Hz the bell's peak and the
        // shelf's −3 dB (its cutoff, no high-frequency gain left), a decade below the
        // bell's gain k.
        const auto through_loop = [&voice](double hz, float fs_) {
            dsp::CombLoopLanes loop = voice.use_loop();
            loop.clear();
            loop.promote(dsp::LoopForm::full);
            dsp::V2d level;
            return filter_test::sine_amplitude(
                [&](float x) { return static_cast<float>(loop.step<dsp::LoopForm::full>(dsp::V2d{x, x}, level)[0]); }, hz, fs_);
        };
        EXPECT_NEAR(through_loop(20.0, fs) / (k * q / std::sqrt(2.0)), 1.0, 0.01) << fs << " Hz";
        EXPECT_NEAR(through_loop(2.0, fs) / k, 1.0, 0.01) << fs << " Hz";
    }
}

}  // namespace
