#pragma once
// A small editor built from the toolkit's controls, for the window tests of every
// platform: over one background picture, a main knob bound to the "Comb" parameter, a
// mode switch bound to "Comb Mode", a push button whose pulse runs on a timer (its click
// opens a menu that sets the switch), and an editable text box showing the knob's value.
// It is a GuiInterface, so a test plug-in can hand it to the frame as its editor; the
// window it draws into comes from the caller (the platform window, or an off-screen one
// that renders the same state for comparison). User-interface thread only.

#include "contract/gui_interface.h"
#include "skinui/background_node.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/font.h"
#include "skinui/knob.h"
#include "skinui/menu.h"
#include "skinui/pic_data.h"
#include "skinui/push_button.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"
#include "skinui/window_interface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrel_test {

class TestEditor : public fxbase::GuiInterface {
public:
    static constexpr int k_width = 223;
    static constexpr int k_height = 161;
    static constexpr int k_knob_param = 2;    // "Comb"
    static constexpr int k_switch_param = 1;  // "Comb Mode"
    // Where the controls sit, in window pixels.
    static constexpr skinui::Point k_knob_at{112, 62};
    static constexpr skinui::Point k_switch_at{30, 80};
    static constexpr skinui::Point k_button_at{170, 130};
    static constexpr skinui::Rect k_text_box{60, 120, 162, 131};
    // An invisible area that reports double clicks by automating the knob's parameter
    // with (kind + 8 x modifiers) / 32: what the window made of the system's clicks.
    static constexpr skinui::Rect k_click_probe{190, 10, 220, 40};

    using WindowFactory = std::function<std::unique_ptr<skinui::WindowInterface>(int width, int height)>;

    explicit TestEditor(WindowFactory make_window);
    ~TestEditor() override;

    // GuiInterface. init answers -1 when a picture or font is missing.
    int init() override;
    void set_default_state() override;
    void deinit() override;
    fxbase::HostGuiInterface* get_host_gui() const override { return host_gui_; }
    void set_host_gui(fxbase::HostGuiInterface* host_gui) override { host_gui_ = host_gui; }
    fxbase::DspInterface* get_dsp() const override { return dsp_; }
    void set_dsp(fxbase::DspInterface* dsp) override { dsp_ = dsp; }
    void get_size(int& width, int& height) const override;
    int open(void* parent_window) override;
    void close() override;
    void idle() override;
    void param_changed(int index, float value, int priority) override;
    void show_tempo(float bpm) override;

    skinui::WindowInterface* window() { return window_.get(); }
    skinui::Knob& knob() { return *knob_; }
    skinui::Switch& mode_switch() { return *switch_; }
    skinui::PushButton& button() { return *button_; }
    skinui::TextBox& text_box() { return *text_; }
    int clicks() const { return clicks_; }
    // The menu the button opens: one item per switch state.
    skinui::MenuList& menu() { return menu_; }
    std::vector<skinui::MenuItem>& menu_items() { return items_; }

private:
    class Listener;
    class ClickProbe;
    skinui::PictureItem item(const std::string& name, skinui::Point offset, bool may_rotate = false);
    void show_value(double value);

    WindowFactory make_window_;
    fxbase::HostGuiInterface* host_gui_ = nullptr;
    fxbase::DspInterface* dsp_ = nullptr;
    std::vector<std::unique_ptr<skinui::PicDataInterface>> pictures_;
    std::unique_ptr<skinui::FontInterface> font_;
    bool missing_ = false;

    std::unique_ptr<skinui::WindowInterface> window_;
    // Before the controls, which point at it until they go.
    std::unique_ptr<Listener> listener_;
    skinui::BackgroundSplit bg_root_{0};
    std::unique_ptr<skinui::BackgroundItem> background_;
    skinui::CtrlGroupSplit ctrl_root_{0};
    skinui::CtrlGroupItem group_;
    std::unique_ptr<skinui::Knob> knob_;
    std::unique_ptr<skinui::Switch> switch_;
    std::unique_ptr<skinui::PushButton> button_;
    std::unique_ptr<skinui::TextBox> text_;
    std::unique_ptr<ClickProbe> probe_;
    skinui::MenuList menu_;
    std::vector<skinui::MenuItem> items_;
    int clicks_ = 0;
};

}  // namespace kestrel_test
