#pragma once
// The preset panel's controls on an off-screen window, bound by a PresetManager to the
// product's DSP behind a host bridge that records every program applied to it (and
// applies it, so a fade really moves the DSP's parameters). Dialogs and message boxes
// answer from a script.

#include "contract/gui_interface.h"
#include "contract/host_gui_interface.h"
#include "editor/preset_manager.h"
#include "param/normalized_param_interface.h"
#include "preset/program_slot.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/push_button.h"
#include "skinui/text_box.h"
#include "skinui/window_offscreen.h"
#include "tests/dsp/dsp_driver.h"
#include "tests/presets_setup/test_scopes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace presets_test {

// Applies programs to the DSP as the plug-in does, and keeps a copy of each.
class RecordingHostGui : public fxbase::HostGuiInterface {
public:
    explicit RecordingHostGui(fxbase::DspInterface& dsp) : dsp_(dsp) {}

    double get_info_num(const char*) override { return 0.0; }
    std::string get_info_str(const char* key) override
    {
        return std::string(key) == "interface_info" ? "Test host bridge." : std::string();
    }
    bool can_set_param(int, std::int32_t) override { return true; }
    bool claim_param(int, std::int32_t) override { return true; }
    void release_param(int, std::int32_t) override {}
    bool set_param_and_automate(int, float, std::int32_t) override { return true; }
    void apply_program(const fxbase::ProgramSlot& program, std::int32_t priority) override
    {
        applied.push_back(program);
        priorities.push_back(priority);
        dsp_.load_program(program);
    }
    int resize_window(int, int) override { return 0; }
    std::string get_setting_dir() override { return setting_dir; }
    fxbase::MidiMgr* get_midi_mgr() override { return midi_mgr; }

    std::vector<fxbase::ProgramSlot> applied;
    std::vector<std::int32_t> priorities;
    std::string setting_dir;
    fxbase::MidiMgr* midi_mgr = nullptr;

private:
    fxbase::DspInterface& dsp_;
};

// The editor object as the preset manager sees it: the DSP and the host bridge.
class BridgeGui : public fxbase::GuiInterface {
public:
    BridgeGui(fxbase::DspInterface* dsp, fxbase::HostGuiInterface* host_gui) : dsp_(dsp), host_gui_(host_gui) {}
    int init() override { return 0; }
    void set_default_state() override {}
    void deinit() override {}
    fxbase::HostGuiInterface* get_host_gui() const override { return host_gui_; }
    void set_host_gui(fxbase::HostGuiInterface* host_gui) override { host_gui_ = host_gui; }
    fxbase::DspInterface* get_dsp() const override { return dsp_; }
    void set_dsp(fxbase::DspInterface* dsp) override { dsp_ = dsp; }
    void get_size(int& width, int& height) const override
    {
        width = 465;
        height = 322;
    }
    int open(void*) override { return 0; }
    void close() override {}
    void param_changed(int, float, int) override {}
    void show_tempo(float) override {}

private:
    fxbase::DspInterface* dsp_;
    fxbase::HostGuiInterface* host_gui_;
};

// The preset panel's controls, where the tests click them (window pixels).
struct PresetPanel {
    static constexpr int k_nbr_prog = 8;

    static skinui::Point program_at(int i) { return {10 + 20 * i, 10}; }
    static constexpr skinui::Point k_mode_at{10, 40};
    static constexpr skinui::Point k_selector_at{60, 40};
    static constexpr skinui::Point k_name_at{10, 70};
    static constexpr skinui::Point k_time_box_at{10, 100};
    static constexpr skinui::Point k_load_at{100, 40};
    static constexpr skinui::Point k_save_at{140, 40};
    static constexpr skinui::Point k_fader_at{300, 150};

    PresetPanel()
    {
        root.add_child(group, 322);
        window.set_roots(nullptr, &root);
        root.set_position({0, 0});
        for (int i = 0; i < k_nbr_prog; ++i) {
            programs.push_back(std::make_unique<skinui::PushButton>());
            place(*programs.back(), {0, 0, 17, 15}, program_at(i));
        }
        place(mode, {0, 0, 36, 29}, k_mode_at);
        place(selector, {0, 0, 17, 15}, k_selector_at);
        place(name, {0, 0, 139, 10}, k_name_at);
        place(time_box, {0, 0, 42, 15}, k_time_box_at);
        place(load, {0, 0, 36, 15}, k_load_at);
        place(save, {0, 0, 36, 15}, k_save_at);
        place(fader, {-21, -14, 22, 128}, k_fader_at);
        name.set_editable(true);
        time_box.set_editable(true);
        window.open();
    }

    fxbase::PresetControls controls()
    {
        fxbase::PresetControls c;
        for (auto& b : programs) {
            c.program_buttons.push_back(b.get());
        }
        c.mode_switch = &mode;
        c.selector_button = &selector;
        c.name_box = &name;
        c.time_fader = &fader;
        c.time_box = &time_box;
        c.load_bank_button = &load;
        c.save_bank_button = &save;
        return c;
    }

    void click(skinui::Point p)
    {
        window.mouse_down({p.x + 2, p.y + 2});
        window.mouse_up({p.x + 2, p.y + 2});
    }
    // Types `text` into an editable box and presses Enter.
    void type(skinui::Point box_at, const std::string& text)
    {
        click(box_at);
        ASSERT_NE(window.text_request(), nullptr);
        window.finish_text_input(text, true);
    }

    skinui::WindowOffscreen window{465, 322};
    skinui::CtrlGroupSplit root{0};
    skinui::CtrlGroupItem group;
    std::vector<std::unique_ptr<skinui::PushButton>> programs;
    skinui::FlipFlop mode;
    skinui::PushButton selector;
    skinui::TextBox name;
    skinui::TextBox time_box;
    skinui::PushButton load;
    skinui::PushButton save;
    skinui::Fader fader;

private:
    void place(skinui::ControlInterface& ctrl, const skinui::Rect& box, skinui::Point at)
    {
        ctrl.set_bounding_box(box);
        group.add_control(ctrl);
        ctrl.set_position(at);
    }
};

// Parameter indices of the product used by the tests.
inline constexpr int k_comb = 2;          // continuous
inline constexpr int k_fdbk_amount = 7;   // continuous
inline constexpr int k_filter_type = 35;  // stepped (four types)

// A DSP, the recording bridge, the panel and a manager bound to it.
class PresetFixture : public ::testing::Test {
protected:
    PresetFixture() : host_(driver_.dsp()), gui_(&driver_.dsp(), &host_), dialogs_scope_(dialogs_) {}

    void SetUp() override
    {
        manager_ = std::make_unique<fxbase::PresetManager>(PresetPanel::k_nbr_prog);
        ASSERT_EQ(manager_->init(gui_, nullptr, panel_.controls(), fxbase::PresetManager::k_default_resource), 0);
    }
    void TearDown() override { manager_.reset(); }

    fxbase::DspInterface& dsp() { return driver_.dsp(); }
    fxbase::ProgramSlot sound()
    {
        fxbase::ProgramSlot s;
        s.set_name(dsp().get_program_name());
        dsp().store_program(s);
        return s;
    }
    // Changes some values of the current sound, as a host would.
    void set_sound(const std::vector<std::pair<int, float>>& values)
    {
        fxbase::ProgramSlot s = sound();
        for (const auto& [k, v] : values) {
            s.set_param(k, v);
        }
        dsp().load_program(s);
    }
    fxbase::ProgramSlot preset(int i) const
    {
        fxbase::ProgramSlot s;
        manager_->use_bank().get_prog(i, s);
        return s;
    }
    // Stores the current sound into preset i through the Store mode.
    void store_into(int i)
    {
        panel_.click(PresetPanel::k_mode_at);
        ASSERT_GE(panel_.mode.get_value(), 0.5);
        panel_.click(PresetPanel::program_at(i));
    }
    void set_fade_time(const std::string& text) { panel_.type(PresetPanel::k_time_box_at, text); }

    dsptest::DspDriver driver_;
    RecordingHostGui host_;
    BridgeGui gui_;
    ScriptedDialogs dialogs_;
    DialogScope dialogs_scope_;
    PresetPanel panel_;
    std::unique_ptr<fxbase::PresetManager> manager_;
};

}  // namespace presets_test
