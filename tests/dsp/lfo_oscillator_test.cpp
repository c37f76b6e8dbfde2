/*
 * Checks the low-frequency oscillator through its public accessors. It covers the random
 * waveform's seed and held value at each period, and each shape's value against a closed form over
 * a phase of 0 to 16 units. It also covers sine-table wrapping, the phase increment set by period
 * and sample rate, phase requests, and the two noise waveforms' filtered draws. Every test that
 * advances the oscillator sets the sample rate and period first, since the increment is derived
 * from both. Expected values are computed in double and compared with tolerances sized for float
 * results.
 */
#include "dsp/lfo_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double k_pi = std::numbers::pi;

TEST(LfoOscillator, RandomSequenceFromSeedOne)
{
    LfoOscillator osc;
    osc.set_waveform(LfoOscillator::kRandom);
    osc.set_sample_rate(44100.0f);
    // At 44100 Hz a period of 64/44100 s is exactly 64 samples, so a new draw falls on every 64th
    // sample.
    osc.set_period(64.0 / 44100.0);  // one period per sub-block of 64
    EXPECT_EQ(osc.seed(), 1u);
    EXPECT_EQ(osc.value(), 0.0f);

    osc.advance(63);
    EXPECT_EQ(osc.seed(), 1u);  // not yet a full period
    osc.advance(1);
    // The first full period moves the seed once from 1, and the value becomes that draw.
    EXPECT_EQ(osc.seed(), 1103527590u);
    EXPECT_NEAR(osc.value(), 0.0277402f, 1e-7f);
    osc.advance(64);
    EXPECT_EQ(osc.seed(), 377401575u);
    EXPECT_NEAR(osc.value(), -0.6485174f, 1e-7f);
    // The value is held between draws.
    osc.advance(32);
    EXPECT_NEAR(osc.value(), -0.6485174f, 1e-7f);

    // A restart clears the value but the generator runs on.
    osc.restart();
    EXPECT_EQ(osc.value(), 0.0f);
    EXPECT_EQ(osc.phase(), 0.0);
    osc.advance(64);
    EXPECT_EQ(osc.seed(), 662824084u);
}

TEST(LfoOscillator, WaveformValues)
{
    // Pairs a waveform number with its exact value as a function of phase p, where one period
    // spans 16 units.
    struct Case {
        int waveform;
        double (*expected)(double p);
    };
    // Sine makes one cycle over the 16 units. The triangle goes from 1 at p = 0 to −1 at p = 8 and
    // back, the ramps span −1 to 1, and the cosine shapes cover half a cycle. Waveform 12 is
    // expected to give 0.
    const Case cases[] = {
        {LfoOscillator::kSine, [](double p) { return std::sin(2 * k_pi * p / 16); }},
        {LfoOscillator::kTriangle, [](double p) { return std::fabs(p / 4 - 2) - 1; }},
        {LfoOscillator::kSquare, [](double p) { return p < 8 ? 1.0 : -1.0; }},
        {LfoOscillator::kRampUp, [](double p) { return p / 8 - 1; }},
        {LfoOscillator::kCosUp, [](double p) { return -std::cos(k_pi * p / 16); }},
        {LfoOscillator::kRampDown, [](double p) { return 1 - p / 8; }},
        {LfoOscillator::kCosDown, [](double p) { return std::cos(k_pi * p / 16); }},
        {12, [](double) { return 0.0; }},
    };
    LfoOscillator osc;
    for (const Case& c : cases) {
        osc.set_waveform(c.waveform);
        double worst = 0.0;
        for (int i = 0; i < 1600; ++i) {
            // Steps of 0.01 from 0.003 to 15.993 stay inside one period without touching p = 16;
            // the ends are checked separately below.
            const double p = i * 0.01 + 0.003;
            worst = std::fmax(worst, std::fabs(osc.value_at(p) - c.expected(p)));
        }
        // The cubic sine table is accurate to a few 1e-5; the rest is exact in float.
        EXPECT_LT(worst, 7e-5) << "waveform " << c.waveform;
    }
    // Ends of the period.
    osc.set_waveform(LfoOscillator::kTriangle);
    EXPECT_EQ(osc.value_at(0.0), 1.0f);
    EXPECT_EQ(osc.value_at(8.0), -1.0f);
    osc.set_waveform(LfoOscillator::kCosUp);
    EXPECT_NEAR(osc.value_at(0.0), -1.0f, 1e-5f);
    EXPECT_NEAR(osc.value_at(15.999), 1.0f, 1e-5f);
}

TEST(LfoOscillator, SineTableWrapsAnyPhase)
{
    // Negative phases and phases past 16 check that sine_at reduces any phase modulo 16, for
    // example −20.25 behaves as 11.75.
    for (double p : {-20.25, -3.5, 0.0, 7.75, 16.0, 19.5, 35.125}) {
        EXPECT_NEAR(LfoOscillator::sine_at(p), std::sin(2 * k_pi * p / 16), 7e-5) << p;
    }
}

TEST(LfoOscillator, PhaseAdvanceFollowsPeriod)
{
    LfoOscillator osc;
    osc.set_sample_rate(44100.0f);
    osc.set_period(0.5);  // one beat at 120 BPM
    // The increment is 16 phase units divided by the period in samples: 0.5 s × 44100 = 22050
    // samples, about 7.256e-4 per sample.
    EXPECT_DOUBLE_EQ(osc.increment(), 16.0 / (0.5 * 44100.0));
    osc.advance(64);
    EXPECT_DOUBLE_EQ(osc.phase(), 64 * 16.0 / 22050.0);
    // The phase wraps by 16 each period, and the tolerance covers the rounding gathered over 50
    // additions.
    for (int i = 0; i < 50; ++i) {
        osc.advance(441);
    }
    // 22114 samples: one full period plus 64 samples.
    EXPECT_NEAR(osc.phase(), 64 * 16.0 / 22050.0, 1e-9);

    // A rate change alone recomputes the increment with the period kept: 0.5 s at 96000 Hz is
    // 48000 samples.
    osc.set_sample_rate(96000.0f);
    EXPECT_DOUBLE_EQ(osc.increment(), 16.0 / 48000.0);
    // A period or rate that is not positive stops the phase instead of poisoning it.
    osc.set_period(0.0);
    // A zero period gives an increment of 0 rather than a division by zero.
    EXPECT_EQ(osc.increment(), 0.0);
    const double before = osc.phase();
    osc.advance(64);
    EXPECT_EQ(osc.phase(), before);
}

TEST(LfoOscillator, SetPhaseOnTriangle)
{
    LfoOscillator osc;
    osc.set_waveform(LfoOscillator::kTriangle);
    osc.set_sample_rate(44100.0f);
    osc.set_period(0.5);
    osc.advance(1000);
    // set_phase takes a fraction of the period, so 0.5 × 16 = 8, the triangle's bottom, and the
    // value follows at once without advancing.
    osc.set_phase(0.5);
    EXPECT_EQ(osc.phase(), 8.0);
    EXPECT_EQ(osc.value(), -1.0f);
    osc.advance(64);  // one sub-block later: just past the bottom
    // 8 + 1024/22050 ≈ 8.0464, and the triangle there is about −0.98839.
    const double p = 8.0 + 64 * 16.0 / 22050.0;
    EXPECT_NEAR(osc.value(), std::fabs(p / 4 - 2) - 1, 1e-6);
    EXPECT_LT(osc.value(), -0.98f);

    // Requests outside 0..1 wrap into the period.
    const double cases[][2] = {{1.0, 0.0}, {1.25, 4.0}, {-0.25, 12.0}, {NAN, 0.0}};
    // Each pair is a request and the expected phase: 1.25 wraps to 0.25 (4 units), −0.25 to 0.75
    // (12 units), and NaN lands on 0.
    for (const auto& c : cases) {
        osc.set_phase(c[0]);
        EXPECT_EQ(osc.phase(), c[1]) << c[0];
    }
}

TEST(LfoOscillator, NoiseDrawsEvery256SamplesThroughTwoLowPasses)
{
    for (int waveform : {LfoOscillator::kBrownNoise, LfoOscillator::kRedNoise}) {
        LfoOscillator osc;
        osc.set_sample_rate(44100.0f);
        osc.set_period(8.0);  // the period does not pace the draws
        osc.set_waveform(waveform);

        // R is the draw rate, one draw per 256 samples (about 172.27 Hz at 44100), and f is
        // 1/period, here 0.125 Hz.
        const double R = 44100.0 / 256.0;
        const double f = 1.0 / 8.0;
        // The one-pole coefficient comes from the cutoff normalised to the draw rate; the gain
        // sqrt(R/(2f)) scales each draw before the first stage.
        const double b = 2.0 - std::cos(2 * k_pi * f / R);
        const float coef = static_cast<float>(1.0 - (b - std::sqrt(b * b - 1.0)));
        const float gain = static_cast<float>(std::sqrt(R / (2 * f)));
        EXPECT_EQ(osc.noise_coefficient(), coef);
        EXPECT_EQ(osc.noise_gain(), gain);

        // 255 samples leave the seed at 1; the next single sample is the 256th and triggers the
        // first draw.
        osc.advance(64 * 3 + 63);
        EXPECT_EQ(osc.seed(), 1u);
        float s1 = 0.0f;
        float s2 = 0.0f;
        // These are the same first three draws from seed 1 that the random waveform produces
        // above.
        const float draws[] = {0.027740156f, -0.64851739f, -0.38269697f};
        for (float r : draws) {
            osc.advance(1);
            // Two cascaded one-pole stages update once per draw. Brown noise outputs the first
            // stage and red noise the second.
            s1 += (r * gain - s1) * coef;
            s2 += (s1 - s2) * coef;
            EXPECT_FLOAT_EQ(osc.noise_stage1(), s1);
            EXPECT_FLOAT_EQ(osc.noise_stage2(), s2);
            EXPECT_FLOAT_EQ(osc.value(), waveform == LfoOscillator::kBrownNoise ? s1 : s2);
            // 255 more samples bring the next draw onto the next iteration's single sample.
            osc.advance(255);
        }
        EXPECT_EQ(osc.phase(), 0.0);  // noises do not move the phase
    }
}

TEST(LfoOscillator, NoiseCutoffIsLimitedBelowTheDrawRate)
{
    LfoOscillator osc;
    osc.set_sample_rate(48000.0f);
    osc.set_waveform(LfoOscillator::kRedNoise);
    // 128 Hz exceeds the cap of 0.4375 × 48000/256 = 82.03 Hz, so the coefficient and gain use the
    // cap.
    osc.set_period(1.0 / 128.0);  // 128 Hz asked, limited to 0.4375 × 187.5 Hz
    const double R = 48000.0 / 256.0;
    const double f = 0.4375 * R;
    const double b = 2.0 - std::cos(2 * k_pi * f / R);
    EXPECT_FLOAT_EQ(osc.noise_coefficient(), static_cast<float>(1.0 - (b - std::sqrt(b * b - 1.0))));
    EXPECT_FLOAT_EQ(osc.noise_gain(), static_cast<float>(std::sqrt(R / (2 * f))));
    // Keeping the coefficient strictly between 0 and 1 keeps each stage a decaying smoother.
    EXPECT_GT(osc.noise_coefficient(), 0.0f);
    EXPECT_LT(osc.noise_coefficient(), 1.0f);
}

}  // namespace
