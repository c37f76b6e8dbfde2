/*
 * Renders signals through a DspDriver-hosted engine and checks the results, and also tests the
 * distortion stage and the filter stage's coefficients. Each test builds a fresh DspDriver, sets
 * parameters by index with set_real or loads a built-in program, renders, then reads state back
 * through dsp(), dsp_filter() or the stage's static curve. The impulse test finds the comb's
 * ringing by scanning single-frequency magnitudes. The others check finiteness, level bounds,
 * metering and coefficients against fixed expected values.
 */
#include "tests/dsp/dsp_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using dsptest::DspDriver;

// Returns the magnitude of x's component at freq by running the second-order recursion over every
// sample and combining the last two states, so freq need not fall on a DFT bin. Example: freq =
// fs/4 gives w = π/2 and c = 0, so each step is s0 = v − s2.
double magnitude_at(const std::vector<float>& x, double freq, double fs)
{
    // Goertzel.
    const double w = 2.0 * std::numbers::pi * freq / fs;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2);
}

TEST(Render, ImpulseThroughProgramZeroRingsAtItsCombFrequency)
{
    DspDriver drv;
    ASSERT_EQ(drv.apply_builtin_program(0), 0);
    const int n = 44100;
    std::vector<float> in(n, 0.0f), l(n), r(n);
    in[0] = 1.0f;
    drv.render(in.data(), in.data(), l.data(), r.data(), n);
    const float comb = drv.dsp().use_synth().use_voice(0).get_freq();
    ASSERT_GT(comb, 20.0f);
    // The strongest peak between 20 Hz and 2.5 × the comb frequency.
    double best_f = 0.0, best_m = -1.0;
    // The scan runs from 20 Hz to 2.5 × comb, so a partial at twice the comb frequency lies inside
    // it and must still score below the fundamental. For a 110 Hz comb that is 20 to 275 Hz, 1020
    // points, with a tolerance of ±1.1 Hz.
    for (double f = 20.0; f < 2.5 * comb; f += 0.25) {
        const double m = magnitude_at(l, f, 44100.0);
        if (m > best_m) {
            best_m = m;
            best_f = f;
        }
    }
    EXPECT_NEAR(best_f, comb, 0.01 * comb);
}

TEST(Render, EveryBuiltInProgramIsFiniteAndAudible)
{
    const int nbr = DspDriver::count_builtin_programs();
    ASSERT_EQ(nbr, 8);
    const int n = 44100;
    std::vector<float> in(n);
    // A test signal: a decaying pluck every 0.25 s over a little noise.
    std::uint32_t seed = 7;
    for (int i = 0; i < n; ++i) {
        // Linear congruential step on a 32-bit seed. (seed >> 8) keeps the top 24 bits, and
        // dividing by 2^23 gives [0, 2), so the noise term spans ±0.01.
        seed = seed * 1664525u + 1013904223u;
        // t restarts every 11025 samples (0.25 s), giving four plucks a second. By t = 0.25 the
        // envelope exp(−30 t) is about 5.5e-4, so each pluck has died away before the next.
        const double t = (i % 11025) / 44100.0;
        in[i] = static_cast<float>(0.5 * std::exp(-t * 30.0) * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                                   0.01 * ((seed >> 8) / 8388608.0 - 1.0));
    }
    for (int p = 0; p < nbr; ++p) {
        DspDriver drv;
        ASSERT_EQ(drv.apply_builtin_program(p), 0);
        std::vector<float> l(n), r(n);
        // The engine takes the program's comb mode at its first sub-block; a "MIDI Poly"
        // program sounds through its voices only while a note holds.
        drv.render(in.data(), in.data(), l.data(), r.data(), 64);
        if (drv.dsp().use_synth().get_mode() == SynthCore::MODE_MIDI_POLY) {
            drv.dsp().note_on(0, 57, 57.0f, 0.0f, 1.0f, 1);
        }
        drv.render(in.data(), in.data(), l.data(), r.data(), n);
        double energy = 0.0;
        float peak = 0.0f;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << p << " @" << i;
            energy += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
            peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
        }
        // RMS over both channels together (2n samples). A program whose output stays near silence
        // for the whole second fails, and the message names it.
        EXPECT_GT(std::sqrt(energy / (2.0 * n)), 1e-3) << drv.dsp().get_program_name();
        EXPECT_LT(peak, 8.0f) << drv.dsp().get_program_name();
    }
}

TEST(DistoStage, CurvePoints)
{
    const struct {
        float x;
        double y;
    } cases[] = {
        {0.0f, 0.0},
        {20.0f, std::tanh(16.0)},
        {-20.0f, 2.0 / std::numbers::pi * std::atan(-8.0 * std::numbers::pi)},
        {1.0f, std::tanh(1.0)},
        {-1.0f, -2.0 / std::numbers::pi * std::atan(std::numbers::pi / 2.0)},
        {3.0f, std::tanh(3.0)},
        {-7.0f, 2.0 / std::numbers::pi * std::atan(-3.5 * std::numbers::pi)},
    };
    // At the knots the table is the curve itself (to float rounding).
    for (const auto& c : cases) {
        // The ±20 cases show the input clamped to ±16. Positive inputs follow tanh, negative ones
        // 2/π·atan(π·x/2), and −20 yields the atan value at −16.
        EXPECT_NEAR(DistoStage::shape(c.x), c.y, 1e-5) << c.x;
    }
    // Between knots a cubic of unit width: within 2 % of the curve, and asymmetric.
    const float half_pos = DistoStage::shape(0.5f);
    const float half_neg = DistoStage::shape(-0.5f);
    EXPECT_NEAR(half_pos, std::tanh(0.5), 0.02);
    EXPECT_NEAR(half_neg, 2.0 / std::numbers::pi * std::atan(-std::numbers::pi / 4.0), 0.02);
    // tanh(0.5) ≈ 0.462 against 2/π·atan(π/4) ≈ 0.424, so a positive input comes out larger in
    // magnitude than its negative.
    EXPECT_GT(half_pos, -half_neg);
    EXPECT_EQ(DistoStage::shape(0.0f), 0.0f);
}

TEST(FilterStage, MeteringPeaksAndClipLight)
{
    struct Case {
        bool stereo;
        float level;
        bool clipped;
    };
    // Master volume +12 dB, flat filter: loud inputs clip, quiet ones do not.
    const Case cases[] = {{true, 0.05f, false}, {false, 0.05f, false}, {true, 0.9f, true}};
    for (const Case& c : cases) {
        DspDriver drv;
        // With right_out false the test expects the left and right peak readings to be identical.
        drv.host().right_out = c.stereo;
        drv.set_real(7, 0.0);      // no feedback
        drv.set_real(27, 20480.0);
        drv.set_real(36, 4.0);
        drv.dsp().set_metering(true);
        std::vector<float> in(2048), l(2048), r(2048);
        for (int i = 0; i < 2048; ++i) {
            in[i] = c.level * static_cast<float>(std::sin(i * 0.05));
        }
        drv.render(in.data(), in.data(), l.data(), r.data(), 2048);
        float pl = 0.0f, pr = 0.0f;
        drv.dsp().get_peaks(pl, pr);
        EXPECT_GT(pl, 0.0f);
        if (!c.stereo) {
            EXPECT_EQ(pl, pr);
        }
        EXPECT_EQ(drv.dsp().use_clip_detector().is_clipped(), c.clipped) << c.level;
        // Turning metering off must zero both peaks and release the clip light, including after
        // the loud case has clipped.
        drv.dsp().set_metering(false);
        drv.dsp().get_peaks(pl, pr);
        EXPECT_EQ(pl, 0.0f);
        EXPECT_EQ(pr, 0.0f);
        EXPECT_FALSE(drv.dsp().use_clip_detector().is_clipped());
    }
}

TEST(FilterStage, ResonanceCoefficientsAndCompensation)
{
    struct Case {
        double reso;
        double type;
        float q0, q1, g0;
        float gain;
    };
    // The fields are the first and second section's damping, the first section's integrator gain
    // and the filter's level-compensation target. A q1 of −1 marks a case whose second section is
    // not checked.
    const Case cases[] = {
        {0.0, 0.0, 2.0f, 0.9216f, 1.0f, 1.0f},
        {1.0, 0.0, 0.0f, -1.0f, 1.0078125f, 0.2f / 0.7f},
        {0.0, 1.0, 2.0f, -1.0f, 1.0f, 2.0f},
        {1.0, 1.0, 0.0f, -1.0f, 1.0078125f, static_cast<float>(2.0 * std::exp(-1.0))},
    };
    for (const Case& c : cases) {
        DspDriver drv;
        drv.set_real(27, 200.0);  // low cutoff: the stability term stays out of the way
        drv.set_real(31, c.reso);
        drv.set_real(35, c.type);
        std::vector<float> in(64, 0.0f), l(64), r(64);
        drv.render(in.data(), in.data(), l.data(), r.data(), 64);
        KestrelDsp& dsp = drv.dsp();
        (void)dsp;
        SCOPED_TRACE(c.reso);
        SCOPED_TRACE(c.type);
        const FilterStage& fs = drv.dsp_filter();
        EXPECT_NEAR(fs.use_section(0).q(), c.q0, 1e-4);
        if (c.q1 >= 0.0f) {
            EXPECT_NEAR(fs.use_section(1).q(), c.q1, 1e-4);
        }
        EXPECT_NEAR(fs.use_section(0).g(), c.g0, 1e-6);
        // The soft limit's floor stays below the section's own gain.
        EXPECT_LE(fs.get_g_min(0), fs.use_section(0).g());
        EXPECT_NEAR(fs.get_gain_target(), c.gain, 1e-5);
    }
}

}  // namespace

namespace {

TEST(DistoStage, BlockEqualsTheCurveSampleBySample)
{
    fxbase::PluginInternal reg;
    DistoStage stage;
    ASSERT_EQ(stage.create_params(reg), 0);
    stage.set_sample_rate(44100.0f);
    std::vector<float> a(63), b(63);
    for (int i = 0; i < 63; ++i) {
        a[i] = -20.0f + 40.0f * static_cast<float>(i) / 62.0f;
        b[i] = 0.37f * static_cast<float>(i % 9) - 1.4f;
    }
    // Indices 3 to 10 overwrite the −20 to 20 ramp to probe the clamp edge at ±16 and just inside
    // it, NaN, both infinities and zero.
    a[3] = 16.0f;
    a[4] = -16.0f;
    a[5] = 15.999999f;
    a[6] = -15.999999f;
    a[7] = std::nanf("");
    a[8] = INFINITY;
    a[9] = -INFINITY;
    a[10] = 0.0f;
    // The frames interleave a on the left channel and b on the right. The block result must match
    // the scalar curve bit for bit on each channel.
    std::vector<float> frames(2 * 63);
    for (int i = 0; i < 63; ++i) {
        frames[2 * i] = a[i];
        frames[2 * i + 1] = b[i];
    }
    stage.process(frames.data(), 63);  // "Dist Gain" 1, no LFO: the curve alone
    for (int i = 0; i < 63; ++i) {
        EXPECT_EQ(frames[2 * i], DistoStage::shape(a[i])) << i << " x=" << a[i];
        EXPECT_EQ(frames[2 * i + 1], DistoStage::shape(b[i])) << i;
    }
    // A NaN input comes out as exactly 0.
    EXPECT_EQ(frames[2 * 7], 0.0f);
}

}  // namespace
