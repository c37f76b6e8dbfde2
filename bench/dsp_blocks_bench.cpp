// Per-frame cost of the audio path's kernels, each called as the engine calls it in
// sub-blocks of 64 frames: the comb voices (SynthCore::process_voices: delay line read
// and write, bell, damping shelf, limiter, input and envelope ramps) with a still and
// with a moving delay, the output filter's four-lane section pipeline, the distortion's
// shaper, and the LFO's advance per sub-block. Items are stereo frames.

#include "dsp/disto_stage.h"
#include "dsp/lfo_oscillator.h"
#include "dsp/frame_pairs.h"
#include "dsp/svf_stage.h"
#include "dsp/synth_core.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int k_block = 64;

// A SynthCore at 220 Hz, full resonance of the bell, a damping shelf: argument 0 one
// voice in "Classic", argument 1 ten voices in "MIDI Poly" (five pairs side by side).
// Argument 2, 1: the comb frequency moves in every sub-block (a vibrato), so the voices
// read their lines at gliding delays; 0: still delays.
void BM_CombLoopStereo(benchmark::State& state)
{
    const bool ten = state.range(0) != 0;
    const bool moving = state.range(1) != 0;
    auto synth = std::make_unique<SynthCore>();
    synth->set_sample_rate(44100.0f);
    synth->set_comb_freq(220.0f, 0.0f);
    synth->set_fdbk_amount(0.97f);
    synth->set_fdbk_filt_freq(1000.0f);
    synth->set_reso(1.0f);
    synth->set_damping(0.5f);
    synth->set_mode(ten ? SynthCore::MODE_MIDI_POLY : SynthCore::MODE_CLASSIC);
    alignas(16) float in[2 * k_block];
    alignas(16) float out[2 * k_block];
    for (int i = 0; i < k_block; ++i) {
        in[2 * i] = 0.3f * std::sin(0.1f * i);
        in[2 * i + 1] = 0.3f * std::cos(0.13f * i);
    }
    if (ten) {
        for (int v = 0; v < SynthCore::k_nbr_voices; ++v) {
            synth->note_on(0, 45 + 3 * v, 45.0f + 3.0f * v, 0.0f, 1.0f, 0);
        }
        synth->process_voices(out, in, k_block, 0);
        if (synth->get_nbr_active_voices() != SynthCore::k_nbr_voices) {
            state.SkipWithError("not all ten voices sound");
            return;
        }
    }
    int block = 0;
    for (auto _ : state) {
        if (moving) {
            synth->set_comb_freq(220.0f, 0.05f * std::sin(0.05f * static_cast<float>(block++)));
        }
        synth->process_voices(out, in, k_block, 0);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * k_block);
}
BENCHMARK(BM_CombLoopStereo)->ArgsProduct({{0, 1}, {0, 1}});

void BM_SvfTwoStagesStereo(benchmark::State& state)
{
    SvfStage stage[2];
    for (SvfStage& s : stage) {
        s.set_sample_rate(44100.0f);
    }
    stage[0].set_params(1200.0f, 0.6f);
    stage[1].set_params(1200.0f, 0.5f);
    float frames[2 * k_block];
    for (int i = 0; i < k_block; ++i) {
        frames[2 * i] = 0.3f * std::sin(0.1f * i);
        frames[2 * i + 1] = 0.3f * std::cos(0.13f * i);
    }
    dsp::Svf4 lanes;
    stage[0].load_lanes(lanes, 0);
    stage[1].load_lanes(lanes, 1);
    for (auto _ : state) {
        dsp::SvfPipeline<SvfStage::kLowPass> pipe(lanes);
        pipe.first(dsp::load_frame(frames));
        for (int i = 1; i < k_block; ++i) {
            dsp::store_frame(frames + 2 * (i - 1), pipe.next(dsp::load_frame(frames + 2 * i)));
        }
        dsp::store_frame(frames + 2 * (k_block - 1), pipe.last());
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * k_block);
}
BENCHMARK(BM_SvfTwoStagesStereo);

// The distortion's gain ramp and curve, two frames per step as the output chain runs it.
void BM_DistoShaperStereo(benchmark::State& state)
{
    const dsp::DistoCurve& curve = dsp::DistoCurve::table();
    alignas(16) float src[2 * k_block];
    alignas(16) float buf[2 * k_block];
    for (int i = 0; i < 2 * k_block; ++i) {
        src[i] = 3.0f * std::sin(0.07f * i);
    }
    for (auto _ : state) {
        DistoStage::Shaper shaper(curve, 1.5f, 0.001f, 0);
        for (int i = 0; i < k_block; i += 2) {
            dsp::store4(buf + 2 * i, shaper.step2(dsp::load4(src + 2 * i)));
        }
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations() * k_block);
}
BENCHMARK(BM_DistoShaperStereo);

// Per sub-block, not per sample: the oscillator advance and value of one LFO.
void BM_LfoSubBlock(benchmark::State& state)
{
    LfoOscillator osc;
    osc.set_waveform(static_cast<int>(state.range(0)));
    osc.set_period(0.37);
    for (auto _ : state) {
        osc.advance(k_block);
        benchmark::DoNotOptimize(osc.value());
    }
    state.SetItemsProcessed(state.iterations() * k_block);
}
BENCHMARK(BM_LfoSubBlock)->Arg(LfoOscillator::kSine)->Arg(LfoOscillator::kRedNoise);

}  // namespace
