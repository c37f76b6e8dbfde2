#include "tests/dsp/random_session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

#ifdef NDEBUG
constexpr double k_seconds_per_case = 20.0;
#else
// Unoptimised (sanitizer) builds run a shorter session.
constexpr double k_seconds_per_case = 2.0;
#endif

// The distortion bounds the filter's input to 1; two resonant sections at full
// resonance and "Master Volume" +12 dB raise that to about 70 at worst in these
// sessions. A filter running off to infinity passes any finite bound within a few
// samples, so the bound only needs to be well above the legitimate peaks.
constexpr float k_output_bound = 256.0f;

class Stability : public ::testing::TestWithParam<float> {};

TEST_P(Stability, RandomSessionStaysFiniteAndBounded)
{
    const float fs = GetParam();
    for (int mode = -1; mode <= 2; ++mode) {
        dsptest::DspDriver drv(fs);
        dsptest::RandomSession session(drv, static_cast<std::uint32_t>(fs) + 17u * (mode + 1), mode);
        const long frames = static_cast<long>(k_seconds_per_case * fs * (mode < 0 ? 0.5 : 1.0));
        float worst = 0.0f;
        while (session.frames() < frames) {
            const float peak = session.step();
            ASSERT_FALSE(std::isnan(peak)) << "mode " << mode << " at frame " << session.frames();
            worst = std::max(worst, peak);
        }
        EXPECT_LT(worst, k_output_bound) << "mode " << mode;
        EXPECT_LE(drv.dsp().use_synth().get_nbr_active_voices(), SynthCore::k_nbr_voices);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Stability, ::testing::Values(44100.0f, 96000.0f, 192000.0f, 384000.0f));

}  // namespace
