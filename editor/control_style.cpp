/*
 * Configures each kind of editor control from named pictures in the picture cache: its bounding
 * box, frame or state pictures with their offsets, extra layers and behaviour values. Two helpers
 * build family names by appending an index and collect a run of numbered frames, optionally
 * reversed, for the light and the flip-flops. Each routine only sets properties on the control it
 * is given, and the cache supplies every picture and font.
 */
#include "editor/control_style.h"

#include "editor/gui_pic_cache.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace skinui;

namespace {

// Appends the decimal index with no padding: ("SW_06_", 2) gives "SW_06_2".
std::string numbered(std::string_view family, int n)
{
    return std::string(family) + std::to_string(n);
}

// `count` pictures family0 .. family(count-1), in reverse order when asked.
std::vector<PictureItem> transition_frames(GuiPicCache& cache, std::string_view family, int count, Point offset,
                                           bool reverse)
{
    std::vector<PictureItem> frames;
    // With count 5 and reverse, i = 0 fetches family4 and i = 4 fetches family0. Every frame
    // shares the one offset.
    for (int i = 0; i < count; ++i) {
        frames.push_back(cache.item(numbered(family, reverse ? count - 1 - i : i), offset));
    }
    return frames;
}

}  // namespace

void ControlStyle::main_knob(GuiPicCache& cache, Knob& knob)
{
    knob.set_bounding_box({-22, -22, 22, 22});
    std::vector<PictureItem> frames;
    // Frame names carry a zero-padded three-digit index, so i = 7 gives "KN_37_007". The 32-byte
    // buffer easily holds the longest name, "KN_37_127".
    for (int i = 0; i < 128; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "KN_37_%03d", i);
        frames.push_back(cache.item(name, {-22, -22}, true));
    }
    knob.set_frames(frames);
    knob.set_frame_angles(0.625, -1.0, true);
    // The three layer pictures use the frames' offset (-22, -22), so they line up with the frames.
    knob.set_layer_picture(Knob::k_layer_background, cache.item("KN_37_P", {-22, -22}));
    knob.set_layer_picture(Knob::k_layer_state, cache.item("KN_37_S", {-22, -22}));
    knob.set_layer_picture(Knob::k_layer_drag, cache.item("KN_37_H", {-22, -22}));
    knob.set_sensitivity(256.0);
    knob.set_factor(0.03125);
}

void ControlStyle::small_knob(GuiPicCache& cache, Knob& knob)
{
    knob.set_bounding_box({-16, -14, 17, 19});
    // Only one frame is given, so the moving part comes from the pointer layer set below.
    knob.set_frames({cache.item("KN_39", {-14, -14})});
    knob.set_angle_range(0.625, -0.75);
    knob.set_pointer(2.0, true);
    knob.set_layer_picture(Knob::k_layer_pointer, cache.item("KN_39_SPN", {-14, -14}));
    knob.set_layer_picture(Knob::k_layer_shadow, cache.item("KN_39_SPS", {-14, -14}));
    knob.set_shadow_offset(0.0, 1.0);
    knob.set_sensitivity(256.0);
    knob.set_factor(0.03125);
    knob.set_spin_speed(1.0f);
}

void ControlStyle::preset_knob(GuiPicCache& cache, Knob& knob)
{
    knob.set_bounding_box({-17, -15, 18, 20});
    knob.set_frames({cache.item("KN_40", {-15, -15})});
    knob.set_angle_range(0.625, -0.75);
    knob.set_pointer(2.0, true);
    knob.set_layer_picture(Knob::k_layer_pointer, cache.item("KN_40_SPN", {-15, -15}));
    // The scale and the arrow sit at offsets of their own, (-20, -20) and (-4, -26), unlike the
    // body's (-15, -15). Unlike the other two knobs, no sensitivity is set here.
    knob.set_layer_picture(Knob::k_layer_background, cache.item("KN_40_P", {-20, -20}));
    knob.set_layer_picture(Knob::k_layer_overlay, cache.item("ARW_06", {-4, -26}));
    knob.set_factor(0.03125);
    knob.set_spin_speed(1.0f);
}

void ControlStyle::fader(GuiPicCache& cache, Fader& fader)
{
    // The box spans 142 pixels in height, from -14 to 128, around the 117-pixel axis set below.
    fader.set_bounding_box({-21, -14, 22, 128});
    fader.set_frames({cache.item("FD_29", {-15, -7})});
    fader.set_layer_picture(Fader::k_layer_rail, cache.item("FD_29_S", {-6, -7}));
    fader.set_axis(true, 117);
    fader.set_sensitivity(256.0);
    fader.set_factor(0.03125);
    fader.set_opacity(1.0f);
}

void ControlStyle::level_meter(GuiPicCache& cache, VuMeterRail& meter)
{
    // The box reaches from 119 pixels above the position to 1 below it, matching the lit picture's
    // offset (-5, -119).
    meter.set_bounding_box({-6, -119, 6, 1});
    meter.set_layer_picture(VuMeterRail::k_layer_lit, cache.item("VR_02", {-5, -119}));
    meter.set_orientation(1, -1.0);
}

void ControlStyle::clip_light(GuiPicCache& cache, Diode& light)
{
    light.set_bounding_box({-8, -8, 9, 9});
    // Five frames, FF_18_0 to FF_18_4, in ascending order, with both fade times 0.3.
    light.set_frames(transition_frames(cache, "FF_18_", 5, {-8, -8}, false));
    light.set_fade_times(0.3, 0.3);
}

void ControlStyle::polarity_button(GuiPicCache& cache, FlipFlop& button)
{
    button.set_bounding_box({-7, -6, 8, 12});
    // Uses the same five-frame helper as the clip light but reversed, so frame 0 is FF_04_4.
    button.set_frames(transition_frames(cache, "FF_04_", 5, {-7, -6}, true));
    button.set_transition_time(0.1);
}

void ControlStyle::two_state_button(GuiPicCache& cache, FlipFlop& button)
{
    button.set_bounding_box({0, 0, 36, 29});
    // Two frames, FF_31_0 and FF_31_1, placed at the box's origin.
    button.set_frames(transition_frames(cache, "FF_31_", 2, {0, 0}, false));
    button.set_transition_time(0.05);
}

void ControlStyle::program_button(GuiPicCache& cache, PushButton& button, int index)
{
    button.set_bounding_box({0, 0, 17, 15});
    // State j shows picture 4h / (3h + 1) x (n - 1) of the family's n pictures, h = j / 2:
    // rest, then lit twice as soon as the middle state.
    constexpr int k_family_size = 3;
    std::vector<PictureItem> states;
    for (int j = 0; j < 3; ++j) {
        const double h = j / 2.0;
        // j = 0, 1, 2 give h = 0, 0.5, 1 and raw values 0, 1.6, 2, which round to pictures 0, 2,
        // 2. For index 3 the names are PB_98_0, PB_98_2, PB_98_2.
        const int picture = static_cast<int>(std::lround(4.0 * h / (3.0 * h + 1.0) * (k_family_size - 1)));
        states.push_back(cache.item("PB_" + std::to_string(95 + index) + "_" + std::to_string(picture)));
    }
    button.set_state_pictures(states);
    button.set_pulse_duration(0.25);
}

Point ControlStyle::program_button_position(int index)
{
    // Four buttons per row, 16 pixels apart both ways, starting at (4, 19). Index 5 gives (20,
    // 35).
    return {16 * (index % 4) + 4, 16 * (index / 4) + 19};
}

void ControlStyle::function_button(GuiPicCache& cache, PushButton& button, int family)
{
    button.set_bounding_box({0, 0, 36, 15});
    // Family 104 gives PB_104_0 and PB_104_1 for the two states.
    const std::string name = "PB_" + std::to_string(family) + "_";
    button.set_state_pictures({cache.item(name + "0"), cache.item(name + "1")});
    button.set_pulse_duration(0.1);
}

void ControlStyle::small_button(GuiPicCache& cache, PushButton& button)
{
    button.set_bounding_box({0, 0, 35, 14});
    button.set_state_pictures({cache.item("PB_108_0"), cache.item("PB_108_1")});
    button.set_pulse_duration(0.5);
}

void ControlStyle::push_button(GuiPicCache& cache, PushButton& button)
{
    button.set_bounding_box({0, 0, 17, 15});
    button.set_state_pictures({cache.item("PB_106_0"), cache.item("PB_106_1")});
    button.set_pulse_duration(0.25);
}

void ControlStyle::mode_switch(GuiPicCache& cache, Switch& sw)
{
    sw.set_bounding_box({-7, -6, 8, 42});
    std::vector<PictureItem> states;
    for (int k = 0; k < 3; ++k) {
        // Picture SW_06_k moves 16 pixels down per state, so state 2 sits at (-7, 26).
        states.push_back(cache.item(numbered("SW_06_", k), {-7, -6 + 16 * k}));
    }
    sw.set_state_pictures(states);
}

void ControlStyle::four_way_switch(GuiPicCache& cache, Switch& sw)
{
    sw.set_bounding_box({0, 0, 64, 32});
    // The offset depends on the picture number, not the state. n / 2 picks the column 27 pixels
    // over and n % 2 the row 16 pixels down. States 0 to 3 (pictures 0, 2, 1, 3) therefore land at
    // (0, 0), (27, 0), (0, 16) and (27, 16).
    const int picture[4] = {0, 2, 1, 3};
    std::vector<PictureItem> states;
    for (int n : picture) {
        states.push_back(cache.item(numbered("SW_27_", n), {27 * (n / 2), 16 * (n % 2)}));
    }
    sw.set_state_pictures(states);
    sw.set_layer_picture(Switch::k_layer_background, cache.item("SW_27_P"));
}

void ControlStyle::waveform_switch(GuiPicCache& cache, Switch& sw)
{
    sw.set_bounding_box({0, -12, 32, 56});
    // Here the offset follows the state index k: k / 5 picks the column 16 pixels over and k % 5
    // the row, 13 pixels apart from -11. The table only chooses which picture that slot shows.
    // State 7 shows SW_11_7 at (16, 15), and state 3 shows SW_11_5 at (0, 28).
    const int picture[10] = {0, 1, 3, 5, 4, 6, 2, 7, 8, 9};
    std::vector<PictureItem> states;
    for (int k = 0; k < 10; ++k) {
        states.push_back(cache.item(numbered("SW_11_", picture[k]), {16 * (k / 5), -11 + 13 * (k % 5)}));
    }
    sw.set_state_pictures(states);
    sw.set_layer_picture(Switch::k_layer_background, cache.item("SW_11_P", {0, -12}));
}

void ControlStyle::spin(GuiPicCache& cache, Spin& spin)
{
    spin.set_bounding_box({-13, -7, 3, 8});
    // Each arrow and the handle have a released and a pressed picture at the same offset. The
    // handle sits at y -1 and the down arrow at y 2.
    spin.set_layer_picture(Spin::k_layer_up, cache.item("SP_07_UP_0", {-13, -7}));
    spin.set_layer_picture(Spin::k_layer_up_pressed, cache.item("SP_07_UP_1", {-13, -7}));
    spin.set_layer_picture(Spin::k_layer_handle, cache.item("SP_07_HND_0", {-13, -1}));
    spin.set_layer_picture(Spin::k_layer_handle_pressed, cache.item("SP_07_HND_1", {-13, -1}));
    spin.set_layer_picture(Spin::k_layer_down, cache.item("SP_07_DWN_0", {-13, 2}));
    spin.set_layer_picture(Spin::k_layer_down_pressed, cache.item("SP_07_DWN_1", {-13, 2}));
}

void ControlStyle::text_box(GuiPicCache& cache, TextBox& box, std::string_view font, Size size, int alignment)
{
    // The box starts at the control's position and spans `size`. The alignment passes to set_style
    // unchanged.
    box.set_bounding_box({0, 0, size.width, size.height});
    box.set_font(cache.font(font));
    box.set_style(k_text_colour, alignment);
}

std::int32_t ControlStyle::sample_width(GuiPicCache& cache, std::string_view font)
{
    const FontInterface* f = cache.font(font);
    // A missing font gives 0 instead of a width. The measured width is cast to a 32-bit integer.
    return f != nullptr ? static_cast<std::int32_t>(f->text_width("1234567")) : 0;
}
