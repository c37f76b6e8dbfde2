#include "tests/dsp/dsp_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using dsptest::DspDriver;

std::unique_ptr<DspDriver> poly_engine()
{
    auto drv = std::make_unique<DspDriver>();
    drv->set_real(1, 2.0);  // "MIDI Poly"
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    return drv;
}

TEST(SynthCore, NoteStampedAt100StartsAtThatSample)
{
    // A note-on stamped 100 in a block of 256: inside the second sub-block the voices run
    // 36 samples, the note starts, then the remaining 28. Its sound begins exactly there.
    const int n = 256;
    std::vector<float> in(n, 0.0f);
    in[0] = 0.0f;
    auto with_note = poly_engine();
    auto without = poly_engine();
    with_note->dsp().set_time_stamp(100);
    with_note->dsp().note_on(0, 69, 69.0f, 0.0f, 1.0f, 1);
    // A constant input makes the started voice audible from its first sample.
    std::vector<float> dc(n, 0.25f);
    std::vector<float> a(n), b(n), ra(n), rb(n);
    with_note->render(dc.data(), dc.data(), a.data(), ra.data(), n, n);
    without->render(dc.data(), dc.data(), b.data(), rb.data(), n, n);
    int first = -1;
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            first = i;
            break;
        }
    }
    EXPECT_EQ(first, 100);
    EXPECT_EQ(with_note->dsp().use_synth().get_nbr_active_voices(), 1);
}

TEST(SynthCore, EleventhPolyNoteIsDroppedUntilAVoiceIsFree)
{
    auto drv = poly_engine();
    KestrelDsp& dsp = drv->dsp();
    for (int k = 0; k < 11; ++k) {
        dsp.set_time_stamp(k);
        dsp.note_on(0, 50 + k, 50.0f + k, 0.0f, 1.0f, 1);
    }
    std::vector<float> in(128, 0.0f), l(128), r(128);
    drv->render(in.data(), in.data(), l.data(), r.data(), 128, 128);
    const SynthCore& core = dsp.use_synth();
    EXPECT_EQ(core.get_nbr_active_voices(), 10);
    for (int v = 0; v < SynthCore::k_nbr_voices; ++v) {
        EXPECT_NE(core.use_voice(v).get_note(), 60) << v;
    }
    // Release one note: after its 0.15 s release the next note takes a voice again.
    dsp.set_time_stamp(0);
    dsp.note_off(0, 53, 0.0f);
    std::vector<float> tail(8192, 0.0f), tl(8192), tr(8192);
    drv->render(tail.data(), tail.data(), tl.data(), tr.data(), 8192);
    EXPECT_EQ(core.get_nbr_active_voices(), 9);
    dsp.set_time_stamp(0);
    dsp.note_on(0, 60, 60.0f, 0.0f, 1.0f, 1);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    EXPECT_EQ(core.get_nbr_active_voices(), 10);
    bool found = false;
    for (int v = 0; v < SynthCore::k_nbr_voices; ++v) {
        found = found || core.use_voice(v).get_note() == 60;
    }
    EXPECT_TRUE(found);
}

TEST(SynthCore, MonoModeStartsOnNote48AndGlides)
{
    DspDriver drv;
    drv.set_real(1, 1.0);  // "MIDI Mono"
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv.render(in.data(), in.data(), l.data(), r.data(), 64);
    const Voice& v = drv.dsp().use_synth().use_voice(0);
    EXPECT_TRUE(v.is_active());
    EXPECT_NEAR(v.get_freq(), 130.81f, 0.01f);

    // A note with a glide of 0.1 s moves the pitch linearly from 48 to 60; note-off is
    // ignored in this mode.
    drv.dsp().set_time_stamp(0);
    drv.dsp().note_on(3, 60, 60.0f, 0.1f, 1.0f, 1);
    drv.render(in.data(), in.data(), l.data(), r.data(), 64);
    EXPECT_GT(v.get_pitch(), 48.0f);
    EXPECT_LT(v.get_pitch(), 60.0f);
    drv.dsp().note_off(3, 60, 0.0f);
    std::vector<float> more(8192, 0.0f), ml(8192), mr(8192);
    drv.render(more.data(), more.data(), ml.data(), mr.data(), 8192);
    EXPECT_FLOAT_EQ(v.get_pitch(), 60.0f);
    EXPECT_TRUE(v.is_gate_open());
    EXPECT_EQ(v.get_midi_chn(), 0);
}

TEST(SynthCore, ChannelPitchOffsetRaisesAnOctave)
{
    auto drv = poly_engine();
    drv->dsp().set_time_stamp(0);
    drv->dsp().note_on(2, 57, 57.0f, 0.0f, 1.0f, 1);
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    const SynthCore& core = drv->dsp().use_synth();
    int index = -1;
    for (int v = 0; v < SynthCore::k_nbr_voices; ++v) {
        if (core.use_voice(v).get_note() == 57) {
            index = v;
        }
    }
    ASSERT_GE(index, 0);
    EXPECT_NEAR(core.use_voice(index).get_freq(), 220.0f, 0.01f);
    drv->dsp().pitch_bend(2, 12.0f);
    drv->dsp().pitch_bend(5, -12.0f);  // another channel: no effect
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    EXPECT_NEAR(core.use_voice(index).get_freq(), 440.0f, 0.02f);
}

// Silent voices take the control-rate settings (comb LFO, feedback amount) only when they
// start: a voice started late sounds exactly like one that ran through the changes.
TEST(SynthCore, VoiceStartedAfterSettingsMovedMatchesOneThatRanThrough)
{
    auto drv = poly_engine();
    KestrelDsp& dsp = drv->dsp();
    dsp.set_time_stamp(0);
    dsp.note_on(0, 57, 57.0f, 0.0f, 1.0f, 1);
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    drv->set_real(4, 0.5);   // comb LFO depth: the pitch moves every sub-block
    drv->set_real(7, 0.3);   // "Fdbk Amount"
    for (int k = 0; k < 5; ++k) {
        drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    }
    dsp.set_time_stamp(0);
    dsp.note_on(1, 57, 57.0f, 0.0f, 1.0f, 1);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    const SynthCore& core = dsp.use_synth();
    std::vector<const Voice*> sounding;
    for (int v = 0; v < SynthCore::k_nbr_voices; ++v) {
        if (core.use_voice(v).is_active()) {
            sounding.push_back(&core.use_voice(v));
        }
    }
    ASSERT_EQ(sounding.size(), 2u);
    EXPECT_NE(sounding[0]->get_freq(), 220.0f);  // the LFO moved it
    EXPECT_EQ(sounding[0]->get_freq(), sounding[1]->get_freq());
    EXPECT_EQ(sounding[0]->get_loop_gain(), sounding[1]->get_loop_gain());
    EXPECT_EQ(sounding[0]->get_input_gain(), sounding[1]->get_input_gain());
}

TEST(SynthCore, NoteSentWithTheFirstBlockAfterAResetSounds)
{
    auto drv = poly_engine();
    drv->dsp().refresh_after_reset();
    drv->dsp().set_time_stamp(5);
    drv->dsp().note_on(0, 60, 60.0f, 0.0f, 1.0f, 1);
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    EXPECT_EQ(drv->dsp().use_synth().get_nbr_active_voices(), 1);
}

TEST(SynthCore, EventsOutsideTheMidiRangeAreIgnored)
{
    auto drv = poly_engine();
    drv->dsp().set_time_stamp(-20);  // becomes 0
    drv->dsp().note_on(16, 60, 60.0f, 0.0f, 1.0f, 1);
    drv->dsp().note_on(-1, 60, 60.0f, 0.0f, 1.0f, 1);
    drv->dsp().note_on(0, 60, std::nanf(""), 0.0f, 1.0f, 1);
    drv->dsp().pitch_bend(99, 12.0f);
    // More events than the pool holds are dispatched early, never lost or overflowing.
    for (int k = 0; k < 600; ++k) {
        drv->dsp().set_time_stamp(k % 64);
        drv->dsp().note_on(0, k % 128, static_cast<float>(k % 128), 0.0f, 1.0f, 1);
        drv->dsp().note_off(0, k % 128, 0.0f);
    }
    std::vector<float> in(64, 0.0f), l(64), r(64);
    drv->render(in.data(), in.data(), l.data(), r.data(), 64);
    for (float x : l) {
        ASSERT_TRUE(std::isfinite(x));
    }
    EXPECT_LE(drv->dsp().use_synth().get_nbr_active_voices(), 10);
}

}  // namespace
