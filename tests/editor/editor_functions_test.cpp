// The product editor's function buttons in a plug-in instance: presets stored and recalled
// by a fade that reaches the plug-in, bank files, the program menu, the setup menu, the
// About box, auto-bind from a knob to an incoming controller, and closing the editor
// while a fade runs or a menu is open.

#include "tests/editor/editor_fixture.h"

#include "contract/dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "editor/about_box.h"
#include "editor/gui_effect.h"
#include "editor/gui_functions.h"
#include "editor/gui_info.h"
#include "editor/gui_lfo.h"
#include "editor/gui_presets.h"
#include "frame/vst2_plugin.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "param/normalized_param_interface.h"
#include "preset/program_slot.h"
#include "skinui/menu.h"

#include <cmath>
#include <string>
#include <vector>

namespace editor_test {
namespace {

using presets_test::DialogScope;
using presets_test::ScriptedDialogs;
using skinui::MenuEntry;
using skinui::MenuItem;
using skinui::MenuList;

// Parameter indices used below; whether a parameter is continuous or stepped decides how a preset
// fade moves it.
constexpr int k_comb = 2;          // continuous
constexpr int k_fdbk_amount = 7;    // continuous, with an LFO
constexpr int k_filter_type = 35;   // stepped

std::vector<std::string> texts(const MenuList& menu)
{
    std::vector<std::string> t;
    for (const MenuEntry* e : menu.entries()) {
        t.push_back(e->get_text());
    }
    return t;
}

// Gives the first entry whose text starts with prefix (rfind at 0 tests exactly that), or null
// when none does or that entry is not a MenuItem.
MenuItem* find_item(const MenuList& menu, const std::string& prefix)
{
    for (MenuEntry* e : menu.entries()) {
        if (e->get_text().rfind(prefix, 0) == 0) {
            return dynamic_cast<MenuItem*>(e);
        }
    }
    return nullptr;
}

class EditorFunctions : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NE(gui_->get_functions(), nullptr);
    }

    GuiPresets& panel() { return gui_->use_presets(); }
    fxbase::PresetManager& presets() { return gui_->get_functions()->use_presets(); }
    fxbase::MidiMgr& midi()
    {
        // effect_->object holds the AudioEffect, and the cast down to Vst2Plugin reaches its MIDI
        // manager; EXPECT is used rather than ASSERT because this function returns a reference.
        auto* plugin = dynamic_cast<fxbase::Vst2Plugin*>(static_cast<AudioEffect*>(effect_->object));
        EXPECT_NE(plugin, nullptr);
        EXPECT_NE(plugin->get_midi_mgr(), nullptr);
        return *plugin->get_midi_mgr();
    }
    void press(skinui::ControlInterface& button) { click(button, {2, 2}); }
    // Clicks `button` and answers the menu the window then shows (null when none).
    MenuList* open_menu(skinui::ControlInterface& button)
    {
        press(button);
        return window_->shown_menu();
    }
    void choose(skinui::ControlInterface& button, const std::string& prefix)
    {
        MenuList* menu = open_menu(button);
        ASSERT_NE(menu, nullptr);
        MenuItem* item = find_item(*menu, prefix);
        ASSERT_NE(item, nullptr) << prefix;
        ASSERT_EQ(window_->choose_menu_item(item->get_id()), 0);
    }
    // Clicking the name box must open a text request; finishing it with true commits the text.
    void type_name(const std::string& name)
    {
        press(panel().name_box());
        ASSERT_NE(window_->text_request(), nullptr);
        ASSERT_EQ(window_->finish_text_input(name, true), 0);
    }
    // A controller change on channel 1 through the plug-in's MIDI input, then a block.
    void send_cc(int controller, int value)
    {
        // Status byte 0xB0 is a controller change on channel 1; the block after it lets the
        // plug-in act on the event.
        VstMidiEvent cc{};
        cc.type = kVstMidiType;
        cc.byteSize = sizeof cc;
        cc.midiData[0] = static_cast<char>(0xB0);
        cc.midiData[1] = static_cast<char>(controller);
        cc.midiData[2] = static_cast<char>(value);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&cc);
        call(effProcessEvents, 0, 0, &events);
        process(0.0f, 64);
    }
    std::string param_name(int index)
    {
        char name[128] = {};
        gui_->get_dsp()->use_param(index)->get_name(name, sizeof name);
        return name;
    }
    // Stores the sound into preset `i` through the Store button.
    void store_into(int i)
    {
        // The first press puts the panel in Store mode, with a value of at least 0.5; the program
        // button then stores into slot i.
        press(panel().store_button());
        ASSERT_GE(panel().store_button().get_value(), 0.5);
        press(panel().program_button(i));
    }

    ScriptedDialogs dialogs_;
    // Members are built in declaration order, so dialogs_ exists before the scope that takes it.
    DialogScope dialogs_scope_{dialogs_};
    presets_test::TempDir files_{"editor_files"};
};

// Slot index 2 is the third program button. Storing writes the name and values into that slot
// only, returns to Load, and changes neither the sound nor any host automation.
TEST_F(EditorFunctions, StoreModeAndProgramButtonThreeStoreTheSoundAndShowItsName)
{
    char name[] = "Bright Comb";
    call(effSetProgramName, 0, 0, name);
    advance(0.1);
    EXPECT_EQ(panel().name_box().get_text(), "Bright Comb") << "before a preset is chosen, the box names the sound";
    EXPECT_EQ(panel().fade_box().get_text(), "1.00");

    set_param(k_fdbk_amount, 0.37f);
    idle();
    clear_calls();
    store_into(2);

    EXPECT_LT(panel().store_button().get_value(), 0.5) << "back to Load";
    EXPECT_EQ(panel().name_box().get_text(), "Bright Comb");
    const fxbase::ProgramSlot& stored = presets().use_bank().use_prog(2);
    EXPECT_EQ(stored.get_name(), "Bright Comb");
    EXPECT_FLOAT_EQ(stored.get_param(k_fdbk_amount), 0.37f);
    EXPECT_NE(presets().use_bank().use_prog(1).get_param(k_fdbk_amount), 0.37f);
    advance(1.5);
    EXPECT_FALSE(presets().is_fading());
    EXPECT_FLOAT_EQ(get_param(k_fdbk_amount), 0.37f) << "storing changes no sound";
    EXPECT_TRUE(recorded_calls().empty());

    // Both menu buttons show the presets with the stored one ticked.
    for (skinui::ControlInterface* button : {static_cast<skinui::ControlInterface*>(&panel().function_button(3)),
                                             static_cast<skinui::ControlInterface*>(&panel().menu_button())}) {
        MenuList* menu = open_menu(*button);
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> t = texts(*menu);
        ASSERT_EQ(t.size(), 9u);
        EXPECT_EQ(t[0], "Load preset");
        // Entry 0 is the title, so slot index 2 appears as entry 3, " 3 - ".
        EXPECT_EQ(t[3], " 3 - Bright Comb");
        EXPECT_TRUE(find_item(*menu, " 3 - ")->is_ticked());
        EXPECT_FALSE(find_item(*menu, " 1 - ")->is_ticked());
    }
}

// Comb starts at 1 and falls toward 0 by at most 0.1 per 0.1 s tick, so it takes about ten ticks,
// each reported to the host; the stepped filter type jumps to its target at the first tick.
TEST_F(EditorFunctions, AProgramButtonFadesIntoThePresetThroughThePluginInAboutTenSteps)
{
    // Preset 1: Comb 0, filter type 0; then the host moves both away.
    set_param(k_comb, 0.0f);
    set_param(k_filter_type, 0.0f);
    idle();
    store_into(0);
    set_param(k_comb, 1.0f);
    set_param(k_filter_type, 1.0f);
    idle();
    clear_calls();

    press(panel().program_button(0));
    EXPECT_TRUE(presets().is_fading());
    std::vector<float> comb;
    int ticks_automated = 0;
    for (int tick = 0; tick < 15; ++tick) {
        const std::size_t before = calls_of(audioMasterAutomate).size();
        advance(0.1);
        idle();
        ticks_automated += calls_of(audioMasterAutomate).size() > before ? 1 : 0;
        comb.push_back(gui_->get_dsp()->use_param(k_comb)->get_norm_val());
        if (tick == 0) {
            EXPECT_EQ(get_param(k_filter_type), 0.0f) << "a stepped parameter switches at the first step";
            EXPECT_GT(comb[0], 0.5f);
        }
    }
    EXPECT_GE(ticks_automated, 9);
    EXPECT_LE(ticks_automated, 11);
    EXPECT_GT(comb[4], 0.0f);
    EXPECT_LT(comb[4], 1.0f);
    for (std::size_t k = 1; k < comb.size(); ++k) {
        EXPECT_LE(comb[k], comb[k - 1]) << k;
        // The 1e-4 allows float rounding on a step of 0.1.
        EXPECT_LE(comb[k - 1] - comb[k], 0.1f + 1e-4f) << k;
    }
    EXPECT_EQ(comb.back(), 0.0f);
    EXPECT_FALSE(presets().is_fading());
    // The knob must show the fade's end, not only the plug-in.
    EXPECT_FLOAT_EQ(static_cast<float>(gui_->use_effect().knob(k_comb)->get_value()), 0.0f);
    std::vector<float> automated;
    for (const HostCall& c : calls_of(audioMasterAutomate)) {
        if (c.index == k_comb) {
            automated.push_back(c.value);
        }
    }
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back(), 0.0f) << "the host records the fade";
}

TEST_F(EditorFunctions, TheAboutTextFromInfoAndFromTheSetupMenu)
{
    const std::string about = "About...|Kestrel\nVersion  1.00\n\nBuilt " + AboutBox::year_of(__DATE__)
                              + "\n\nTessarine\n\nhttps://kestrel.example/\n\n"
                                "VST is a trademark of Steinberg Media AG.\nhttps://www.steinberg.net|0|0";
    // The same About text is expected from the info button and from the setup menu's About entry.
    press(gui_->use_info().info_button());
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0], about);

    MenuList* menu = open_menu(panel().function_button(2));
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> t = texts(*menu);
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "About...");
    EXPECT_EQ(t[1], "Tessarine on the web");
    EXPECT_EQ(t.back(), "Old erroneous nrpn behaviour");
    ASSERT_EQ(window_->choose_menu_item(find_item(*menu, "About...")->get_id()), 0);
    // Choosing an item closes the menu.
    EXPECT_EQ(window_->shown_menu(), nullptr);
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[1], about);
}

TEST_F(EditorFunctions, LoadingASavedBankRestoresTheNames)
{
    press(panel().program_button(0));
    type_name("Alpha");
    press(panel().program_button(4));
    type_name("Echo");
    const std::vector<std::string> saved = texts(*open_menu(panel().function_button(3)));
    ASSERT_EQ(saved[1], " 1 - Alpha");
    ASSERT_EQ(saved[5], " 5 - Echo");

    // The scripted dialog answers each file request with this path; the save request must start in
    // the host's setting directory.
    dialogs_.chosen_path = files_.file("mine.pbk");
    press(panel().function_button(1));  // SAVE
    ASSERT_EQ(dialogs_.file_requests.size(), 1u);
    EXPECT_TRUE(dialogs_.file_requests[0].save);
    const std::string setting_dir = gui_->get_host_gui()->get_setting_dir();
    EXPECT_FALSE(setting_dir.empty());
    EXPECT_EQ(dialogs_.file_requests[0].path.rfind(setting_dir, 0), 0u) << dialogs_.file_requests[0].path;
    // The streamed box is only evaluated when the check fails, that is when boxes is not empty, so
    // the index stays in range.
    EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0];

    // Renaming preset 5 after the save shows that LOAD restores the saved names, not the current
    // ones.
    type_name("Changed");
    EXPECT_EQ(texts(*open_menu(panel().function_button(3)))[5], " 5 - Changed");
    const float sound = get_param(k_comb);
    press(panel().function_button(0));  // LOAD
    ASSERT_EQ(dialogs_.file_requests.size(), 2u);
    EXPECT_FALSE(dialogs_.file_requests[1].save);
    EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0];
    EXPECT_EQ(texts(*open_menu(panel().function_button(3))), saved);
    EXPECT_EQ(get_param(k_comb), sound) << "loading a bank changes no sound";
}

TEST_F(EditorFunctions, AutoBindFromTheSetupMenuBindsTheTouchedKnobToTheNextController)
{
    skinui::PushButton& setup = panel().function_button(2);
    fxbase::MidiMgr& m = midi();
    // Mode 1 keeps auto-bind armed after a bind; mode 0, set below, ends it after one controller.
    ASSERT_EQ(m.get_autobind_mode(), 1);
    click(*gui_->use_effect().knob(k_comb));
    EXPECT_EQ(m.get_armed(), -1) << "a touch alone arms nothing";

    // Choosing Auto-bind arms the control touched last, here Comb; touching another knob then
    // moves the target to it.
    choose(setup, "Auto-bind");
    EXPECT_EQ(find_item(*open_menu(setup), "Auto-bind")->get_text(), "Auto-bind [target : " + param_name(k_comb) + "]")
        << "the control pressed before counts";
    click(*gui_->use_effect().knob(k_fdbk_amount));
    MenuItem* entry = find_item(*open_menu(setup), "Auto-bind");
    EXPECT_EQ(entry->get_text(), "Auto-bind [target : Fdbk Amount]");
    EXPECT_TRUE(entry->is_ticked());
    EXPECT_EQ(m.get_armed(), k_fdbk_amount);

    send_cc(21, 100);
    // The 7-bit value 100 is scaled by 128 over 16383: 12800 / 16383, about 0.781.
    EXPECT_FLOAT_EQ(get_param(k_fdbk_amount), 12800.0f / 16383.0f);
    advance(0.1);  // the editor's timer takes the bind into the map
    EXPECT_EQ(m.find_param(fxbase::midi_key_cc(21)), k_fdbk_amount);
    idle();
    EXPECT_FLOAT_EQ(static_cast<float>(gui_->use_effect().knob(k_fdbk_amount)->get_value()), get_param(k_fdbk_amount));
    // Value 0 on the same controller still reaches the parameter, so the bind holds and the knob
    // stays armed.
    send_cc(21, 0);
    EXPECT_EQ(get_param(k_fdbk_amount), 0.0f) << "still bound, still armed";

    // The LFO panel's knobs are targets too. Bind-once mode: auto-bind ends after one
    // controller, and the menu shows it after the editor's next tick.
    choose(setup, "Auto-bind");
    EXPECT_EQ(m.get_armed(), -1);
    m.set_autobind_mode(0);
    choose(setup, "Auto-bind");
    // The LFO depth knob's parameter is two above Fdbk Amount.
    const int depth = k_fdbk_amount + 2;
    click(gui_->use_lfo().depth());
    EXPECT_EQ(m.get_armed(), depth);
    send_cc(22, 0);
    EXPECT_EQ(get_param(depth), 0.0f);
    // After one controller, bind-once mode has ended auto-bind, while the earlier bind of
    // controller 21 stays.
    advance(0.1);
    EXPECT_EQ(m.find_param(fxbase::midi_key_cc(22)), depth);
    EXPECT_EQ(m.find_param(fxbase::midi_key_cc(21)), k_fdbk_amount);
    entry = find_item(*open_menu(setup), "Auto-bind");
    EXPECT_EQ(entry->get_text(), "Auto-bind");
    EXPECT_FALSE(entry->is_ticked());
    EXPECT_EQ(m.get_armed(), -1);
    m.set_autobind_mode(1);
}

TEST_F(EditorFunctions, ClosingDuringAFadeOrWithAMenuOpenLeavesNothingBehind)
{
    set_param(k_comb, 0.0f);
    idle();
    store_into(1);
    set_param(k_comb, 1.0f);
    idle();

    // A fade at close ends where it stands; nothing ticks while the editor is closed.
    press(panel().program_button(1));
    advance(0.25);
    ASSERT_TRUE(presets().is_fading());
    const float stopped_at = get_param(k_comb);
    ASSERT_GT(stopped_at, 0.0f);
    ASSERT_LT(stopped_at, 1.0f);
    call(effEditClose);
    EXPECT_FALSE(presets().is_fading());
    // Closing removes every timer, so advancing the clock moves nothing.
    EXPECT_TRUE(window_->timer_ids().empty());
    advance(2.0);
    EXPECT_EQ(get_param(k_comb), stopped_at);

    // A menu at close goes with the window.
    ASSERT_EQ(call(effEditOpen, 0, 0, &host_window_), 1);
    ASSERT_NE(open_menu(panel().function_button(2)), nullptr);
    call(effEditClose);
    EXPECT_EQ(window_->shown_menu(), nullptr);

    // Opened again, everything works; then the instance goes away with a fade running and
    // the program menu open (the sanitizer build watches this).
    ASSERT_EQ(call(effEditOpen, 0, 0, &host_window_), 1);
    // The fade restarts from where it stopped and keeps falling.
    press(panel().program_button(1));
    advance(0.3);
    EXPECT_LT(get_param(k_comb), stopped_at);
    ASSERT_NE(open_menu(panel().menu_button()), nullptr);
    ASSERT_TRUE(presets().is_fading());
    call(effClose);
    // effClose ends the instance here, so TearDown must not call it again.
    effect_ = nullptr;
}

}  // namespace
}  // namespace editor_test
