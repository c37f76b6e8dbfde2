/*
 * Builds a small editor for the window tests: a background picture and five controls (a click
 * probe, a knob, a switch, a push button and a text box) in one group, all reporting to a shared
 * Listener. The Listener forwards user changes of the knob and the switch to the host as parameter
 * changes, and mirrors the knob value in the text box. init must run before open; it creates the
 * window through the injected factory, so a test can supply an off-screen window and read its
 * pixels. param_changed brings host values back with animation origin, which the Listener does not
 * send to the host again, so updates never loop.
 */
#include "tests/support/test_editor.h"

#include "contract/host_gui_interface.h"
#include "param/param_priority_list.h"
#include "skinui/event_listener.h"
#include "skinui/messages.h"

#include <cstdio>

namespace kestrel_test {

using namespace skinui;

// Turns the controls' events into parameter changes through the host bridge, as the
// product's listeners do.
class TestEditor::Listener : public DefaultEventListener, public MenuListenerInterface {
public:
    explicit Listener(TestEditor& editor) : editor_(editor) {}

    // Claims the control's parameter at editor-gesture priority while a gesture lasts;
    // on_gesture_end releases it at the same priority.
    int on_gesture_begin(ControlInterface& ctrl) override
    {
        if (auto* host = editor_.host_gui_; host != nullptr) {
            host->claim_param(param_of(ctrl), fxbase::ParamPriority::k_editor_gesture);
        }
        return 0;
    }
    int on_gesture_end(ControlInterface& ctrl) override
    {
        if (auto* host = editor_.host_gui_; host != nullptr) {
            host->release_param(param_of(ctrl), fxbase::ParamPriority::k_editor_gesture);
        }
        return 0;
    }
    // Knob changes of any origin refresh the text box. Only user changes of a control that has a
    // parameter go to the host.
    int on_value(ControlInterface& ctrl, double value, int origin) override
    {
        if (&ctrl == editor_.knob_.get()) {
            editor_.show_value(value);
        }
        const int param = param_of(ctrl);
        if (param >= 0 && origin == ControlInterface::k_origin_user && editor_.host_gui_ != nullptr) {
            editor_.host_gui_->set_param_and_automate(param, static_cast<float>(value),
                                                      fxbase::ParamPriority::k_editor_gesture);
        }
        return 0;
    }
    // Counts the button's clicks and sends a request for the three-mode menu, naming the button as
    // the requester, into the control root.
    int on_click(ControlInterface& ctrl) override
    {
        if (&ctrl == editor_.button_.get()) {
            ++editor_.clicks_;
            MenuRequest request(&ctrl, &editor_.menu_);
            editor_.ctrl_root_.handle_message(request);
        }
        return 0;
    }
    // init makes only the text box editable, which is why this handler casts the control to a
    // TextBox.
    int on_text_input(ControlInterface& ctrl, const std::string& text, bool accepted) override
    {
        if (accepted) {
            static_cast<TextBox&>(ctrl).set_text(text);
        }
        return 0;
    }
    // Item k sets the switch to k/2, so Mode 1, 2 and 3 give 0.0, 0.5 and 1.0. The user origin
    // makes the change behave as if the user had moved the switch.
    void on_menu_item(MenuItem& item) override
    {
        for (std::size_t k = 0; k < editor_.items_.size(); ++k) {
            if (&editor_.items_[k] == &item) {
                editor_.switch_->set_value(static_cast<double>(k) / 2.0, ControlInterface::k_origin_user);
            }
        }
    }

private:
    // Any control other than the knob or the switch has no parameter and yields −1.
    int param_of(const ControlInterface& ctrl) const
    {
        if (&ctrl == editor_.knob_.get()) {
            return k_knob_param;
        }
        if (&ctrl == editor_.switch_.get()) {
            return k_switch_param;
        }
        return -1;
    }

    TestEditor& editor_;
};

class TestEditor::ClickProbe : public ControlInterface {
public:
    explicit ClickProbe(TestEditor& editor) : editor_(editor) {}
    std::int32_t on_mouse_click(MouseClick& m) override
    {
        // Encodes the double-click value and the modifiers in the knob parameter as (double_click
        // + 8 × modifiers) / 32. For example, 1 with modifiers 2 gives 17/32 = 0.53125.
        if (m.is_press() && m.double_click != 0 && editor_.host_gui_ != nullptr) {
            const float code = static_cast<float>(m.double_click + 8 * m.modifiers) / 32.0f;
            editor_.host_gui_->set_param_and_automate(k_knob_param, code, fxbase::ParamPriority::k_editor_gesture);
        }
        return 0;
    }

private:
    TestEditor& editor_;
};

TestEditor::TestEditor(WindowFactory make_window) : make_window_(std::move(make_window)) {}

TestEditor::~TestEditor() { deinit(); }

PictureItem TestEditor::item(const std::string& name, Point offset, bool may_rotate)
{
    // Every picture is kept in pictures_, and a failed load only sets missing_. Building carries
    // on, and init reports −1 at the end.
    PicDataInterface* p = pic_data_factory().create(name.c_str());
    missing_ = missing_ || p == nullptr;
    pictures_.emplace_back(p);
    return PictureItem(p, offset, 1.0f, may_rotate);
}

int TestEditor::init()
{
    // A second call to init does nothing and returns 0.
    if (window_ != nullptr) {
        return 0;
    }
    window_ = make_window_(k_width, k_height);
    if (window_ == nullptr) {
        return -1;
    }
    listener_ = std::make_unique<Listener>(*this);

    background_ = std::make_unique<BackgroundItem>(item("BKG_38", {}).picture);
    bg_root_.add_child(*background_, k_height);
    ctrl_root_.add_child(group_, k_height);
    window_->set_roots(&bg_root_, &ctrl_root_);
    bg_root_.set_position({0, 0});
    ctrl_root_.set_position({0, 0});

    knob_ = std::make_unique<Knob>();
    knob_->set_bounding_box({-22, -22, 22, 22});
    std::vector<PictureItem> frames;
    // The frames are KN_37_000 to KN_37_127, each offset by (−22, −22) to match the knob's box,
    // which is centred on its position.
    for (int i = 0; i < 128; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "KN_37_%03d", i);
        frames.push_back(item(name, {-22, -22}, true));
    }
    knob_->set_frames(frames);
    knob_->set_frame_angles(0.625, -1.0, true);
    knob_->set_layer_picture(Knob::k_layer_background, item("KN_37_P", {-22, -22}));
    knob_->set_layer_picture(Knob::k_layer_state, item("KN_37_S", {-22, -22}));
    knob_->set_layer_picture(Knob::k_layer_drag, item("KN_37_H", {-22, -22}));
    knob_->set_sensitivity(256.0);
    knob_->set_factor(0.03125);

    switch_ = std::make_unique<Switch>();
    switch_->set_bounding_box({-7, -6, 8, 42});
    std::vector<PictureItem> states;
    for (int k = 0; k < 3; ++k) {
        // The state pictures are stacked at 16-pixel steps: their y offsets are −6, 10 and 26.
        states.push_back(item("SW_06_" + std::to_string(k), {-7, -6 + 16 * k}));
    }
    switch_->set_state_pictures(states);

    button_ = std::make_unique<PushButton>();
    button_->set_bounding_box({0, 0, 17, 15});
    button_->set_state_pictures({item("PB_106_0", {}), item("PB_106_1", {})});
    button_->set_pulse_duration(0.25);

    text_ = std::make_unique<TextBox>();
    text_->set_bounding_box({0, 0, k_text_box.width(), k_text_box.height()});
    font_.reset(font_factory().create("FONT_03"));
    missing_ = missing_ || font_ == nullptr;
    text_->set_font(font_.get());
    text_->set_style(make_pixel(0xE6, 0xE2, 0xD8), 1);
    text_->set_editable(true);

    probe_ = std::make_unique<ClickProbe>(*this);
    probe_->set_bounding_box({0, 0, k_click_probe.width(), k_click_probe.height()});

    const std::pair<ControlInterface*, Point> placed[] = {{probe_.get(), {k_click_probe.x0, k_click_probe.y0}},
                                                          {knob_.get(), k_knob_at},
                                                          {switch_.get(), k_switch_at},
                                                          {button_.get(), k_button_at},
                                                          {text_.get(), {k_text_box.x0, k_text_box.y0}}};
    // Each control is added to the group, then placed, then connected to the shared listener.
    for (const auto& [ctrl, at] : placed) {
        group_.add_control(*ctrl);
        ctrl->set_position(at);
        ctrl->set_listener(listener_.get());
    }

    // menu_ is given references to these items, and on_menu_item compares addresses. Reserving
    // space first keeps the three emplace_back calls from moving them.
    items_.reserve(3);
    for (const char* name : {"Mode 1", "Mode 2", "Mode 3"}) {
        items_.emplace_back(name, listener_.get());
    }
    for (MenuItem& i : items_) {
        menu_.push_back(i);
    }
    // Returns −1 if any picture or the font failed to load, even though the editor is fully built.
    return missing_ ? -1 : 0;
}

// Does nothing before init. The animation origin keeps these starting values from being sent to
// the host.
void TestEditor::set_default_state()
{
    if (knob_ == nullptr) {
        return;
    }
    knob_->set_value(0.5, ControlInterface::k_origin_animation);
    switch_->set_value(0.0, ControlInterface::k_origin_animation);
    show_value(0.5);
}

// Closes the window but keeps the object; the destructor calls this.
void TestEditor::deinit()
{
    if (window_ != nullptr) {
        window_->close();
    }
}

void TestEditor::get_size(int& width, int& height) const
{
    width = k_width;
    height = k_height;
}

// Before init there is no window, so open returns −1.
int TestEditor::open(void* parent_window) { return window_ != nullptr ? window_->open(parent_window) : -1; }

void TestEditor::close()
{
    if (window_ != nullptr) {
        window_->close();
    }
}

void TestEditor::idle()
{
    if (window_ != nullptr) {
        window_->idle();
    }
}

// Host values reach the controls with animation origin, so on_value does not send them back. The
// knob's value is also shown in the text box.
void TestEditor::param_changed(int index, float value, int)
{
    if (index == k_knob_param && knob_ != nullptr) {
        knob_->set_value(value, ControlInterface::k_origin_animation);
        show_value(value);
    } else if (index == k_switch_param && switch_ != nullptr) {
        switch_->set_value(value, ControlInterface::k_origin_animation);
    }
}

void TestEditor::show_tempo(float) {}

void TestEditor::show_value(double value)
{
    if (text_ == nullptr) {
        return;
    }
    char text[32];
    // %.3f follows the C locale's decimal point: 0.5 gives "0.500", or "0,500" under a
    // comma-decimal locale.
    std::snprintf(text, sizeof text, "%.3f", value);
    text_->set_text(text);
}

}  // namespace kestrel_test
