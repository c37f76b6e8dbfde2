// The product editor in a plug-in instance: the user's gestures reach the parameters and
// the host, changes from elsewhere reach the controls, and the editor-only behaviours.

#include "tests/editor/editor_fixture.h"

#include "contract/dsp_interface.h"
#include "dsp/kestrel_dsp.h"
#include "editor/comb_mode_listener.h"
#include "editor/gui_edit.h"
#include "editor/gui_effect.h"
#include "editor/gui_lfo.h"
#include "editor/gui_tempo.h"
#include "editor/lfo_per_ctrl_listener.h"
#include "editor/num_param_mgr_kestrel.h"
#include "editor/num_val_tb_listener.h"
#include "frame/vst2_plugin.h"
#include "midi/midi_mgr.h"
#include "param/normalized_param_interface.h"
#include "param/param_lfo_per.h"
#include "param/param_tempo.h"
#include "skinui/event_listener.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace editor_test {
namespace {

using skinui::ControlInterface;

// Parameter indices used throughout. A parameter's LFO depth sits two above it (k_comb + 2,
// k_fdbk_amount + 2) and its LFO period one above (k_comb + 1), as the tests below use them.
constexpr int k_comb = 2;
constexpr int k_fdbk_amount = 7;
constexpr int k_comb_mode = 1;

// A 40-pixel drag must make exactly one host gesture, all for the same index. audioMasterBeginEdit
// comes first and audioMasterEndEdit last, with only audioMasterAutomate calls between them, and
// more than one of those because the knob smooths towards its target.
TEST_F(EditorFixture, KnobDragChangesTheParameterInsideOneHostGesture)
{
    skinui::Knob& knob = *gui_->use_effect().knob(k_fdbk_amount);
    const float before = get_param(k_fdbk_amount);
    drag(knob, 40);
    advance(1.0);  // the knob settles on its target, then the gesture ends

    const std::vector<HostCall>& calls = recorded_calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.front().index, k_fdbk_amount);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.back().index, k_fdbk_amount);
    std::size_t automations = 0;
    // The loop skips the first and last recorded calls, the begin and end checked above. With
    // exactly 3 calls it checks only calls[1].
    for (std::size_t k = 1; k + 1 < calls.size(); ++k) {
        EXPECT_EQ(calls[k].opcode, audioMasterAutomate) << "call " << k;
        EXPECT_EQ(calls[k].index, k_fdbk_amount);
        ++automations;
    }
    EXPECT_GT(automations, 1u);
    EXPECT_GT(get_param(k_fdbk_amount), before + 0.1f);
    // The last automate call sits just before the end-edit call, so its value must be the one the
    // parameter finally holds.
    EXPECT_FLOAT_EQ(get_param(k_fdbk_amount), calls[calls.size() - 2].value);
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), get_param(k_fdbk_amount));

    // The editor's own change comes back at the next idle and is not sent again.
    clear_calls();
    // This idle delivers the editor's own change back to it. recorded_calls must stay empty, so
    // the editor must not echo a value it sent itself.
    idle();
    advance(0.5);
    EXPECT_TRUE(recorded_calls().empty());
}

TEST_F(EditorFixture, HostAutomationAndMidiMoveTheKnobAtTheNextIdle)
{
    skinui::Knob& knob = *gui_->use_effect().knob(k_fdbk_amount);
    // set_param acts as the host. The knob keeps its old value until idle() runs, which is when
    // the editor takes in queued changes.
    set_param(k_fdbk_amount, 0.9f);
    EXPECT_NE(knob.get_value(), 0.9f) << "shown before the user-interface thread took it";
    idle();
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), 0.9f);
    EXPECT_TRUE(calls_of(audioMasterAutomate).empty()) << "host automation is not sent back";

    // A MIDI controller bound to the parameter (controller 20).
    auto* plugin = dynamic_cast<fxbase::Vst2Plugin*>(static_cast<AudioEffect*>(effect_->object));
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin->get_midi_mgr(), nullptr);
    // Binds parameter k_fdbk_amount to controller 20, the number the control change message below
    // carries.
    plugin->get_midi_mgr()->bind(k_fdbk_amount, 20, 0);
    // A control change message. Status 0xB0 is control change on the first channel, data byte 1 is
    // the controller number (20) and data byte 2 is its value (10 of 127).
    VstMidiEvent cc{};
    cc.type = kVstMidiType;
    cc.byteSize = sizeof cc;
    cc.midiData[0] = static_cast<char>(0xB0);
    cc.midiData[1] = 20;
    cc.midiData[2] = 10;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&cc);
    call(effProcessEvents, 0, 0, &events);
    // The event only takes effect while a block is processed, so a 64-frame block of silence runs
    // before get_param reads the controller's value. The assertion only needs that value below
    // 0.2, far from the 0.9 set before.
    process(0.0f, 64);
    const float midi_value = get_param(k_fdbk_amount);
    ASSERT_LT(midi_value, 0.2f);
    // The knob still shows 0.9, because a change that comes from the audio side also waits for the
    // next idle.
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), 0.9f);
    idle();
    EXPECT_FLOAT_EQ(static_cast<float>(knob.get_value()), midi_value);
    EXPECT_TRUE(calls_of(audioMasterAutomate).empty());
}

TEST_F(EditorFixture, TypedTextSetsTheParameterOrRestoresTheOldText)
{
    // The fixture starts with k_comb selected, so the value box edits that parameter.
    ASSERT_EQ(gui_->get_selected(), k_comb);
    skinui::TextBox& box = gui_->use_edit().value_box();
    const std::string old_text = box.get_text();
    ASSERT_EQ(old_text, param_text(k_comb));
    const float old_value = get_param(k_comb);

    // Clicking inside the box at (4, 4) opens a text request on the window. finish_text_input
    // answers it with the text and whether it was confirmed, and returns 0 in every case here.
    click(box, {4, 4});
    ASSERT_NE(window_->text_request(), nullptr);
    // Text that is not a number must leave the parameter, the box text and the host untouched.
    ASSERT_EQ(window_->finish_text_input("abc", true), 0);
    EXPECT_EQ(box.get_text(), old_text);
    EXPECT_EQ(get_param(k_comb), old_value);
    EXPECT_TRUE(calls_of(audioMasterAutomate).empty());

    click(box, {4, 4});
    // 1000 is typed in the parameter's own units and converted with conv_real_to_norm. The change
    // must reach the host as one begin, automate and end sequence.
    ASSERT_EQ(window_->finish_text_input("1000", true), 0);
    const fxbase::NormalizedParamInterface* comb = gui_->get_dsp()->use_param(k_comb);
    EXPECT_NEAR(comb->get_real_val(), 1000.0, 0.5);
    EXPECT_FLOAT_EQ(get_param(k_comb), comb->conv_real_to_norm(1000.0));
    EXPECT_EQ(box.get_text(), param_text(k_comb));
    EXPECT_FLOAT_EQ(static_cast<float>(gui_->use_effect().knob(k_comb)->get_value()), get_param(k_comb));
    ASSERT_EQ(calls_of(audioMasterAutomate).size(), 1u);
    EXPECT_EQ(calls_of(audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(calls_of(audioMasterEndEdit).size(), 1u);

    // A cancelled entry changes nothing either.
    click(box, {4, 4});
    // false cancels the entry, so 50 is never applied and the value stays at 1000.
    ASSERT_EQ(window_->finish_text_input("50", false), 0);
    EXPECT_NEAR(comb->get_real_val(), 1000.0, 0.5);
}

TEST_F(EditorFixture, SelectionMovesTheLfoControlsAndSwitchesTheBackground)
{
    GuiLfo& lfo = gui_->use_lfo();
    skinui::CtrlGroupItem& group = gui_->use_group(KestrelGui::AREA_LFO);
    skinui::BackgroundItem& background = gui_->use_background(KestrelGui::AREA_LFO);
    GuiPicCache& cache = gui_->use_cache();
    // Start: "Comb" (LFO items 3, 4, 5) with depth 0.
    ASSERT_TRUE(group.contains(lfo.depth()));
    // bkg_40_0 and bkg_40_1 are the LFO area's two backgrounds. The steps below show _0 while the
    // selected parameter's LFO depth is zero and _1 while it is not.
    EXPECT_EQ(background.get_picture(), cache.pic("bkg_40_0"));

    // The depth is set before the selection, so the LFO controls must pick up the stored 0.8 at
    // the moment of selection.
    set_param(k_fdbk_amount + 2, 0.8f);  // Fdbk Amount's LFO depth
    idle();
    click(*gui_->use_effect().knob(k_fdbk_amount));
    EXPECT_EQ(gui_->get_selected(), k_fdbk_amount);
    EXPECT_EQ(gui_->use_edit().name_box().get_text(), "Fdbk Amount");
    EXPECT_EQ(gui_->use_edit().value_box().get_text(), param_text(k_fdbk_amount));
    EXPECT_TRUE(group.contains(lfo.depth()) && group.contains(lfo.period()) && group.contains(lfo.waveform()));
    EXPECT_FLOAT_EQ(static_cast<float>(lfo.depth().get_value()), 0.8f);
    EXPECT_EQ(lfo.depth_box().get_text(), param_text(k_fdbk_amount + 2));
    EXPECT_EQ(background.get_picture(), cache.pic("bkg_40_1"));

    // The moved knob drives the new parameter's LFO, not the old one's.
    const float comb_depth = get_param(k_comb + 2);
    // A 30-pixel downward drag after the selection change must move only Fdbk Amount's depth.
    // Comb's depth is compared with exact equality.
    drag(lfo.depth(), -30);
    advance(1.0);
    EXPECT_LT(get_param(k_fdbk_amount + 2), 0.8f);
    EXPECT_EQ(get_param(k_comb + 2), comb_depth);

    // Depth back to zero from the host: the dimmed background at the next idle.
    wait_hold();
    set_param(k_fdbk_amount + 2, 0.0f);
    // The host sets the depth to zero, so the next idle must switch the background back to the
    // dimmed picture.
    idle();
    EXPECT_EQ(background.get_picture(), cache.pic("bkg_40_0"));

    // A parameter without an LFO takes the LFO controls away.
    click(gui_->use_effect().comb_mode(), {0, 0});
    // Clicking the comb mode switch at (0, 0) selects a parameter with no LFO. The control group
    // must then be emptied entirely while the background stays dimmed.
    EXPECT_EQ(gui_->get_selected(), k_comb_mode);
    EXPECT_FALSE(group.contains(lfo.depth()));
    EXPECT_TRUE(group.controls().empty());
    EXPECT_EQ(background.get_picture(), cache.pic("bkg_40_0"));
}

TEST_F(EditorFixture, TempoSyncGivesThePeriodKnobDetentsUntilTheNextUpdateAfterItEnds)
{
    GuiLfo& lfo = gui_->use_lfo();
    skinui::FlipFlop& sync = gui_->use_tempo().sync_switch();
    auto* tempo = dynamic_cast<fxbase::ParamTempo*>(gui_->get_dsp()->use_param(0));
    ASSERT_NE(tempo, nullptr);
    // Preconditions are host sync off and no detents on the period knob, so what changes below
    // comes from the click.
    ASSERT_FALSE(tempo->is_host_sync());
    ASSERT_TRUE(lfo.period().behaviour().get_detents().empty());

    click(sync);
    EXPECT_TRUE(tempo->is_host_sync());
    // The detents appear only once time passes and the editor's update runs, not at the click
    // itself.
    advance(0.05);
    const std::vector<double>& detents = lfo.period().behaviour().get_detents();
    const auto periods = fxbase::ParamLfoPer::get_musical_periods();
    ASSERT_EQ(detents.size(), periods.size());
    const fxbase::NormalizedParamInterface* period = gui_->get_dsp()->use_param(k_comb + 1);
    for (std::size_t k = 0; k < periods.size(); ++k) {
        // Each detent is the normalized position of one musical period, converted through the
        // period parameter (k_comb + 1), so the knob snaps to exactly those periods.
        EXPECT_NEAR(detents[k], period->conv_real_to_norm(periods[k]), 1e-6) << k;
    }

    click(sync);
    EXPECT_FALSE(tempo->is_host_sync());
    // Turning sync off leaves the detents in place until the next update, so they must still be
    // present right after the click.
    EXPECT_FALSE(lfo.period().behaviour().get_detents().empty()) << "cleared at the next update";
    advance(0.05);
    EXPECT_TRUE(lfo.period().behaviour().get_detents().empty());
}

TEST_F(EditorFixture, MidiPolyDimsThePitchKnobAndClassicRestoresIt)
{
    skinui::Switch& mode = gui_->use_effect().comb_mode();
    skinui::Knob& pitch = *gui_->use_effect().knob(k_comb);
    struct Case {
        int cell;  // the state's picture, 16 pixels apart
        float value;
        float opacity;
    };
    // Each case clicks one cell of the mode switch, 16 pixels per cell. Cell 2 gives 1.0, cell 1
    // gives 0.5 and cell 0 gives 0.0. The pitch knob is dimmed to 0.25 in the two non-zero modes
    // and fully opaque in mode 0, and cell 0 follows each dimmed mode to check that it restores.
    const Case cases[] = {{2, 1.0f, 0.25f}, {0, 0.0f, 1.0f}, {1, 0.5f, 0.25f}, {0, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        click(mode, {0, 16 * c.cell});
        EXPECT_FLOAT_EQ(get_param(k_comb_mode), c.value) << c.cell;
        EXPECT_FLOAT_EQ(pitch.get_opacity(), c.opacity) << c.cell;
    }
    // A program or the host changes the mode: the same at the next idle.
    wait_hold();
    set_param(k_comb_mode, 1.0f);
    idle();
    EXPECT_FLOAT_EQ(pitch.get_opacity(), 0.25f);
    // mode_of puts its boundary between 0.74 and 0.76, so the host's 1.0 falls in mode 2, which
    // dims the knob.
    EXPECT_EQ(CombModeListener::mode_of(0.74), 1);
    EXPECT_EQ(CombModeListener::mode_of(0.76), 2);
}

// Counts the values a control takes.
class ValueCounter : public skinui::DefaultEventListener {
public:
    // Appends every value the control reports and returns 0.
    int on_value(ControlInterface&, double value, int) override
    {
        values.push_back(value);
        return 0;
    }
    // Holds the values in the order they arrived. The clip test compares the whole list, so a
    // repeated value would make it fail.
    std::vector<double> values;
};

TEST_F(EditorFixture, ClipLightsOnceForALongClipAndGoesOffAtTheFirstTickWithout)
{
    skinui::Diode& light = gui_->use_effect().clip_light();
    ValueCounter counter;
    light.push_back_listener(&counter);
    set_param(36, 1.0f);  // master volume up, so a full-scale input clips the output
    idle();
    for (int tick = 0; tick < 5; ++tick) {
        // A signal four times full scale is fed over five ticks, yet the light must report 1.0
        // only once, not once per tick.
        process(4.0f);
        advance(GuiTick::k_period_s);
    }
    EXPECT_EQ(counter.values, std::vector<double>{1.0});
    process(0.0f, 4096);  // the comb rings out
    advance(GuiTick::k_period_s);
    // Up to 50 more ticks run until a second value arrives, so the test does not depend on how
    // long the comb rings. The final list must be exactly on, then off.
    for (int tick = 0; tick < 50 && counter.values.size() < 2; ++tick) {
        process(0.0f, 4096);
        advance(GuiTick::k_period_s);
    }
    EXPECT_EQ(counter.values, (std::vector<double>{1.0, 0.0}));
    // The counter is a local, so it is removed before it goes out of scope.
    light.remove_listener(&counter);
}

TEST_F(EditorFixture, WheelMovesKnobFaderAndSpinInSmallSteps)
{
    struct Case {
        const char* what;
        ControlInterface* ctrl;
        int index;
        int notches;
        float step;  // normalized change per notch
    };
    // One case each for a knob, a fader and a spin. The spin's step of 1/180 per notch is one BPM,
    // so its normalized range spans 180 BPM.
    const Case cases[] = {
        {"knob", gui_->use_effect().knob(k_fdbk_amount), k_fdbk_amount, 3, 0.01f},
        {"fader", &gui_->use_effect().master_volume(), 36, -2, 0.01f},
        {"spin", &gui_->use_tempo().spin(), 0, 2, 1.0f / 180.0f},  // one BPM per notch
    };
    for (const Case& c : cases) {
        clear_calls();
        const float before = get_param(c.index);
        // One wheel event per notch, with direction plus or minus 1, so the fader's -2 means two
        // downward events. Each event must produce one automate call; for the knob, 3 × 0.01 gives
        // +0.03.
        for (int n = 0; n < std::abs(c.notches); ++n) {
            window_->mouse_wheel(c.ctrl->get_abs_position(), c.notches > 0 ? 1 : -1);
        }
        EXPECT_NEAR(get_param(c.index), before + c.step * static_cast<float>(c.notches), 1e-5) << c.what;
        EXPECT_EQ(calls_of(audioMasterAutomate).size(), static_cast<std::size_t>(std::abs(c.notches))) << c.what;
        // Begin and end counts must match, however the notches are grouped into gestures.
        EXPECT_EQ(calls_of(audioMasterBeginEdit).size(), calls_of(audioMasterEndEdit).size()) << c.what;
    }
    // Not over a control: nothing moves.
    clear_calls();
    // The point (200, 5) lies over no control, so the wheel there must send nothing to the host.
    window_->mouse_wheel({200, 5}, 1);
    EXPECT_TRUE(recorded_calls().empty());
}

TEST_F(EditorFixture, StartUpShowsEveryParameterAndTheTempo)
{
    // 36 is the master volume used elsewhere in this file; 35 is one more parameter index checked
    // here.
    for (int k : {k_comb_mode, k_comb, k_fdbk_amount, 35, 36}) {
        ControlInterface* ctrl = gui_->get_param_control(k);
        ASSERT_NE(ctrl, nullptr) << k;
        EXPECT_NEAR(ctrl->get_value(), get_param(k), 1e-6) << k;
    }
    EXPECT_EQ(gui_->use_tempo().value_box().get_text(), param_text(0));
    EXPECT_EQ(gui_->use_edit().unit_box().get_text(), "Hz");
    int w = 0, h = 0;
    gui_->get_size(w, h);
    // The editor reports a fixed size of 465 by 322 pixels.
    EXPECT_EQ(w, 465);
    EXPECT_EQ(h, 322);
}

// An instance whose editor the host has not opened yet.
class UnopenedEditorFixture : public EditorFixture {
protected:
    // Returning false keeps SetUp from opening the editor, so each test decides when open_editor()
    // runs.
    bool opens_in_set_up() const override { return false; }
};

// The editor is built at the first open, from the values in force then: a program
// change, host automation and a block of audio before it show at once, before any idle.
TEST_F(UnopenedEditorFixture, ChangesBeforeTheFirstOpenShowInIt)
{
    // Before the first open the editor is not built. A program change, set_param, a processed
    // block and even an idle must not build it.
    EXPECT_FALSE(gui_->is_built());
    call(effSetProgram, 0, 3);
    set_param(k_fdbk_amount, 0.8125f);
    set_param(k_comb, 0.25f);
    process(0.1f);
    idle();  // hosts may idle a closed editor
    EXPECT_FALSE(gui_->is_built());

    open_editor();
    ASSERT_TRUE(gui_->is_built());
    int shown = 0;
    // Every parameter that has a control must show its current value right after the open, before
    // any idle, and more than 10 of them must do so.
    for (int k = 0; k < gui_->get_dsp()->get_nbr_param(); ++k) {
        if (ControlInterface* ctrl = gui_->get_param_control(k); ctrl != nullptr) {
            EXPECT_NEAR(ctrl->get_value(), get_param(k), 1e-6) << k;
            ++shown;
        }
    }
    EXPECT_GT(shown, 10);
    EXPECT_NEAR(gui_->get_param_control(k_fdbk_amount)->get_value(), 0.8125, 1e-6);
    EXPECT_EQ(gui_->use_edit().value_box().get_text(), param_text(k_comb));
    EXPECT_EQ(gui_->use_tempo().value_box().get_text(), param_text(0));

    // The changes still queued for the editor change nothing when they arrive.
    idle();
    // The changes queued before the open arrive at this idle. They equal the values already shown,
    // so nothing moves.
    EXPECT_NEAR(gui_->get_param_control(k_fdbk_amount)->get_value(), 0.8125, 1e-6);
    EXPECT_EQ(gui_->use_edit().value_box().get_text(), param_text(k_comb));

    // Closed and reopened, it is the same editor and follows the changes made meanwhile.
    call(effEditClose);
    // This change is made while the editor is closed. After the reopen and an idle, the same
    // control must show 0.25.
    set_param(k_fdbk_amount, 0.25f);
    open_editor();
    idle();
    EXPECT_NEAR(gui_->get_param_control(k_fdbk_amount)->get_value(), 0.25, 1e-6);
}

}  // namespace
}  // namespace editor_test
