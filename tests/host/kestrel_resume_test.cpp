// The built plug-in through the binary interface as hosts really call it around a
// resume: a second resume, a suspend and resume, or a new rate and a resume after audio
// has run must leave the instance sounding as a fresh one does.
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr VstInt32 k_block = 512;
constexpr int k_impulse_blocks = 16;

class KestrelResume : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error(); }

    // A new instance in comb mode `mode` ("Classic" 0, "MIDI Mono" 1) at `rate`, resumed.
    std::unique_ptr<host::Vst2Host> open_resumed(int mode, double rate)
    {
        auto h = std::make_unique<host::Vst2Host>();
        EXPECT_EQ(h->open(library.entry(), library.directory()), 0);
        const VstInt32 mode_param = h->find_param("Comb Mode");
        EXPECT_GE(mode_param, 0);
        h->set_param(mode_param, static_cast<float>(mode) / 2.0f);
        h->set_sample_rate(rate);
        h->set_block_size(k_block);
        h->resume();
        return h;
    }

    // Blocks of a loud noise, so every delay line and filter holds something.
    static void run_noise(host::Vst2Host& h, int blocks)
    {
        std::vector<float> l(k_block), r(k_block), out_l(k_block), out_r(k_block);
        unsigned seed = 12345u;
        for (int b = 0; b < blocks; ++b) {
            for (VstInt32 i = 0; i < k_block; ++i) {
                seed = seed * 1664525u + 1013904223u;
                l[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                r[i] = -l[i];
            }
            float* ins[] = {l.data(), r.data()};
            float* outs[] = {out_l.data(), out_r.data()};
            h.process(ins, outs, k_block);
        }
    }

    // The response (left, then right) to a unit impulse in both inputs.
    static std::vector<float> impulse_response(host::Vst2Host& h)
    {
        std::vector<float> in(k_block, 0.0f), out_l(k_block), out_r(k_block);
        std::vector<float> response;
        for (int b = 0; b < k_impulse_blocks; ++b) {
            in[0] = (b == 0) ? 1.0f : 0.0f;
            float* ins[] = {in.data(), in.data()};
            float* outs[] = {out_l.data(), out_r.data()};
            h.process(ins, outs, k_block);
            response.insert(response.end(), out_l.begin(), out_l.end());
            response.insert(response.end(), out_r.begin(), out_r.end());
        }
        return response;
    }

    static double rms(const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x) {
            sum += static_cast<double>(v) * v;
        }
        return std::sqrt(sum / static_cast<double>(x.size()));
    }

    host::PluginLibrary library;
};

TEST_F(KestrelResume, EveryResumeSequenceSoundsLikeAFreshInstance)
{
    struct Sequence {
        const char* name;
        double rate_after;  // the rate the impulse runs at
        void (*calls)(host::Vst2Host&);
    };
    const Sequence sequences[] = {
        {"second resume", 44100.0, [](host::Vst2Host& h) { h.resume(); }},
        {"suspend and resume", 44100.0,
         [](host::Vst2Host& h) {
             h.suspend();
             h.resume();
         }},
        {"new rate and resume", 96000.0,
         [](host::Vst2Host& h) {
             h.suspend();
             h.set_sample_rate(96000.0);
             h.resume();
         }},
        {"new rate without suspend and resume", 96000.0,
         [](host::Vst2Host& h) {
             h.set_sample_rate(96000.0);
             h.resume();
         }},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Sequence& seq : sequences) {
            auto fresh = open_resumed(mode, seq.rate_after);
            const std::vector<float> expected = impulse_response(*fresh);
            ASSERT_GT(rms(expected), 1e-4) << "mode " << mode << ": a fresh instance answers the impulse";

            auto used = open_resumed(mode, 44100.0);
            run_noise(*used, 20);
            seq.calls(*used);
            const std::vector<float> got = impulse_response(*used);
            ASSERT_EQ(got.size(), expected.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                differing += (got[i] != expected[i]) ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "mode " << mode << ", " << seq.name << ": rms " << rms(got)
                                     << " against " << rms(expected);
        }
    }
}

}  // namespace
