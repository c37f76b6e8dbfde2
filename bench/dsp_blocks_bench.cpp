// Per-sample cost of the small DSP blocks in the shapes the stages use them: a stereo
// comb loop (delay read, resonant bell, damping shelf, RMS limiter, write), the two
// oversampled filter sections per channel (four lanes, as the output stage runs them),
// the saturation curve and the LFO.
// Items are stereo frames.

#include "dsp/biquad_proto.h"
#include "dsp/disto_curve.h"
#include "dsp/fractional_delay.h"
#include "dsp/lfo_oscillator.h"
#include "dsp/limiter_rms_1p.h"
#include "dsp/one_pole_proto.h"
#include "dsp/frame_pairs.h"
#include "dsp/svf_stage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kBlock = 64;

struct CombPair {
    dsp::FractionalDelayLine line;
    BiquadProto bell;
    OnePoleProto shelf;
    dsp::LimiterRms1p limiter;

    CombPair()
    {
        line.set_sample_rate(44100.0f);
        line.set_delay(44100.0f / 220.0f + 1.0f);
        line.set_gain(0.97f);
        bell.set_prototype(0.9, 0.9, 0.9, 1.0, 0.7, 1.0);
        bell.set_cutoff(1000.0f);
        bell.design();
        shelf.set_prototype(1.0, 0.5, 1.0, 1.0);
        shelf.set_cutoff(3000.0f);
        shelf.design();
        limiter.set_gain(0.75f);
        limiter.set_threshold(0.5625f);
    }

    void run(const float* in_l, const float* in_r, float* out_l, float* out_r, int n)
    {
        for (int i = 0; i < n; ++i) {
            dsp::Pair y = limiter.process(shelf.process(bell.process(line.read_scaled())));
            y += dsp::Pair::of(in_l[i], in_r[i]);
            line.push(y);
            out_l[i] = static_cast<float>(y.ch0());
            out_r[i] = static_cast<float>(y.ch1());
        }
    }
};

void BM_CombLoopStereo(benchmark::State& state)
{
    auto comb = std::make_unique<CombPair>();
    float in_l[kBlock], in_r[kBlock], out_l[kBlock], out_r[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        in_l[i] = 0.3f * std::sin(0.1f * i);
        in_r[i] = 0.3f * std::cos(0.13f * i);
    }
    for (auto _ : state) {
        comb->run(in_l, in_r, out_l, out_r, kBlock);
        benchmark::DoNotOptimize(out_l);
        benchmark::DoNotOptimize(out_r);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_CombLoopStereo);

void BM_SvfTwoStagesStereo(benchmark::State& state)
{
    SvfStage stage[2];
    for (SvfStage& s : stage) {
        s.set_sample_rate(44100.0f);
    }
    stage[0].set_params(1200.0f, 0.6f);
    stage[1].set_params(1200.0f, 0.5f);
    float frames[2 * kBlock];
    for (int i = 0; i < kBlock; ++i) {
        frames[2 * i] = 0.3f * std::sin(0.1f * i);
        frames[2 * i + 1] = 0.3f * std::cos(0.13f * i);
    }
    dsp::Svf4 lanes;
    stage[0].load_lanes(lanes, 0);
    stage[1].load_lanes(lanes, 1);
    for (auto _ : state) {
        dsp::SvfPipeline<SvfStage::kLowPass> pipe(lanes);
        pipe.first(dsp::load_frame(frames));
        for (int i = 1; i < kBlock; ++i) {
            dsp::store_frame(frames + 2 * (i - 1), pipe.next(dsp::load_frame(frames + 2 * i)));
        }
        dsp::store_frame(frames + 2 * (kBlock - 1), pipe.last());
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SvfTwoStagesStereo);

void BM_DistoCurveStereo(benchmark::State& state)
{
    const dsp::DistoCurve& curve = dsp::DistoCurve::table();
    float src[2 * kBlock];
    float buf[2 * kBlock];
    for (int i = 0; i < 2 * kBlock; ++i) {
        src[i] = 3.0f * std::sin(0.07f * i);
    }
    for (auto _ : state) {
        for (int i = 0; i < 2 * kBlock; ++i) {
            buf[i] = src[i];
        }
        curve.process_block(buf, 2 * kBlock);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DistoCurveStereo);

// Per sub-block, not per sample: the oscillator advance and value of one LFO.
void BM_LfoSubBlock(benchmark::State& state)
{
    LfoOscillator osc;
    osc.set_waveform(static_cast<int>(state.range(0)));
    osc.set_period(0.37);
    for (auto _ : state) {
        osc.advance(kBlock);
        benchmark::DoNotOptimize(osc.value());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LfoSubBlock)->Arg(LfoOscillator::kSine)->Arg(LfoOscillator::kRedNoise);

}  // namespace
