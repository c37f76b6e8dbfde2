// kestrel_controlsheet [output.png]: one of each control style of the skin, drawn by the
// toolkit's own controls at a few values over the part of the background where the
// editor puts it, each cell painted through an off-screen window. Default output:
// out/controls.png. Exits with 1 when a picture or font is missing.

#include "editor/control_style.h"
#include "editor/gui_pic_cache.h"
#include "skinui/background_node.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/font.h"
#include "skinui/knob.h"
#include "skinui/messages.h"
#include "skinui/pic_data.h"
#include "skinui/push_button.h"
#include "skinui/spin.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"
#include "skinui/vu_meter_rail.h"
#include "skinui/window_offscreen.h"
#include "tools/controlsheet/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace skinui;

namespace {

// Colours of the sheet's ground, the row titles and the cell captions.
constexpr Pixel k_sheet_colour = 0x1C1D20;
constexpr Pixel k_title_colour = 0xE6E2D8;
constexpr Pixel k_caption_colour = 0x9A978F;

// A background picture shown from `origin` on: window pixel (x, y) shows picture point
// (x + origin.x, y + origin.y).
class CropItem : public BackgroundNodeInterface {
public:
    // Does not own the picture; a null picture makes every redraw draw nothing and answer 0.
    CropItem(PicDataInterface* picture, Point origin) : picture_(picture), origin_(origin) {}
    std::int32_t handle_local(MessageInterface& msg) override
    {
        // Only Redraw messages paint; every other message is answered with 0.
        auto* redraw = dynamic_cast<Redraw*>(&msg);
        if (redraw == nullptr || picture_ == nullptr) {
            return 0;
        }
        // Shifting the window rectangle by the origin picks the picture's part: with origin (143,
        // 0), window point (0, 0) draws picture point (143, 0).
        return picture_->draw(redraw->rect.offset(origin_.x, origin_.y), redraw->buffer, picture_->bounds());
    }

private:
    PicDataInterface* picture_;
    Point origin_;
};

// One cell: a window of the cell's size showing a crop of the background, with a group
// whose origin is the crop's origin, so controls take their editor positions.
struct Cell {
    // Centres the crop on `at` and clamps it inside the background. For the main knob row, `at`
    // (187, 44) and padded size 88 x 88 give origin.x = 187 - 44 = 143 and origin.y = 44 - 44 = 0,
    // as long as the background is wide enough.
    Cell(GuiPicCache& skin, const std::string& background, Point at, Size size)
        : window(size.width, size.height)
    {
        PicDataInterface* bg = skin.pic(background);
        // Without the picture the background counts as the cell's size, so both clamp ranges
        // shrink to 0 and the origin is (0, 0).
        const std::int32_t bw = bg != nullptr ? bg->width() : size.width;
        const std::int32_t bh = bg != nullptr ? bg->height() : size.height;
        origin = {std::clamp(at.x - size.width / 2, 0, std::max(0, bw - size.width)),
                  std::clamp(at.y - size.height / 2, 0, std::max(0, bh - size.height))};
        crop = std::make_unique<CropItem>(bg, origin);
        bg_root.add_child(*crop, size.height);
        // The group is the whole background area, as in the editor: its controls lie in it.
        ctrl_root.add_child(group, bh);
        window.set_roots(&bg_root, &ctrl_root);
        bg_root.set_position({0, 0});
        // Moving the control root by minus the origin makes a control at editor position p land at
        // window point p - origin, the same mapping as to_window.
        ctrl_root.set_position({-origin.x, -origin.y});
        // Opened only after both roots are set and placed.
        window.open();
    }
    // A control dressed by `style` (pictures, hit box, behaviour) at `at`.
    template <typename C, typename Style>
    C& add(Point at, Style style)
    {
        // The cell owns each control through `controls`; the style is applied before the control
        // joins the group and gets its position.
        auto c = std::make_unique<C>();
        C& ref = *c;
        style(ref);
        group.add_control(ref);
        ref.set_position(at);
        controls.push_back(std::move(c));
        return ref;
    }
    // Window coordinates of an editor position.
    Point to_window(Point at) const { return {at.x - origin.x, at.y - origin.y}; }

    // Members are destroyed in reverse order, so the window, declared first, goes last, after the
    // roots and controls it was given.
    WindowOffscreen window;
    Point origin{};
    BackgroundSplit bg_root{0};
    std::unique_ptr<CropItem> crop;
    CtrlGroupSplit ctrl_root{0};
    CtrlGroupItem group;
    std::vector<std::unique_ptr<ControlInterface>> controls;
};

// The caption drawn under one cell and the setup run on that fresh cell before it is painted.
struct CellSpec {
    std::string caption;
    std::function<void(Cell&)> setup;
};

// The Cell centres its crop on `at`; several rows shift it away from the control's own position so
// the whole control shows. `size` is the crop before main adds the label room.
struct RowSpec {
    std::string title;
    std::string background;
    Point at;  // the control's position on its background
    Size size;
    std::vector<CellSpec> cells;
};

// ---------------------------------------------------------------- control styles

void main_knob(GuiPicCache& s, Cell& c, Point at, double value)
{
    // The style lambda keeps a reference to the skin cache, which must outlive the call.
    Knob& k = c.add<Knob>(at, [&s](Knob& k) { ControlStyle::main_knob(s, k); });
    k.set_value(value, ControlInterface::k_origin_user);
}

void pointer_knob(GuiPicCache& s, Cell& c, Point at, double value, bool small)
{
    // `small` picks the small-knob style, otherwise the preset-knob style.
    Knob& k = c.add<Knob>(at, [&s, small](Knob& k) {
        small ? ControlStyle::small_knob(s, k) : ControlStyle::preset_knob(s, k);
    });
    k.set_value(value, ControlInterface::k_origin_user);
}

void fader(GuiPicCache& s, Cell& c, Point at, double value)
{
    Fader& f = c.add<Fader>(at, [&s](Fader& f) { ControlStyle::fader(s, f); });
    f.set_value(value, ControlInterface::k_origin_user);
}

void meter(GuiPicCache& s, Cell& c, Point at, double value)
{
    VuMeterRail& m = c.add<VuMeterRail>(at, [&s](VuMeterRail& m) { ControlStyle::level_meter(s, m); });
    m.set_value(value, ControlInterface::k_origin_user);
}

// A push button pressed `lit` of the way to its peak (0: at rest).
void push_button(Cell& c, Point at, const std::function<void(PushButton&)>& style, double lit)
{
    PushButton& b = c.add<PushButton>(at, style);
    if (lit > 0.0) {
        // Clicks 2 px inside the button's top-left corner, converted to window coordinates.
        const Point p = c.to_window({at.x + 2, at.y + 2});
        c.window.mouse_down(p);
        c.window.mouse_up(p);
        // Stop on the timer tick nearest to the wanted level (ticks come every 30 ms).
        const double tick = PushButton::k_timer_period_s;
        // lit 1 advances half the pulse duration, taken as the way to the peak, rounded to whole
        // ticks and never less than one. With a 0.6 s pulse, lit 0.5 gives 0.5 * 0.6 / 2 / 0.03 =
        // 5 ticks, that is 0.15 s.
        c.window.advance(std::max(1.0, std::round(lit * b.get_pulse_duration() / 2.0 / tick)) * tick);
    }
}

void switch_control(Cell& c, Point at, const std::function<void(Switch&)>& style, double value)
{
    Switch& sw = c.add<Switch>(at, style);
    sw.set_value(value, ControlInterface::k_origin_user);
}

void spin(GuiPicCache& s, Cell& c, Point at, int pressed)
{
    Spin& sp = c.add<Spin>(at, [&s](Spin& sp) { ControlStyle::spin(s, sp); });
    sp.set_value(0.5, ControlInterface::k_origin_user);
    // Vertical offsets of the press for pressed 1, 2 and 3; entry 0 is never read because pressed
    // 0 presses nothing.
    const int dy[] = {0, -5, 0, 4};
    if (pressed != 0) {
        // The button is never released, so the pressed look is what gets painted; pressed 1
        // presses at (at.x - 5, at.y - 5).
        c.window.mouse_down(c.to_window({at.x - 5, at.y + dy[pressed]}));
    }
}

void text_box(GuiPicCache& s, Cell& c, Point at, Size size, const char* font, const char* text, int alignment)
{
    // Captures everything by reference; the style runs inside add, before this call returns.
    TextBox& t = c.add<TextBox>(at, [&](TextBox& t) { ControlStyle::text_box(s, t, font, size, alignment); });
    t.set_text(text);
}

std::vector<RowSpec> rows(GuiPicCache& s)
{
    std::vector<RowSpec> r;
    // Makes one cell per value with a two-decimal caption, so 0.25 shows as "0.25" and 1.0/3 as
    // "0.33"; each setup keeps its own copies of f and v.
    auto values = [](std::vector<double> vs, std::function<void(Cell&, double)> f) {
        std::vector<CellSpec> cells;
        for (double v : vs) {
            char caption[32];
            std::snprintf(caption, sizeof caption, "%.2f", v);
            cells.push_back({caption, [f, v](Cell& c) { f(c, v); }});
        }
        return cells;
    };

    // Every setup keeps a reference to `s`, so the cache passed in must outlive the returned rows.
    const Point knob{187, 44};
    r.push_back({"main knob", "BKG_41", knob, {64, 64},
                 values({0.0, 0.25, 0.5, 0.75, 1.0}, [&s, knob](Cell& c, double v) { main_knob(s, c, knob, v); })});
    // The drag cell presses 6 px above the knob's position and never releases, so the knob at 0.6
    // is painted while held.
    r.back().cells.push_back({"drag", [&s, knob](Cell& c) {
                                  main_knob(s, c, knob, 0.6);
                                  c.window.mouse_down(c.to_window({knob.x, knob.y - 6}));
                              }});
    const Point lfo{72, 44};
    r.push_back({"small knob", "BKG_40_1", lfo, {48, 48},
                 values({0.0, 0.5, 1.0}, [&s, lfo](Cell& c, double v) { pointer_knob(s, c, lfo, v, true); })});
    const Point preset{128, 38};
    r.push_back({"preset knob", "BKG_39", preset, {56, 60},
                 values({0.0, 0.5, 1.0}, [&s, preset](Cell& c, double v) { pointer_knob(s, c, preset, v, false); })});
    const Point fd{27, 24};
    // The crop centre sits 60 px below the fader's position, while the fader itself is placed at
    // `fd`.
    r.push_back({"fader", "BKG_38", {fd.x, fd.y + 60}, {56, 150},
                 values({0.0, 0.5, 1.0}, [&s, fd](Cell& c, double v) { fader(s, c, fd, v); })});
    const Point vu{53, 141};
    // Here the crop centre sits 60 px above the meter's position.
    r.push_back({"level meter", "BKG_38", {vu.x, vu.y - 60}, {40, 132},
                 values({0.0, 0.3, 0.7, 1.0}, [&s, vu](Cell& c, double v) { meter(s, c, vu, v); })});
    const Point clip{81, 26};
    r.push_back({"clip light", "BKG_38", clip, {40, 40}, values({0.0, 1.0}, [&s, clip](Cell& c, double v) {
                     Diode& d = c.add<Diode>(clip, [&s](Diode& d) { ControlStyle::clip_light(s, d); });
                     d.set_value(v, ControlInterface::k_origin_user);
                     c.window.advance(1.0);
                 })});
    const Point pol{122, 44};
    r.push_back({"polarity button", "BKG_41", pol, {40, 40}, values({0.0, 1.0}, [&s, pol](Cell& c, double v) {
                     FlipFlop& f = c.add<FlipFlop>(pol, [&s](FlipFlop& f) { ControlStyle::polarity_button(s, f); });
                     f.set_value(v, ControlInterface::k_origin_user);
                 })});
    const Point store{69, 21};
    r.push_back({"two-state button", "BKG_39", {store.x + 18, store.y + 14}, {56, 44},
                 values({0.0, 1.0}, [&s, store](Cell& c, double v) {
                     FlipFlop& f = c.add<FlipFlop>(store, [&s](FlipFlop& f) { ControlStyle::two_state_button(s, f); });
                     f.set_value(v, ControlInterface::k_origin_user);
                 })});
    // The second program button, where the editor puts it.
    const Point prog = ControlStyle::program_button_position(1);
    r.push_back({"program button", "BKG_39", {prog.x + 8, prog.y + 7}, {40, 36},
                 values({0.0, 0.5, 1.0}, [&s, prog](Cell& c, double v) {
                     push_button(c, prog, [&s](PushButton& b) { ControlStyle::program_button(s, b, 1); }, v);
                 })});
    const Point fn{190, 21};
    r.push_back({"function button", "BKG_39", {fn.x + 18, fn.y + 7}, {52, 36},
                 values({0.0, 1.0}, [&s, fn](Cell& c, double v) {
                     push_button(c, fn, [&s](PushButton& b) { ControlStyle::function_button(s, b, 103); }, v);
                 })});
    const Point info{137, 60};
    r.push_back({"small button", "BKG_38", {info.x + 17, info.y + 7}, {52, 36},
                 values({0.0, 1.0}, [&s, info](Cell& c, double v) {
                     push_button(c, info, [&s](PushButton& b) { ControlStyle::small_button(s, b); }, v);
                 })});
    const Point menu{147, 57};
    r.push_back({"push button", "BKG_39", {menu.x + 8, menu.y + 7}, {40, 36},
                 values({0.0, 1.0}, [&s, menu](Cell& c, double v) {
                     push_button(c, menu, [&s](PushButton& b) { ControlStyle::push_button(s, b); }, v);
                 })});
    const Point mode{34, 114};
    r.push_back({"mode switch", "BKG_41", {mode.x + 28, mode.y + 18}, {96, 64},
                 values({0.0, 0.5, 1.0}, [&s, mode](Cell& c, double v) {
                     switch_control(c, mode, [&s](Switch& sw) { ControlStyle::mode_switch(s, sw); }, v);
                 })});
    const Point filt{410, 109};
    r.push_back({"four-way switch", "BKG_41", {filt.x + 27, filt.y + 16}, {72, 48},
                 values({0.0, 1.0 / 3, 2.0 / 3, 1.0}, [&s, filt](Cell& c, double v) {
                     switch_control(c, filt, [&s](Switch& sw) { ControlStyle::four_way_switch(s, sw); }, v);
                 })});
    const Point wave{8, 24};
    r.push_back({"waveform switch", "BKG_40_1", {wave.x + 16, wave.y + 22}, {48, 80},
                 values({0.0, 3.0 / 9, 6.0 / 9, 1.0}, [&s, wave](Cell& c, double v) {
                     switch_control(c, wave, [&s](Switch& sw) { ControlStyle::waveform_switch(s, sw); }, v);
                 })});
    const Point tempo{218, 94};
    std::vector<CellSpec> spins;
    // Caption p names press p of spin, matching the dy table there.
    const char* spin_captions[] = {"rest", "up", "handle", "down"};
    for (int p = 0; p < 4; ++p) {
        // p is captured by value, since the loop variable changes before any setup runs.
        spins.push_back({spin_captions[p], [&s, tempo, p](Cell& c) { spin(s, c, tempo, p); }});
    }
    r.push_back({"spin", "BKG_38", tempo, {40, 32}, spins});
    const Point value{109, 123};
    // Two cells with fixed captions instead of the values helper, one per font.
    r.push_back({"text boxes", "BKG_38", {value.x + 51, value.y + 8}, {128, 36},
                 {{"FONT_03", [&s, value](Cell& c) { text_box(s, c, value, {102, 11}, "FONT_03", "440.00 Hz", 1); }},
                  {"FONT_04", [&s, value](Cell& c) {
                       // This box is 2 px higher and 15 px tall, against 11 px for FONT_03.
                       text_box(s, c, {value.x, value.y - 2}, {102, 15}, "FONT_04", "Fdbk Amount", 1);
                   }}}});
    return r;
}

void draw_label(FontInterface* font, DefaultRenderingBuffer& sheet, Point at, Size box, const std::string& text,
                Pixel colour, int alignment)
{
    // Without a font no label is drawn.
    if (font == nullptr) {
        return;
    }
    TextBoxInfo info;
    info.size = box;
    info.alignment = alignment;
    info.text = text;
    info.buffer = &sheet;
    // The clip rectangle is the whole sheet expressed relative to `at`, so the label box's
    // top-left lands at `at` on the sheet.
    font->draw_text({-at.x, -at.y, sheet.width() - at.x, sheet.height() - at.y}, colour, info);
}

}  // namespace

int main(int argc, char** argv)
{
    // One optional argument, the PNG to write; anything that looks like an option is not
    // a file name.
    const std::string arg = argc > 1 ? argv[1] : "";
    // Help goes to stdout and exits 0; usage errors below exit 1.
    if (arg == "--help" || arg == "-h") {
        std::printf("usage: kestrel_controlsheet [OUT.png]\n\nDraws one of each control style of the skin at a few values into OUT.png\n(default out/controls.png).\n");
        return 0;
    }
    // More than one argument, or one starting with a dash, is refused rather than taken as a file
    // name.
    if (argc > 2 || (!arg.empty() && arg[0] == '-')) {
        std::fprintf(stderr, "usage: kestrel_controlsheet [OUT.png] (see --help)\n");
        return 1;
    }
    const std::string out = arg.empty() ? "out/controls.png" : arg;
    GuiPicCache skin;
    // The rows keep a reference to `skin`, which lives until main returns.
    const std::vector<RowSpec> specs = rows(skin);
    // A missing font leaves titles and captions undrawn; it is reported below if the cache lists
    // it as missing.
    FontInterface* font = skin.font("FONT_03");

    constexpr std::int32_t margin = 10, title_width = 112, gap = 8, caption_height = 16;
    // Each crop reaches this far beyond its control, so the skin's labels around the
    // control (above a fader, below a knob) are shown whole.
    constexpr std::int32_t label_room = 12;
    // Each side grows by 2 * 12, so the main knob's 64 x 64 crop becomes 88 x 88.
    std::vector<RowSpec> padded = specs;
    for (RowSpec& row : padded) {
        row.size = {row.size.width + 2 * label_room, row.size.height + 2 * label_room};
    }
    // The main knob row has six cells, five values plus the drag cell, so it needs 10 + 112 + 6 *
    // (88 + 8) + 10 = 708 px of width and adds 88 + 16 + 8 = 112 px of height.
    std::int32_t width = 0, height = margin;
    for (const RowSpec& row : padded) {
        const auto n = static_cast<std::int32_t>(row.cells.size());
        width = std::max(width, margin + title_width + n * (row.size.width + gap) + margin);
        height += row.size.height + caption_height + gap;
    }
    // The height gets the bottom margin here, as the loop only added the top one.
    DefaultRenderingBuffer sheet(width, height + margin, k_sheet_colour);

    std::int32_t y = margin;
    for (const RowSpec& row : padded) {
        // Centres the 13 px title box on the row: its top sits 6 px above the row's middle.
        draw_label(font, sheet, {margin, y + row.size.height / 2 - 6}, {title_width - 8, 13}, row.title, k_title_colour, 0);
        std::int32_t x = margin + title_width;
        for (const CellSpec& spec : row.cells) {
            // Each cell is a new window, destroyed at the end of the iteration once its pixels are
            // copied.
            Cell cell(skin, row.background, row.at, row.size);
            spec.setup(cell);
            // Paints everything before the frame is read.
            cell.window.paint_all();
            const DefaultRenderingBuffer& frame = cell.window.frame();
            for (std::int32_t cy = 0; cy < frame.height(); ++cy) {
                for (std::int32_t cx = 0; cx < frame.width(); ++cx) {
                    // The frame has the row's padded size, and the sheet was sized from the same
                    // sizes, so every write falls inside the sheet.
                    sheet.at(x + cx, y + cy) = frame.at(cx, cy);
                }
            }
            // The caption box starts 2 px below the crop, within the 16 px kept for captions.
            draw_label(font, sheet, {x, y + row.size.height + 2}, {row.size.width, 13}, spec.caption, k_caption_colour, 1);
            x += row.size.width + gap;
        }
        y += row.size.height + caption_height + gap;
    }

    // Missing resources are reported, but the sheet is still written.
    if (!skin.missing().empty()) {
        std::fprintf(stderr, "kestrel_controlsheet: missing skin resources:");
        for (const auto& m : skin.missing()) {
            std::fprintf(stderr, " %s", m.c_str());
        }
        std::fprintf(stderr, "\n");
    }
    // The error_code overload keeps a failed directory creation from throwing; write_png then
    // reports the failure.
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(out).parent_path();
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
    }
    if (controlsheet::write_png(out, sheet) != 0) {
        std::fprintf(stderr, "kestrel_controlsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), sheet.width(), sheet.height());
    // Exits 1 when anything was missing, even though the PNG was written.
    return skin.missing().empty() ? 0 : 1;
}
