// Speed of the whole engine as the plug-in runs it: KestrelDsp::process_replacing on
// stereo 44.1 kHz noise in 512-frame host blocks, for the start-up program, each
// built-in program (one held note where it plays MIDI notes), ten held "MIDI Poly"
// voices and a silent decaying tail; and the creation of an instance at 44.1 kHz (as a
// host creates one: construction, init, defaults, rate). The counter "x_realtime" is audio seconds
// processed per second of CPU time.

#include "tests/dsp/dsp_driver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int k_block = 512;
constexpr float k_fs = 44100.0f;

struct Signal {
    std::vector<float> l, r;
    Signal() : l(k_block * 64), r(k_block * 64)
    {
        std::uint32_t seed = 1;
        for (std::size_t i = 0; i < l.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed) * (1.0 / 2147483648.0));
            l[i] = 0.3f * noise;
            r[i] = 0.3f * static_cast<float>(std::sin(i * 0.013)) + 0.05f * noise;
        }
    }
};

const Signal& signal()
{
    static const Signal s;
    return s;
}

void run(benchmark::State& state, dsptest::DspDriver& drv)
{
    const Signal& s = signal();
    std::vector<float> out_l(k_block), out_r(k_block);
    std::size_t pos = 0;
    for (auto _ : state) {
        float* ins[2] = {const_cast<float*>(s.l.data() + pos), const_cast<float*>(s.r.data() + pos)};
        float* outs[2] = {out_l.data(), out_r.data()};
        drv.dsp().process_replacing(outs, ins, k_block);
        benchmark::DoNotOptimize(out_l.data());
        pos = (pos + k_block) % s.l.size();
    }
    state.SetItemsProcessed(state.iterations() * k_block);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(k_block) / k_fs, benchmark::Counter::kIsIterationInvariantRate);
}

void warm_up(dsptest::DspDriver& drv, int blocks)
{
    std::vector<float> in(k_block, 0.0f), l(k_block), r(k_block);
    for (int b = 0; b < blocks; ++b) {
        drv.render(in.data(), in.data(), l.data(), r.data(), k_block);
    }
}

void BM_Classic(benchmark::State& state)
{
    dsptest::DspDriver drv(k_fs);
    drv.apply_builtin_program(0);
    warm_up(drv, 4);
    run(state, drv);
}
BENCHMARK(BM_Classic);

void BM_BuiltInProgram(benchmark::State& state)
{
    dsptest::DspDriver drv(k_fs);
    drv.apply_builtin_program(static_cast<int>(state.range(0)));
    warm_up(drv, 4);
    if (drv.dsp().use_synth().get_mode() == SynthCore::MODE_MIDI_POLY) {
        drv.dsp().note_on(0, 57, 57.0f, 0.0f, 1.0f, 1);
        warm_up(drv, 1);
    }
    run(state, drv);
}
BENCHMARK(BM_BuiltInProgram)->DenseRange(0, 7);

void BM_MidiPolyTenVoices(benchmark::State& state)
{
    dsptest::DspDriver drv(k_fs);
    drv.apply_builtin_program(0);
    drv.set_real(1, 2.0);  // "MIDI Poly"
    warm_up(drv, 1);
    for (int k = 0; k < SynthCore::k_nbr_voices; ++k) {
        drv.dsp().note_on(0, 45 + 3 * k, 45.0f + 3.0f * k, 0.0f, 1.0f, 1);
    }
    warm_up(drv, 1);
    if (drv.dsp().use_synth().get_nbr_active_voices() != SynthCore::k_nbr_voices) {
        state.SkipWithError("not all ten voices sound");
        return;
    }
    run(state, drv);
}
BENCHMARK(BM_MidiPolyTenVoices);

// A long decaying tail with silent input: the cost must not grow as it decays.
void BM_ClassicSilentTail(benchmark::State& state)
{
    dsptest::DspDriver drv(k_fs);
    drv.apply_builtin_program(0);
    std::vector<float> in(k_block, 0.0f), l(k_block), r(k_block);
    in[0] = 1.0f;
    drv.render(in.data(), in.data(), l.data(), r.data(), k_block);
    in[0] = 0.0f;
    warm_up(drv, static_cast<int>(state.range(0)) * 86);  // seconds of silence first
    std::vector<float> z(k_block, 0.0f);
    for (auto _ : state) {
        float* ins[2] = {z.data(), z.data()};
        float* outs[2] = {l.data(), r.data()};
        drv.dsp().process_replacing(outs, ins, k_block);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(k_block) / k_fs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClassicSilentTail)->Arg(0)->Arg(30);

void BM_NewInstance(benchmark::State& state)
{
    for (auto _ : state) {
        dsptest::DspDriver drv(k_fs);
        benchmark::DoNotOptimize(&drv);
    }
}
BENCHMARK(BM_NewInstance);

}  // namespace
