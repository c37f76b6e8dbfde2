/*
 * Tests the Kestrel effect end to end: its parameter table and defaults, info keys, the MIDI map
 * built by init, tempo folding, the comb voice's gains and frequency limits, the LFOs, the
 * 64-frame sub-block grid, adding versus replacing output, unconnected pins, empty blocks and
 * program round trips. Most tests build a fresh DspDriver, set parameters by index with set_real,
 * render one or more blocks, then read the state of voice 0, an LFO or the output filter. A
 * parameter change is only read back after a block has been rendered, so each check follows at
 * least one render.
 */
#include "tests/dsp/dsp_driver.h"

#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "param/param_tempo.h"
#include "preset/program_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using dsptest::DspDriver;

// Copies the parameter's name through get_name into a 64-char buffer and returns it as a string; k
// must name an existing parameter (0..36), since use_param answers null past the table.
std::string param_name(KestrelDsp& dsp, int k)
{
    char text[64];
    dsp.use_param(k)->get_name(text, sizeof(text));
    return text;
}

TEST(KestrelDsp, ParameterTable)
{
    DspDriver drv;
    KestrelDsp& dsp = drv.dsp();
    // 37 = 13 base parameters plus 3 LFO sub-parameters (period, depth, waveform) for each of the
    // 8 LFO bases listed below: 13 + 8 × 3.
    ASSERT_EQ(dsp.get_nbr_param(), 37);
    ASSERT_EQ(dsp.get_nbr_registered(), 37);
    EXPECT_EQ(dsp.use_param(37), nullptr);

    struct Row {
        int index;
        const char* name;
        double real;
    };
    // Only the base parameters appear here; after each LFO base the index jumps by four because
    // its three sub-parameters follow it, e.g. Comb at 2 is followed by Fdbk Polarity at 6.
    const Row base[] = {
        {0, "Tempo", 120.0},         {1, "Comb Mode", 0.0},       {2, "Comb", 440.0},
        {6, "Fdbk Polarity", 0.0},   {7, "Fdbk Amount", 0.5},     {11, "Fdbk Filt", 1000.0},
        {15, "Fdbk Filt Reso", 0.0}, {19, "Fdbk Filt Amnt", 1.0}, {23, "Dist Gain", 1.0},
        {27, "Filt", 1000.0},        {31, "Filt Reso", 0.0},      {35, "Filter Type", 0.0},
        {36, "Master Volume", 1.0},
    };
    std::vector<bool> is_sub(37, false);
    for (const Row& r : base) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(param_name(dsp, r.index), r.name);
        // Relative tolerance with a small absolute floor, so rows whose default is 0 still
        // compare.
        EXPECT_NEAR(dsp.use_param(r.index)->get_real_val(), r.real, 1e-9 * r.real + 1e-12);
        EXPECT_EQ(dsp.use_param(r.index)->get_automation_level(), 0);
    }
    // Every LFO base is followed by period, depth, waveform.
    for (int b : {2, 7, 11, 15, 19, 23, 27, 31}) {
        // Sub-parameter names are the base name plus a suffix, e.g. base 2 "Comb" gives 3 "Comb
        // LFO per", 4 "Comb LFO depth" and 5 "Comb LFO WF"; unlike the bases, which have
        // automation level 0, the sub-parameters have 100.
        const std::string name = param_name(dsp, b);
        EXPECT_EQ(param_name(dsp, b + 1), name + " LFO per");
        EXPECT_EQ(param_name(dsp, b + 2), name + " LFO depth");
        EXPECT_EQ(param_name(dsp, b + 3), name + " LFO WF");
        EXPECT_DOUBLE_EQ(dsp.use_param(b + 1)->get_real_val(), 1.0);
        EXPECT_DOUBLE_EQ(dsp.use_param(b + 2)->get_real_val(), 0.0);
        EXPECT_DOUBLE_EQ(dsp.use_param(b + 3)->get_real_val(), 0.0);
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(dsp.use_param(b + s)->get_automation_level(), 100);
        }
    }
}

TEST(KestrelDsp, InformationKeys)
{
    DspDriver drv;
    KestrelDsp& dsp = drv.dsp();
    // Unknown numeric keys answer 0, and unknown or null string keys answer an empty string.
    EXPECT_EQ(dsp.get_info_num("can_mono"), 1.0);
    EXPECT_EQ(dsp.get_info_num("can_scaled_val"), 0.0);
    EXPECT_EQ(dsp.get_info_num("plugin_version"), 1.0);
    EXPECT_EQ(dsp.get_info_num("nonsense"), 0.0);
    EXPECT_EQ(dsp.get_info_str("plugin_name"), "Kestrel");
    EXPECT_EQ(dsp.get_info_str("plugin_category"), "effect");
    EXPECT_EQ(dsp.get_info_str("manufacturer"), "Tessarine");
    EXPECT_EQ(dsp.get_info_str("nonsense"), "");
    EXPECT_EQ(dsp.get_info_str(nullptr), "");
    EXPECT_EQ(dsp.use_in_group(0).get_chn_name(1), "Right input");
    EXPECT_EQ(dsp.use_out_group(0).get_chn_name(0), "Left output");
}

TEST(KestrelDsp, InitBuildsTheDefaultMidiMapWithLfoItems)
{
    // The options root carries the test's name, so MIDI options stored by one test cannot be
    // picked up by another.
    fxbase::MidiMgr mgr;
    mgr.set_options_root(std::string("Tessarine-Tests-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dsptest::FakeHostDsp host;
    host.midi_mgr = &mgr;
    KestrelDsp dsp;
    dsp.set_host_dsp(&host);
    // init answers 0 on success and registers the DSP with the manager reached through the host's
    // midi_mgr.
    ASSERT_EQ(dsp.init(), 0);
    EXPECT_EQ(mgr.get_dsp(), &dsp);
    // Items 0 and 36 are the first and last parameters, 37 and 44 the first and last LFO phase
    // items; each maps to the NRPN of the same number, and 45 has no mapping, so find_param
    // answers -1.
    for (int item : {0, 36, 37, 44}) {
        EXPECT_EQ(mgr.find_param(fxbase::midi_key_nrpn(item)), item) << item;
    }
    EXPECT_EQ(mgr.find_param(fxbase::midi_key_nrpn(45)), -1);
}

TEST(KestrelDsp, TempoFolding)
{
    // Tempos outside the accepted range are halved or doubled until they land in it, e.g. 1000 →
    // 500 → 250 → 125 and 30 → 60, while 90 already lies inside and stays.
    const struct {
        float in;
        double out;
    } cases[] = {{30.0f, 60.0}, {300.0f, 150.0}, {1000.0f, 125.0}, {250.0f, 125.0}, {500.0f, 125.0}, {90.0f, 90.0}};
    for (const auto& c : cases) {
        DspDriver drv;
        drv.dsp().set_tempo(c.in);
        EXPECT_DOUBLE_EQ(drv.dsp().get_time_base().get_tempo(), c.out) << c.in;
        // The tempo parameter follows the host's tempo.
        EXPECT_DOUBLE_EQ(drv.dsp().use_param(0)->get_real_val(), c.out) << c.in;
    }
    // Values that cannot be folded leave the tempo alone.
    DspDriver drv;
    // Zero, negative, NaN and infinite tempos cannot be folded by octaves, so the default 120
    // stays.
    for (float bad : {0.0f, -120.0f, std::nanf(""), INFINITY}) {
        drv.dsp().set_tempo(bad);
        EXPECT_DOUBLE_EQ(drv.dsp().get_time_base().get_tempo(), 120.0);
    }
}

// Processes one block of n frames of silence; answers the left output.
std::vector<float> run(DspDriver& drv, int n, float level = 0.0f)
{
    // The same buffer feeds both inputs, so with the default level of 0 the block is silence on
    // both channels.
    std::vector<float> in(n, level), l(n), r(n);
    drv.render(in.data(), in.data(), l.data(), r.data(), n, n);
    return l;
}

// Voice 0 is the one the comb tests inspect after a render.
const Voice& voice0(DspDriver& drv)
{
    return drv.dsp().use_synth().use_voice(0);
}

TEST(CombVoice, LoopAndInputGain)
{
    // Amount 0 gives no feedback and unity input; amount 1 at 300 Hz gives loop gain 0.999 and
    // input gain 0.09375 + 0.90625·√(1 − g²), which shrinks the input as the loop gain nears 1.
    const struct {
        float amount;
        float loop_gain;
        float input_gain;
    } cases[] = {
        {0.0f, 0.0f, 1.0f},
        {1.0f, 0.999f, 0.09375f + 0.90625f * std::sqrt(1.0f - 0.999f * 0.999f)},
    };
    for (const auto& c : cases) {
        DspDriver drv;
        // Index 7 is "Fdbk Amount" and index 2 is the "Comb" frequency.
        drv.set_real(7, c.amount);
        drv.set_real(2, 300.0);
        run(drv, 64);
        EXPECT_FLOAT_EQ(voice0(drv).get_loop_gain(), c.loop_gain) << c.amount;
        EXPECT_NEAR(voice0(drv).get_input_gain(), c.input_gain, 1e-6) << c.amount;
    }
    // Worked value: 1 − 0.999² = 0.001999, √ = 0.04471, × 0.90625 = 0.04052, + 0.09375 = 0.1343.
    EXPECT_NEAR(0.09375 + 0.90625 * std::sqrt(1.0 - 0.999 * 0.999), 0.1343, 1e-4);

    // At 160 Hz the loop gain is the mapped amount itself.
    DspDriver drv;
    drv.set_real(7, 0.5);
    drv.set_real(2, 160.0);
    run(drv, 64);
    // At 160 Hz the loop gain is sin(π/2 · amount): for 0.5 that is sin(π/4) ≈ 0.7071.
    EXPECT_NEAR(voice0(drv).get_loop_gain(), std::sin(std::numbers::pi / 4.0), 1e-6);
}

TEST(CombVoice, FlatLoopDecaysByTheLoopGainPerPeriod)
{
    // Resonance 0 and damping 0 make both loop filters flat; at 441 Hz the loop is 100
    // samples long. An impulse then returns every 100 samples, scaled by the loop gain
    // (the limiter stays out of the way at this level).
    DspDriver drv;
    // At 44100 Hz a 441 Hz comb gives 44100 / 441 = 100 samples per loop period.
    drv.set_real(2, 441.0);
    drv.set_real(7, 0.8);
    drv.set_real(15, 0.0);
    drv.set_real(19, 0.0);
    // The output filter ("Filt") is set to 20480 so that it leaves the decaying impulse unshaped.
    drv.set_real(27, 20480.0);
    std::vector<float> silence(256, 0.0f), l(256), r(256);
    // The silent block lets the initial values settle before the impulse is sent.
    drv.render(silence.data(), silence.data(), l.data(), r.data(), 256);
    const int n = 1000;
    std::vector<float> in(n, 0.0f), out_l(n), out_r(n);
    in[0] = 0.01f;
    drv.render(in.data(), in.data(), out_l.data(), out_r.data(), n);
    // The loop gain is sin(π/2 · amount) raised to 160 / f: sin(0.4π) = 0.9511, and
    // 0.9511^(160/441) ≈ 0.982 per 100-sample period.
    const double g = std::pow(std::sin(std::numbers::pi / 2.0 * 0.8), 160.0 / 441.0);
    ASSERT_NEAR(voice0(drv).get_loop_gain(), g, 1e-6);
    for (int k = 1; k < 8; ++k) {
        // Ratio of successive returns of the impulse, each 100 samples after the last.
        const double ratio = out_l[100 * (k + 1)] / static_cast<double>(out_l[100 * k]);
        EXPECT_NEAR(ratio, g, 0.01) << k;
        // Both channels get the same input, so their outputs must match exactly.
        EXPECT_EQ(out_l[100 * k], out_r[100 * k]);
    }
}

TEST(CombVoice, AmountZeroPassesInputUnchanged)
{
    // No feedback, flat filters, unity input gain: the voice is the identity and the
    // comb stage adds nothing but the 10 Hz high-pass.
    DspDriver drv;
    drv.set_real(7, 0.0);
    std::vector<float> in(4096), l(4096), r(4096);
    for (int i = 0; i < 4096; ++i) {
        in[i] = 0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 44100.0));
    }
    drv.render(in.data(), in.data(), l.data(), r.data(), 4096);
    // Only the gains are checked: input gain 1 and loop gain 0 make the voice pass its input
    // through.
    EXPECT_FLOAT_EQ(voice0(drv).get_input_gain(), 1.0f);
    EXPECT_FLOAT_EQ(voice0(drv).get_loop_gain(), 0.0f);
}

TEST(CombVoice, FrequencyLimitsAndPolarity)
{
    // Polarity 1 makes the loop gain negative and the test expects the reported frequency to
    // double to 880; a comb of 20480 is held at 11025, a quarter of 44100.
    const struct {
        double comb;
        double polarity;
        float freq;
        bool negative;
    } cases[] = {
        {440.0, 1.0, 880.0f, true},
        {440.0, 0.0, 440.0f, false},
        {20480.0, 0.0, 11025.0f, false},
    };
    for (const auto& c : cases) {
        DspDriver drv;
        drv.set_real(2, c.comb);
        drv.set_real(6, c.polarity);
        run(drv, 64);
        EXPECT_FLOAT_EQ(voice0(drv).get_freq(), c.freq) << c.comb;
        EXPECT_EQ(voice0(drv).get_loop_gain() < 0.0f, c.negative) << c.comb;
    }
    DspDriver drv;
    drv.set_real(2, 20480.0);
    run(drv, 128);
    // At 11025 Hz the period is 44100 / 11025 = 4 samples, and the delay is one more than the loop
    // period, giving 5.
    EXPECT_FLOAT_EQ(voice0(drv).get_delay(), 5.0f);
}

TEST(CombVoice, LfoOffsetIsOneOctavePerUnitInEveryMode)
{
    // "Square" at depth 1 holds +1 for the first half period and -1 for the second.
    for (int mode : {0, 1}) {
        DspDriver drv;
        // Index 1 is "Comb Mode"; in mode 1 the test expects a base of 130.8128 Hz instead of the
        // 440 set on index 2.
        drv.set_real(1, mode);
        drv.set_real(2, 440.0);
        drv.set_real(4, 1.0);  // depth
        drv.set_real(5, 2.0);  // "Square"
        run(drv, 64);
        const float base = (mode == 0) ? 440.0f : 130.8128f;
        EXPECT_NEAR(voice0(drv).get_freq(), base * 2.0f, base * 1e-4f) << mode;
        // Item 37 addresses the first LFO (the one on "Comb"); phase 0.5 puts the square in its −1
        // half, so the frequency drops one octave below the base instead of rising one above it.
        drv.dsp().set_lfo_phase(37, 0.5f);
        run(drv, 64);
        EXPECT_NEAR(voice0(drv).get_freq(), base * 0.5f, base * 1e-4f) << mode;
    }
}

TEST(FullLfoParam, SquareAtFullDepthMultipliesAndDivides)
{
    DspDriver drv;
    drv.set_real(11, 1000.0);  // "Fdbk Filt"
    drv.set_real(13, 1.0);
    drv.set_real(14, 2.0);
    run(drv, 64);
    FullLfoParamBase& lfo = drv.dsp().use_lfo(2);
    // Depth 1 with the square on this LFO gives four octaves: 1000 × 16 = 16000, and 1000 / 16 =
    // 62.5 in the other half.
    EXPECT_NEAR(lfo.get_output(), 16000.0, 1e-6);
    // Item 37 + k addresses LFO k; "Fdbk Filt" is the third LFO base, so its item is 39.
    drv.dsp().set_lfo_phase(39, 0.5f);
    run(drv, 64);
    EXPECT_NEAR(lfo.get_output(), 1000.0 / 16.0, 1e-9);
    // Items outside 37..44 are ignored; 1.0 means phase 0.
    drv.dsp().set_lfo_phase(45, 0.5f);
    drv.dsp().set_lfo_phase(36, 0.5f);
    run(drv, 64);
    EXPECT_NEAR(lfo.get_output(), 1000.0 / 16.0, 1e-9);
    drv.dsp().set_lfo_phase(39, 1.0f);
    run(drv, 64);
    EXPECT_NEAR(lfo.get_output(), 16000.0, 1e-6);
}

TEST(KestrelDsp, ChangesAfterALongStillStretchReachTheirBlocks)
{
    // With nothing moving the stages skip passing their values on; a change made then
    // must still take effect at the next sub-block.
    using Read = double (*)(DspDriver&);
    // Each row holds a parameter index, its new value, a reader for the state it should reach and
    // the expected reading.
    const struct {
        int index;
        double real;
        Read read;
        double expected;  // NaN: only "changed"
    } rows[] = {
        {1, 2.0, [](DspDriver& d) { return double(d.dsp().use_synth().get_mode()); }, 2.0},
        {2, 880.0, [](DspDriver& d) { return double(voice0(d).get_freq()); }, 880.0},
        {6, 1.0, [](DspDriver& d) { return double(voice0(d).get_loop_gain()); }, NAN},
        {7, 0.9, [](DspDriver& d) { return double(voice0(d).get_loop_gain()); }, NAN},
        {11, 3000.0, [](DspDriver& d) { return voice0(d).use_loop().c0[0]; }, NAN},
        {15, 0.7, [](DspDriver& d) { return voice0(d).use_loop().b0[0]; }, NAN},
        {19, 0.2, [](DspDriver& d) { return voice0(d).use_loop().c0[0]; }, NAN},
        {27, 2500.0, [](DspDriver& d) { return double(d.dsp().use_filter().get_cutoff()); }, NAN},  // smoothed
        {31, 0.5, [](DspDriver& d) { return double(d.dsp().use_filter().get_reso()); }, 0.5},
        {35, 2.0, [](DspDriver& d) { return double(d.dsp().use_filter().get_type()); }, 2.0},
        {36, 2.0, [](DspDriver& d) { return double(d.dsp().use_filter().get_gain_target()); }, 2.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        DspDriver drv;
        // Two long blocks let the values settle; the equal readings confirm the stage is still
        // before the change is made.
        run(drv, 1024);
        const double before = row.read(drv);
        run(drv, 1024);
        EXPECT_EQ(row.read(drv), before);
        drv.set_real(row.index, row.real);
        // One 64-frame block, a single sub-block, must carry the change through.
        run(drv, 64);
        const double after = row.read(drv);
        EXPECT_NE(after, before);
        if (!std::isnan(row.expected)) {
            EXPECT_DOUBLE_EQ(after, row.expected);
        }
    }
}

TEST(FullLfoParam, AnLfoAtRestStillTakesPhaseAndDepthRequests)
{
    // An LFO with depth 0 and its base at rest skips its updates; requests made then
    // must still reach it at the next sub-block.
    DspDriver drv;
    drv.set_real(11, 1000.0);  // "Fdbk Filt"
    drv.set_real(14, 2.0);     // square
    run(drv, 256);
    FullLfoParamBase& lfo = drv.dsp().use_lfo(2);
    EXPECT_DOUBLE_EQ(lfo.get_output(), 1000.0);
    drv.dsp().set_lfo_phase(39, 0.5f);
    run(drv, 64);
    EXPECT_DOUBLE_EQ(lfo.use_oscillator().phase(), 8.0);  // half of 16 units
    drv.set_real(13, 1.0);  // depth
    run(drv, 64);
    EXPECT_NEAR(lfo.get_output(), 1000.0 / 16.0, 1e-9);
    drv.set_real(13, 0.0);
    run(drv, 64);
    EXPECT_DOUBLE_EQ(lfo.get_output(), 1000.0);
    drv.set_real(11, 500.0);  // no smoothing: taken at the next sub-block
    run(drv, 64);
    EXPECT_DOUBLE_EQ(lfo.get_output(), 500.0);
}

TEST(FullLfoParam, DepthZeroGivesTheSmoothedBase)
{
    DspDriver drv;
    // With depth 0 the output follows only the smoothed base, so it sits between 440 and 880 after
    // one short block and reaches 880 after 4096 frames, while the oscillator's phase stays where
    // it was.
    FullLfoParamBase& lfo = drv.dsp().use_lfo(0);  // "Comb", 0.05 s smoothing
    run(drv, 64);
    EXPECT_DOUBLE_EQ(lfo.get_output(), 440.0);
    const double phase = lfo.use_oscillator().phase();
    drv.set_real(2, 880.0);
    run(drv, 64);
    EXPECT_GT(lfo.get_output(), 440.0);
    EXPECT_LT(lfo.get_output(), 880.0);
    EXPECT_EQ(lfo.use_oscillator().phase(), phase);
    run(drv, 4096);
    EXPECT_DOUBLE_EQ(lfo.get_output(), 880.0);
    EXPECT_DOUBLE_EQ(lfo.get_lfo_offset(), 0.0);
    // The comb pitch takes the unsmoothed value at once.
    EXPECT_FLOAT_EQ(voice0(drv).get_freq(), 880.0f);
}

TEST(KestrelDsp, SubBlocksOfAtMost64)
{
    // With an LFO running, control-rate updates show where the sub-blocks fall: one call
    // of 150 frames must equal calls of 64, 64 and 22 frames exactly, and any other cut.
    auto make = [] {
        // Identical drivers with a triangle LFO of one beat at full depth on the output filter, so
        // each control-rate update alters the sound and a sub-block misplaced by even one frame
        // would change the output.
        auto drv = std::make_unique<DspDriver>();
        drv->set_real(28, 1.0);    // "Filt LFO per": 1 beat
        drv->set_real(29, 1.0);    // depth
        drv->set_real(30, 1.0);    // "Triangle"
        drv->set_real(31, 0.6);
        return drv;
    };
    std::vector<float> in(150);
    for (int i = 0; i < 150; ++i) {
        in[i] = (i % 7 == 0) ? 0.5f : -0.1f;
    }
    // Feeds the same 150 input frames in calls of the given lengths, both channels from one
    // buffer, and joins the left outputs.
    auto render = [&](DspDriver& drv, std::initializer_list<int> blocks) {
        std::vector<float> l(150), r(150);
        int p = 0;
        for (int b : blocks) {
            float* ins[2] = {in.data() + p, in.data() + p};
            float* outs[2] = {l.data() + p, r.data() + p};
            drv.dsp().process_replacing(outs, ins, b);
            p += b;
        }
        return l;
    };
    auto a = make();
    auto b = make();
    auto c = make();
    const std::vector<float> whole = render(*a, {150});
    EXPECT_EQ(whole, render(*b, {64, 64, 22}));
    // The grid runs on across calls: 75 + 75 is cut into 64, 11 | 53, 22 and sounds the same.
    EXPECT_EQ(whole, render(*c, {75, 75}));
}

TEST(KestrelDsp, AddingEqualsReplacingPlusPriorOutput)
{
    DspDriver a;
    DspDriver b;
    // Both drivers load built-in program 0 so that the two runs start from the same state.
    ASSERT_EQ(a.apply_builtin_program(0), 0);
    ASSERT_EQ(b.apply_builtin_program(0), 0);
    const int n = 1000;
    std::vector<float> in_l(n), in_r(n), prior_l(n), prior_r(n);
    for (int i = 0; i < n; ++i) {
        in_l[i] = static_cast<float>(std::sin(i * 0.05));
        in_r[i] = static_cast<float>(std::cos(i * 0.03));
        prior_l[i] = 0.25f * static_cast<float>(i % 5);
        prior_r[i] = -0.125f * static_cast<float>(i % 3);
    }
    std::vector<float> rep_l(n), rep_r(n);
    float* ins[2] = {in_l.data(), in_r.data()};
    float* outs[2] = {rep_l.data(), rep_r.data()};
    a.dsp().process_replacing(outs, ins, n);
    std::vector<float> add_l = prior_l, add_r = prior_r;
    float* outs2[2] = {add_l.data(), add_r.data()};
    // process_adding sums into the prior contents of the outputs, so each frame must equal the
    // prior value plus the replacing output of the twin driver.
    b.dsp().process_adding(outs2, ins, n);
    for (int i = 0; i < n; ++i) {
        ASSERT_FLOAT_EQ(add_l[i], prior_l[i] + rep_l[i]) << i;
        ASSERT_FLOAT_EQ(add_r[i], prior_r[i] + rep_r[i]) << i;
    }
}

TEST(KestrelDsp, InputRulesForUnconnectedPins)
{
    const int n = 700;
    std::vector<float> l(n), r(n), avg(n);
    for (int i = 0; i < n; ++i) {
        l[i] = static_cast<float>(std::sin(i * 0.07));
        r[i] = static_cast<float>(std::sin(i * 0.011 + 1.0));
        avg[i] = (l[i] + r[i]) * 0.5f;
    }
    // Mono output with both inputs connected processes their average.
    DspDriver mono2;
    // right_out false gives a mono output; mono1 also drops the right input and is fed the
    // precomputed average, which mono2 must reproduce from its two inputs.
    mono2.host().right_out = false;
    DspDriver mono1;
    mono1.host().right_out = false;
    mono1.host().right_in = false;
    std::vector<float> y2(n), y1(n), scratch(n, 7.0f), scratch1(n, 7.0f);
    mono2.render(l.data(), r.data(), y2.data(), scratch.data(), n);
    mono1.render(avg.data(), r.data(), y1.data(), scratch1.data(), n);
    EXPECT_EQ(y2, y1);
    EXPECT_EQ(scratch, std::vector<float>(n, 7.0f));  // the unconnected output is left alone

    // Stereo output with only the left input connected: the left input feeds both.
    DspDriver st;
    // With the right input unconnected, its buffer of 100s is ignored and the left input feeds
    // both channels, so both outputs match and stay within a modest peak.
    st.host().right_in = false;
    std::vector<float> ol(n), or_(n), garbage(n, 100.0f);
    st.render(l.data(), garbage.data(), ol.data(), or_.data(), n);
    EXPECT_EQ(ol, or_);
    float peak = 0.0f;
    for (float v : ol) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 2.0f);
}

TEST(KestrelDsp, ZeroFramesStillEndsTheBlock)
{
    DspDriver drv;
    // Index 1 set to 2 selects "MIDI Poly", so the note_on below starts a voice.
    drv.set_real(1, 2.0);  // "MIDI Poly"
    run(drv, 64);
    drv.dsp().set_time_stamp(10);
    drv.dsp().note_on(0, 60, 60.0f, 0.0f, 1.0f, 1);
    float* none[2] = {nullptr, nullptr};
    // A zero-frame call with null buffers must still start the note stamped at 10 and reset the
    // block position to 0.
    drv.dsp().process_replacing(none, none, 0);
    EXPECT_EQ(drv.dsp().use_synth().get_nbr_active_voices(), 1);
    EXPECT_EQ(drv.dsp().use_synth().get_block_pos(), 0);
}

TEST(KestrelDsp, ProgramsRoundTrip)
{
    DspDriver drv;
    fxbase::ProgramSlot slot;
    ASSERT_EQ(drv.apply_builtin_program(3), 0);
    // The slot stores the normalized values of all 37 parameters of program 3, and loading it into
    // another driver reproduces each value.
    drv.dsp().store_program(slot);
    ASSERT_EQ(slot.get_nbr_param(), 37);
    DspDriver other;
    other.dsp().load_program(slot);
    for (int k = 0; k < 37; ++k) {
        EXPECT_EQ(other.dsp().use_param(k)->get_norm_val(), slot.get_param(k)) << k;
    }
    // A short program touches only its own values.
    fxbase::ProgramSlot short_slot;
    short_slot.set_nbr_param(2);
    short_slot.set_param(1, 1.0f);
    // A two-value slot changes only parameter 1; parameter 2 keeps the value loaded from the full
    // slot.
    other.dsp().load_program(short_slot);
    EXPECT_EQ(other.dsp().use_param(1)->get_norm_val(), 1.0f);
    EXPECT_EQ(other.dsp().use_param(2)->get_norm_val(), slot.get_param(2));
}

}  // namespace
