// One bad input sample (a glitching effect before this one) must not silence a channel:
// non-finite input counts as silence, and a state that runs off anyway is cleared, so
// the sound is back at once.
#include "tests/dsp/dsp_driver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using dsptest::DspDriver;

constexpr int k_fs = 44100;
constexpr int N = 2 * k_fs;
constexpr int k_bad_at = k_fs / 2 + 7;

struct Outcome {
    std::vector<float> l, r;
    bool finite = true;
};

Outcome render(int program, void (*spoil)(std::vector<float>&))
{
    DspDriver drv;
    EXPECT_EQ(drv.apply_builtin_program(program), 0);
    std::vector<float> in_l(N), in_r(N);
    std::uint32_t seed = 5;
    for (int i = 0; i < N; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        in_l[i] = 0.2f * noise + 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / k_fs));
        in_r[i] = 0.2f * noise;
    }
    if (spoil != nullptr) {
        spoil(in_l);
    }
    Outcome run;
    run.l.resize(N);
    run.r.resize(N);
    drv.render(in_l.data(), in_r.data(), run.l.data(), run.r.data(), N, 256);
    for (int i = 0; i < N; ++i) {
        run.finite = run.finite && std::isfinite(run.l[i]) && std::isfinite(run.r[i]);
    }
    return run;
}

double rms(const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return std::sqrt(sum / (to - from));
}

TEST(BadInput, OneBadSampleLeavesTheSoundAsItWas)
{
    const struct {
        const char* name;
        void (*spoil)(std::vector<float>&);
        bool level_back = true;
    } cases[] = {
        {"NaN", [](std::vector<float>& x) { x[k_bad_at] = std::numeric_limits<float>::quiet_NaN(); }},
        {"+Inf", [](std::vector<float>& x) { x[k_bad_at] = std::numeric_limits<float>::infinity(); }},
        {"-Inf", [](std::vector<float>& x) { x[k_bad_at] = -std::numeric_limits<float>::infinity(); }},
        {"denormal burst",
         [](std::vector<float>& x) {
             for (int i = k_bad_at; i < k_bad_at + 300; ++i) {
                 x[i] = (i % 2 ? 1.0f : -1.0f) * FLT_MIN * 0.37f;
             }
         }},
        // A legitimate (if absurd) value: the output high-pass rings it out over seconds,
        // so only finiteness is asked here.
        {"largest finite", [](std::vector<float>& x) { x[k_bad_at] = FLT_MAX; }, false},
        // Held long enough, such values overflow inside the loop (float delay line): the
        // poisoned states are cleared and the output stays finite.
        {"burst of largest finite",
         [](std::vector<float>& x) {
             for (int i = k_bad_at; i < k_bad_at + 2000; ++i) {
                 x[i] = (i / 40 % 2 ? 1.0f : -1.0f) * FLT_MAX;
             }
         },
         false},
    };
    for (int program = 0; program < DspDriver::count_builtin_programs(); ++program) {
        const Outcome clean = render(program, nullptr);
        ASSERT_TRUE(clean.finite);
        // One second after the bad sample, over a tenth of a second.
        const int from = k_bad_at + k_fs;
        const int to = from + k_fs / 10;
        for (const auto& c : cases) {
            const Outcome bad = render(program, c.spoil);
            EXPECT_TRUE(bad.finite) << "program " << program << ", " << c.name;
            if (!c.level_back) {
                continue;
            }
            for (auto ch : {&Outcome::l, &Outcome::r}) {
                const double want = rms(clean.*ch, from, to);
                const double got = rms(bad.*ch, from, to);
                if (want < 1e-6) {
                    EXPECT_LT(got, 1e-3) << "program " << program << ", " << c.name;
                    continue;
                }
                EXPECT_NEAR(20.0 * std::log10(got / want), 0.0, 1.0)
                    << "program " << program << ", " << c.name << (ch == &Outcome::l ? " left" : " right") << ": "
                    << got << " against " << want;
            }
        }
    }
}

}  // namespace
