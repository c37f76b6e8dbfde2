/*
 * Tests CombLoopLanes against scalar references and against itself. A Voice::LoopDesign gives the
 * bell, the shelf and the form it needs; loop_for loads them with the comb limiter; and
 * promote/demote choose which templated step runs. The full form must equal the bell followed by
 * the shelf. A smaller form chosen by the design must match the full form's output and level. Form
 * changes made every 64 frames while the loop sounds must leave the sound unchanged.
 */
#include "dsp/comb_loop_lanes.h"
#include "dsp/comb_voice.h"

#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Deterministic noise in [-0.5, 0.5): the top 24 bits of each linear congruential step, divided by
// 2^24, give [0, 1).
std::vector<float> noise(int n, std::uint32_t seed)
{
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

// A loop with the design's filters and the comb's limiter, histories silent.
dsp::CombLoopLanes loop_for(const Voice::LoopDesign& d, const dsp::LimiterRms1p& lim)
{
    dsp::CombLoopLanes loop;
    loop.load(d.bell, d.shelf);
    loop.load(lim);
    return loop;
}

// Turns the loop's runtime form into the matching template call. The right lane gets the negated
// input, and only the left output is returned.
double step(dsp::CombLoopLanes& loop, float x, dsp::V2d& level)
{
    const dsp::V2d in{x, -x};
    switch (loop.form) {
    case dsp::LoopForm::flat:
        return loop.step<dsp::LoopForm::flat>(in, level)[0];
    case dsp::LoopForm::shelf:
        return loop.step<dsp::LoopForm::shelf>(in, level)[0];
    case dsp::LoopForm::full:
        break;
    }
    return loop.step<dsp::LoopForm::full>(in, level)[0];
}

TEST(CombLoopLanes, FullFormIsTheBellThenTheShelf)
{
    for (float fs : {44100.0f, 384000.0f}) {
        Voice::LoopDesign d;
        d.design(fs, 0.7f, 0.5f, 300.0f);
        ASSERT_EQ(d.form, dsp::LoopForm::full);
        const dsp::LimiterRms1p lim = dsptest::comb_limiter(fs);
        dsp::CombLoopLanes loop = loop_for(d, lim);
        loop.promote(dsp::LoopForm::full);
        dsptest::BiquadReference bell(d.bell);
        dsptest::OnePoleReference shelf(d.shelf);
        for (float x : noise(4000, 7)) {
            const float y = shelf.process(bell.process(3.0f * x));
            dsp::V2d level;
            // Only the left lane is driven; the right lane gets zero and must stay exactly zero,
            // so nothing leaks across lanes.
            const dsp::V2d z = loop.step<dsp::LoopForm::full>(dsp::V2d{3.0f * x, 0.0}, level);
            // The references hand the bell's output on in float, the loop in double.
            ASSERT_NEAR(z[0], y, 1e-6 * (1.0 + std::fabs(y)));
            ASSERT_EQ(z[1], 0.0);
        }
    }
}

TEST(CombLoopLanes, SmallerFormsRunTheSameLoopWhereItsFiltersAreFlat)
{
    // Expected forms: no resonance and no damping need only flat, damping alone needs the shelf,
    // and any resonance needs full.
    const struct {
        float reso, damp;
        dsp::LoopForm form;
    } cases[] = {
        {0.0f, 0.0f, dsp::LoopForm::flat},
        {0.0f, 0.6f, dsp::LoopForm::shelf},
        {0.0f, 1.0f, dsp::LoopForm::shelf},
        {0.2f, 0.0f, dsp::LoopForm::full},
        {0.2f, 0.6f, dsp::LoopForm::full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reso " << c.reso << " damping " << c.damp);
        Voice::LoopDesign d;
        d.design(48000.0f, c.reso, c.damp, 2000.0f);
        EXPECT_EQ(d.form, c.form);
        const dsp::LimiterRms1p lim = dsptest::comb_limiter(48000.0f);
        dsp::CombLoopLanes full = loop_for(d, lim);
        full.promote(dsp::LoopForm::full);
        dsp::CombLoopLanes small = loop_for(d, lim);
        small.promote(d.form);
        for (float x : noise(3000, 11)) {
            dsp::V2d level_full, level_small;
            const double a = step(full, 2.0f * x, level_full);
            const double b = step(small, 2.0f * x, level_small);
            // Outputs must agree to 1e-12 absolute and levels to 1e-12 relative, so the smaller
            // form drops only filters that are flat here.
            ASSERT_NEAR(b, a, 1e-12);
            ASSERT_NEAR(level_small[0], level_full[0], 1e-12 * level_full[0]);
        }
    }
}

// The settings change under a sounding loop, as a knob or an LFO moves them: a loop that
// takes the smallest form its design allows (promote, then demote, at every 64-frame
// plan as the voice does) sounds as one that runs everything all along.
TEST(CombLoopLanes, FormChangesUnderASoundingLoopKeepItsSound)
{
    const struct {
        float reso_before, damp_before, reso_after, damp_after;
        dsp::LoopForm smallest_after;
    } cases[] = {
        {0.9f, 0.3f, 0.0f, 0.3f, dsp::LoopForm::shelf},  // resonance off: the bell rings on
        {0.9f, 0.3f, 0.0f, 0.0f, dsp::LoopForm::flat},
        {0.0f, 0.8f, 0.0f, 0.0f, dsp::LoopForm::flat},  // damping off: the shelf settles
        {0.0f, 0.0f, 0.6f, 0.4f, dsp::LoopForm::full},  // from flat: histories rebuilt
        {0.0f, 0.0f, 0.0f, 0.5f, dsp::LoopForm::shelf},
    };
    const float fs = 44100.0f;
    const dsp::LimiterRms1p lim = dsptest::comb_limiter(fs);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reso_before << "/" << c.damp_before << " → " << c.reso_after << "/"
                                        << c.damp_after);
        Voice::LoopDesign before, after;
        before.design(fs, c.reso_before, c.damp_before, 150.0f);
        after.design(fs, c.reso_after, c.damp_after, 150.0f);
        dsp::CombLoopLanes all = loop_for(before, lim);
        all.promote(dsp::LoopForm::full);
        dsp::CombLoopLanes smallest = loop_for(before, lim);
        smallest.promote(before.form);
        // The input stops a few plans after the change, so the ringing is heard alone.
        std::vector<float> in = noise(8192, 5);
        // The input goes silent at frame 2100, 52 frames after the change at 2048, and the
        // remaining frames carry only the ringing.
        std::fill(in.begin() + 2100, in.end(), 0.0f);
        bool full_after_change = false;
        double peak = 0.0, worst = 0.0;
        for (int i = 0; i < static_cast<int>(in.size()); ++i) {
            // Both loops take the new filters at frame 2048, which starts a 64-frame plan, so the
            // form check below already uses the after design.
            if (i == 2048) {
                all.load(after.bell, after.shelf);
                smallest.load(after.bell, after.shelf);
            }
            if (i % 64 == 0) {
                const dsp::LoopForm need = i < 2048 ? before.form : after.form;
                // promote raises the form to at least need, and demote may lower it. A loop that
                // had resonance must still be full right after the change.
                smallest.promote(need);
                smallest.demote(need);
                if (i == 2048) {
                    full_after_change = smallest.form == dsp::LoopForm::full;
                }
            }
            dsp::V2d la, lb;
            const double a = step(all, in[i], la);
            const double b = step(smallest, in[i], lb);
            peak = std::max(peak, std::fabs(a));
            worst = std::max(worst, std::fabs(a - b));
        }
        // Over the whole run, the smallest-form loop may stray from the all-form loop by at most
        // 1e-9 of the latter's peak.
        EXPECT_LE(worst, 1e-9 * peak);
        // By the end, the loop must have settled to the form the new design alone needs.
        EXPECT_EQ(smallest.form, c.smallest_after);
        if (c.reso_before > 0.0f) {
            EXPECT_TRUE(full_after_change) << "the bell was still ringing";
        }
    }
}

}  // namespace
