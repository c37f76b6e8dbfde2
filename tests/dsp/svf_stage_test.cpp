/*
 * Tests SvfStage's coefficients and helper tables, and checks the four-lane dsp::SvfPipeline
 * against dsptest::SvfReference run once per section and channel. run_pipeline loads the two
 * stages into lane indices 0 and 1 of one dsp::Svf4, filters interleaved frames in place, then
 * stores the lane states back, so consecutive calls continue the same filter. The response tests
 * drive a single reference section with sines through filter_test::sine_amplitude. The pipeline
 * checks use exact equality, so the lanes must reproduce the scalar steps bit for bit.
 */
#include "dsp/frame_pairs.h"
#include "dsp/svf_pipeline.h"
#include "dsp/svf_stage.h"

#include "tests/dsp/filter_response.h"
#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Both stages of both channels through the four-lane pipeline, in place on frames.
template <int Type>
void run_pipeline(SvfStage& first, SvfStage& second, float* frames, int n)
{
    dsp::Svf4 lanes;
    first.load_lanes(lanes, 0);
    second.load_lanes(lanes, 1);
    dsp::SvfPipeline<Type> pipe(lanes);
    // The pipeline runs one frame behind: first() takes frame 0, each next() takes frame i and
    // returns the result for frame i − 1, and last() returns frame n − 1. Writing frame i − 1 only
    // after frame i has been loaded keeps the in-place update correct. With n = 1 the loop is
    // skipped and only first() and last() run; n must be at least 1, since frame 0 is always read.
    pipe.first(dsp::load_frame(frames));
    for (int i = 1; i < n; ++i) {
        dsp::store_frame(frames + 2 * (i - 1), pipe.next(dsp::load_frame(frames + 2 * i)));
    }
    dsp::store_frame(frames + 2 * (n - 1), pipe.last());
    first.store_lanes(lanes, 0);
    second.store_lanes(lanes, 1);
}

// Maps a runtime type to the template. Any value other than the low-, band- and high-pass
// constants takes the kPeak pipeline.
void run_pipeline(int type, SvfStage& first, SvfStage& second, float* frames, int n)
{
    switch (type) {
    case SvfStage::kLowPass:
        run_pipeline<SvfStage::kLowPass>(first, second, frames, n);
        break;
    case SvfStage::kBandPass:
        run_pipeline<SvfStage::kBandPass>(first, second, frames, n);
        break;
    case SvfStage::kHighPass:
        run_pipeline<SvfStage::kHighPass>(first, second, frames, n);
        break;
    default:
        run_pipeline<SvfStage::kPeak>(first, second, frames, n);
        break;
    }
}

TEST(SvfStage, DampingAndIntegratorGain)
{
    const struct {
        float cutoff, resonance, q, g;
    } cases[] = {
        {1000.0f, 0.0f, 2.0f, 1.0f},             // critically damped
        {1000.0f, 0.1f, 0.92169f, 1.0f},         // the second section's lowest resonance
        {1000.0f, 0.5f, 0.21800f, 1.0f},
        {1000.0f, 1.0f, 0.0f, 1.0078125f},       // self-oscillating
        {20480.0f, 0.0f, 0.79222f, 1.0f},        // the high-cutoff limit of the damping
        {20.0f, 0.75f, 0.05204f, 1.0f},
    };
    for (const auto& c : cases) {
        SvfStage s;
        s.set_sample_rate(44100.0f);
        s.set_params(c.cutoff, c.resonance);
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, resonance " << c.resonance);
        // The section steps twice per sample (see SvfReference), so the coefficient uses twice the
        // 44.1 kHz rate. At 1000 Hz, f = 2·sin(π·1000/88200) ≈ 0.0712.
        EXPECT_NEAR(s.f(), 2.0 * std::sin(std::numbers::pi * c.cutoff / 88200.0), 1e-7);
        // q falls from 2 at resonance 0 to 0 at resonance 1, and g leaves 1 only at full resonance
        // (1 + 1/128). At 20480 Hz, resonance 0 already gives 0.792 rather than 2.
        EXPECT_NEAR(s.q(), c.q, 2e-5f);
        EXPECT_EQ(s.g(), c.g);
    }
}

TEST(SvfStage, SecondStageLimitsAndLevelCompensation)
{
    // Low pass at 0 is raised to 0.1, band pass keeps 0.3, high pass at 1 is cut to 0.5, and peak
    // maps 0 to 0 and 1 to 0.75.
    EXPECT_EQ(SvfStage::second_stage_resonance(SvfStage::kLowPass, 0.0f), 0.1f);
    EXPECT_EQ(SvfStage::second_stage_resonance(SvfStage::kBandPass, 0.3f), 0.3f);
    EXPECT_EQ(SvfStage::second_stage_resonance(SvfStage::kHighPass, 1.0f), 0.5f);
    EXPECT_EQ(SvfStage::second_stage_resonance(SvfStage::kPeak, 0.0f), 0.0f);
    EXPECT_EQ(SvfStage::second_stage_resonance(SvfStage::kPeak, 1.0f), 0.75f);

    EXPECT_FLOAT_EQ(SvfStage::level_compensation(SvfStage::kLowPass, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(SvfStage::level_compensation(SvfStage::kPeak, 1.0f), 0.2f / 0.7f);
    EXPECT_FLOAT_EQ(SvfStage::level_compensation(SvfStage::kBandPass, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(SvfStage::level_compensation(SvfStage::kBandPass, 1.0f), 2.0f * std::exp(-1.0f));
}

// Steady-state gain of one section at resonance 0 for a sine of frequency f.
double gain(int type, float cutoff, double f)
{
    SvfStage s;
    s.set_sample_rate(44100.0f);
    s.set_params(cutoff, 0.0f);
    // Channel 1's states of the stage seed the reference. Only one section runs here, not the
    // two-section chain.
    dsptest::SvfReference ref(s, 1);
    return filter_test::sine_amplitude([&](float in) { return ref.process(in, type); }, f, 44100.0);
}

TEST(SvfStage, ResponseShapes)
{
    // Low-pass: unity well below the cutoff, strong attenuation two octaves above; high-
    // pass the mirror; band-pass peaks at the cutoff; peak passes low frequencies whole.
    EXPECT_NEAR(gain(SvfStage::kLowPass, 1000.0f, 50.0), 1.0, 0.01);
    EXPECT_LT(gain(SvfStage::kLowPass, 1000.0f, 4000.0), 0.1);
    EXPECT_NEAR(gain(SvfStage::kHighPass, 1000.0f, 8000.0), 1.0, 0.1);
    EXPECT_LT(gain(SvfStage::kHighPass, 1000.0f, 100.0), 0.03);
    const double at_cutoff = gain(SvfStage::kBandPass, 1000.0f, 1000.0);
    EXPECT_GT(at_cutoff, gain(SvfStage::kBandPass, 1000.0f, 250.0));
    EXPECT_GT(at_cutoff, gain(SvfStage::kBandPass, 1000.0f, 4000.0));
    EXPECT_NEAR(gain(SvfStage::kPeak, 1000.0f, 50.0), 1.0, 0.01);
}

TEST(SvfStage, FullResonanceRingsButStaysBounded)
{
    SvfStage s;
    s.set_sample_rate(44100.0f);
    s.set_params(440.0f, 1.0f);
    dsptest::SvfReference ref(s, 0);
    float buffer[64];
    float late_peak = 0.0f;
    float worst = 0.0f;
    // 2 · 44100 / 64 is 1378 blocks, about 2 s, with only the first sample of block 0 set to 1.
    // late_peak counts from block 690 on, about 1 s in.
    for (int block = 0; block < 2 * 44100 / 64; ++block) {
        for (int i = 0; i < 64; ++i) {
            buffer[i] = (block == 0 && i == 0) ? 1.0f : 0.0f;
        }
        ref.process_block(buffer, 64, SvfStage::kBandPass);
        for (float v : buffer) {
            ASSERT_TRUE(std::isfinite(v));
            worst = std::fmax(worst, std::fabs(v));
            if (block > 44100 / 64) {
                late_peak = std::fmax(late_peak, std::fabs(v));
            }
        }
    }
    EXPECT_LT(worst, 4.0f);        // the |band| term holds the oscillation
    EXPECT_GT(late_peak, 0.05f);   // and it keeps ringing a second later
    // The reference's final low and band are copied into lane 0 and stored back. This gives the
    // stage non-zero state, so clear() has something to reset.
    dsp::Svf4 lanes;
    s.load_lanes(lanes, 0);
    lanes.low = dsp::splat(ref.low());
    lanes.band = dsp::splat(ref.band());
    s.store_lanes(lanes, 0);
    ASSERT_NE(s.band(), 0.0f);
    s.clear();
    EXPECT_EQ(s.low(), 0.0f);
    EXPECT_EQ(s.band(), 0.0f);
}

TEST(SvfStage, LoudInputNearNyquistStaysFinite)
{
    // Without a floor under the soft limit these run off to infinity within a second.
    const struct {
        float amplitude, cutoff, resonance;
    } cases[] = {{4.0f, 20480.0f, 0.0f}, {20.0f, 15000.0f, 0.0f}, {100.0f, 20480.0f, 1.0f}, {100.0f, 15000.0f, 0.5f}};
    for (const auto& c : cases) {
        SvfStage s;
        s.set_sample_rate(44100.0f);
        s.set_params(c.cutoff, c.resonance);
        dsptest::SvfReference ref(s, 0);
        float worst = 0.0f;
        for (int i = 0; i < 44100; ++i) {
            float x[1] = {c.amplitude * std::sin(2.0f * std::numbers::pi_v<float> * c.cutoff * i / 44100.0f)};
            x[0] = ref.process(x[0], SvfStage::kBandPass);
            ASSERT_TRUE(std::isfinite(x[0])) << c.amplitude << " at " << c.cutoff << " Hz, sample " << i;
            worst = std::fmax(worst, std::fabs(x[0]));
        }
        EXPECT_LT(worst, 100.0f * c.amplitude) << c.amplitude << " at " << c.cutoff << " Hz";
    }
}

TEST(SvfStage, ChannelsShareCoefficientsNotState)
{
    // A signal on the left lane only leaves the right lane silent, and the left lane's
    // result does not depend on what the right lane carries.
    SvfStage s0, s1;
    for (SvfStage* s : {&s0, &s1}) {
        s->set_sample_rate(48000.0f);
        s->set_params(2000.0f, 0.3f);
    }
    // The copies are taken before any processing, so both runs start from identical coefficients
    // and states and differ only in their right-channel input.
    SvfStage c0 = s0, c1 = s1;
    float frames[128], other[128];
    for (int i = 0; i < 64; ++i) {
        frames[2 * i] = other[2 * i] = std::sin(0.2f * i);
        frames[2 * i + 1] = 0.0f;
        other[2 * i + 1] = (i % 5 == 0) ? 1.0f : -0.3f;
    }
    run_pipeline(SvfStage::kLowPass, s0, s1, frames, 64);
    run_pipeline(SvfStage::kLowPass, c0, c1, other, 64);
    for (int i = 0; i < 64; ++i) {
        // Both comparisons are exact: a zero right input must stay exactly 0, and the left output
        // must not change in its last bit when the right input changes.
        EXPECT_EQ(frames[2 * i + 1], 0.0f) << i;
        EXPECT_EQ(frames[2 * i], other[2 * i]) << i;
    }
}

TEST(SvfStage, PipelineEqualsTwoSectionsPerChannel)
{
    // Block lengths as the engine cuts them, including one frame and odd lengths.
    const int lengths[] = {64, 1, 22, 63, 2, 64};
    for (int type = 0; type < 4; ++type) {
        SvfStage a0, a1;
        for (SvfStage* s : {&a0, &a1}) {
            s->set_sample_rate(44100.0f);
        }
        a0.set_params(3000.0f, 1.0f);  // self-oscillating first section
        a1.set_params(3000.0f, SvfStage::second_stage_resonance(type, 1.0f));
        dsptest::SvfReference b0[2] = {{a0, 0}, {a0, 1}};
        dsptest::SvfReference b1[2] = {{a1, 0}, {a1, 1}};
        int t = 0;
        for (int block = 0; block < 24; ++block) {
            const int n = lengths[block % 6];
            float frames[128], l[64], r[64];
            for (int i = 0; i < n; ++i, ++t) {
                l[i] = frames[2 * i] = std::sin(0.3f * t) * 0.8f;
                r[i] = frames[2 * i + 1] = (t == 0) ? 1.0f : -0.1f;
            }
            run_pipeline(type, a0, a1, frames, n);
            // For each channel the first-section reference runs before the second, matching the
            // pipeline's series order. Each channel has its own pair of references, and so its own
            // state.
            b0[0].process_block(l, n, type);
            b1[0].process_block(l, n, type);
            b0[1].process_block(r, n, type);
            b1[1].process_block(r, n, type);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(frames[2 * i], l[i]) << "type " << type << " block " << block << " frame " << i;
                ASSERT_EQ(frames[2 * i + 1], r[i]) << "type " << type << " block " << block << " frame " << i;
            }
        }
        // After the last block, the states stored back from the lanes must equal the references'
        // own. This checks store_lanes as well as the outputs.
        EXPECT_EQ(a0.band(1), b0[1].band());
        EXPECT_EQ(a1.low(0), b1[0].low());
    }
}

}  // namespace
