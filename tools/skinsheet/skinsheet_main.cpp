// kestrel_skinsheet: draws every skin picture and font of the module's resources on one
// contact sheet, each with its name, and writes it as a PNG file.
//
//   kestrel_skinsheet [output.png]      (default out/skin-sheet.png)
//
// Everything is drawn through the toolkit's own factories, pictures and fonts, so the
// sheet also shows that each resource loads.

#include "skinui/font.h"
#include "skinui/pic_data.h"
#include "sys/resource_table.h"
#include "tools/skingen/layout.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using skinui::DefaultRenderingBuffer;
using skinui::FontInterface;
using skinui::PicDataInterface;
using skinui::Pixel;

// Colours are 0x00RRGGBB: write_png keeps bits 16 to 23 as red, 8 to 15 as green and 0 to 7 as
// blue, and ignores the top byte. Cells wrap before sheet_width - margin, and font cells span
// sheet_width - 2 * margin.
constexpr int sheet_width = 1180;
constexpr int margin = 10;
constexpr Pixel sheet_colour = 0x00393C42u;
constexpr Pixel cell_colour = 0x00262A30u;
constexpr Pixel name_colour = 0x00E6E8EBu;

// One sheet cell. Main sets pic when the picture factory knows the name, otherwise font. The flow
// layout fills x, y, w and h, and the drawing loop reads them back.
struct Item {
    std::string name;
    std::unique_ptr<PicDataInterface> pic;
    std::unique_ptr<FontInterface> font;
    int x = 0, y = 0, w = 0, h = 0;  // cell
};

// Writes the buffer as 8-bit RGB with no alpha. A libpng error jumps back to the setjmp branch,
// which frees the write structs, closes the file and returns false.
bool write_png(const std::string& path, const DefaultRenderingBuffer& buf)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(buf.width()), static_cast<png_uint_32>(buf.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of 3 bytes per pixel, refilled and reused for every scan line.
    std::vector<png_byte> row(static_cast<std::size_t>(buf.width()) * 3);
    for (int y = 0; y < buf.height(); ++y) {
        for (int x = 0; x < buf.width(); ++x) {
            const Pixel p = buf.at(x, y);
            // For example, sheet_colour 0x00393C42 becomes the bytes 0x39, 0x3C, 0x42.
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose is returned, so a failure to flush the last bytes also counts as a
    // failed write.
    return std::fclose(f) == 0;
}

// Fills a rectangle clipped to the buffer. For example, x0 = -5 with w = 10 colours only columns 0
// to 4.
void fill(DefaultRenderingBuffer& buf, int x0, int y0, int w, int h, Pixel c)
{
    for (int y = std::max(0, y0); y < std::min(buf.height(), y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(buf.width(), x0 + w); ++x) {
            buf.at(x, y) = c;
        }
    }
}

// Draws one line of text with `font` with its top-left at (x, y) of the sheet.
void label(FontInterface& font, DefaultRenderingBuffer& buf, int x, int y, const std::string& s, Pixel colour)
{
    // The box is exactly as wide as the measured text and one glyph high.
    const int w = static_cast<int>(font.text_width(s));
    // The text box is the whole line; the rect puts its top-left at (x, y).
    skinui::TextBoxInfo box{{w, font.glyph_height()}, 0, s, &buf};
    font.draw_text({-x, -y, w, font.glyph_height()}, colour, box);
}

// Draws picture `name` with its top-left corner at (x, y) of the buffer; `source` limits
// what is taken (the whole picture when empty).
void put(DefaultRenderingBuffer& buf, const char* name, int x, int y, skinui::Rect source = {})
{
    // Loads a fresh picture on each call and frees it on return. A missing picture is only
    // reported, so the preview goes on without it.
    std::unique_ptr<PicDataInterface> pic(skinui::pic_data_factory().create(name));
    if (!pic) {
        std::fprintf(stderr, "kestrel_skinsheet: %s does not load\n", name);
        return;
    }
    // The clip rect runs from the offset to the buffer's right and bottom edges, so anything past
    // them is cut off.
    pic->draw({-x, -y, buf.width() - x, buf.height() - y}, buf, source.empty() ? pic->bounds() : source);
}

// Draws a pointer picture turned to the value v of a knob (start 0.625 turn, range -0.75)
// about its centre, which lands on (cx, cy).
void put_pointer(DefaultRenderingBuffer& buf, const char* name, int cx, int cy, double v)
{
    std::unique_ptr<PicDataInterface> pic(skinui::pic_data_factory().create(name));
    if (!pic) {
        return;
    }
    // The angle in radians is 2π(0.625 - 0.75v). v = 0 gives 0.625 turn, v = 0.5 gives 0.25 turn
    // and v = 1 gives -0.125 turn, so the pointer sweeps three quarters of a turn.
    const double a = 2 * std::acos(-1.0) * (0.625 - 0.75 * v);
    const double c = std::cos(a), s = std::sin(a);
    const double mx = pic->width() / 2.0, my = pic->height() / 2.0;
    // The picture centre minus (cx, cy) turned by a gives the offset that draw_rotated takes, so
    // the centre lands on (cx, cy).
    pic->draw_rotated(static_cast<float>(mx - (cx * c - cy * s)), static_cast<float>(my - (cx * s + cy * c)),
                      {pic->width(), pic->height()}, a, buf, pic->bounds());
}

// The main knob at (cx, cy) showing value v: its scale and the frame of that angle.
void put_knob(DefaultRenderingBuffer& buf, skingen::layout::P p, int ox, int oy, double v)
{
    char frame[16];
    // The frame number is lround(96 * v) mod 128, zero-padded to three digits. For example, v =
    // 0.5 gives "KN_37_048" and v = 1 gives "KN_37_096".
    std::snprintf(frame, sizeof frame, "KN_37_%03d", static_cast<int>(std::lround(96 * v)) % 128);
    // The scale is drawn first and the frame on top of it, both at the same corner 22 pixels up
    // and left of the knob point.
    put(buf, "KN_37_P", ox + p.x - 22, oy + p.y - 22);
    put(buf, frame, ox + p.x - 22, oy + p.y - 22);
}

// The whole editor, 465 x 322, with one of each control placed where the layout puts
// it, so the captions can be checked against the controls.
void draw_preview(DefaultRenderingBuffer& buf, int ox, int oy, FontInterface& small)
{
    namespace L = skingen::layout;
    // The four backgrounds tile the editor. Their offsets (223, 0), (223, 76) and (0, 161) are
    // also the origins px, lx/ly and ex/ey used below.
    put(buf, "BKG_38", ox, oy);
    put(buf, "BKG_39", ox + 223, oy);
    put(buf, "BKG_40_1", ox + 223, oy + 76);
    put(buf, "BKG_41", ox, oy + 161);
    const Pixel text = 0x00E6E8EBu;
    // Output, tempo and parameter read-out (BKG_38).
    put(buf, "FD_29_S", ox + L::fader.x - 6, oy + L::fader.y - 7);
    // The fader cap sits a quarter of fader_travel below the top of its track.
    put(buf, "FD_29", ox + L::fader.x - 15, oy + L::fader.y - 7 + L::fader_travel / 4);
    // Both meters use VR_02 but take different source rects from it.
    put(buf, "VR_02", ox + L::meter_left.x - 5, oy + L::meter_left.y - 119, {0, 48, 10, 120});
    put(buf, "VR_02", ox + L::meter_right.x - 5, oy + L::meter_right.y - 119, {0, 64, 10, 120});
    put(buf, "FF_18_4", ox + L::clip.x - 8, oy + L::clip.y - 8);
    put(buf, "PB_108_0", ox + L::info_button.x, oy + L::info_button.y);
    put(buf, "SP_07_UP_0", ox + L::tempo_spin.x - 13, oy + L::tempo_spin.y - 7);
    put(buf, "SP_07_HND_0", ox + L::tempo_spin.x - 13, oy + L::tempo_spin.y - 1);
    put(buf, "SP_07_DWN_0", ox + L::tempo_spin.x - 13, oy + L::tempo_spin.y + 2);
    label(small, buf, ox + 156, oy + 89, "120.00", text);
    label(small, buf, ox + L::value_box.x + 4, oy + L::value_box.y, "440.00", text);
    label(small, buf, ox + L::name_box.x + 4, oy + L::name_box.y, "Comb", 0x00F4A236u);
    label(small, buf, ox + L::unit_box.x, oy + L::unit_box.y, "Hz", text);
    // Presets (BKG_39).
    const int px = ox + 223;
    for (int i = 0; i < 8; ++i) {
        char name[24];
        // Draws PB_95 to PB_102, button 2 in state 2 and the rest in state 0. They form two rows
        // of four, 16 pixels apart.
        std::snprintf(name, sizeof name, "PB_%d_%d", 95 + i, i == 2 ? 2 : 0);
        put(buf, name, px + L::program_buttons.x + 16 * (i % 4), oy + L::program_buttons.y + 16 * (i / 4));
    }
    put(buf, "FF_31_0", px + L::store_toggle.x, oy + L::store_toggle.y);
    put(buf, "PB_103_0", px + 190, oy + 21);
    put(buf, "PB_104_0", px + 190, oy + 37);
    put(buf, "PB_105_0", px + 190, oy + 53);
    put(buf, "PB_107_0", px + 154, oy + 21);
    put(buf, "PB_106_0", px + L::preset_menu.x, oy + L::preset_menu.y);
    put(buf, "KN_40", px + L::preset_knob.x - 15, oy + L::preset_knob.y - 15);
    put_pointer(buf, "KN_40_SPN", px + L::preset_knob.x, oy + L::preset_knob.y, 0.3);
    label(small, buf, px + L::preset_name.x + 2, oy + L::preset_name.y, "Init Comb", text);
    // LFO (BKG_40_1).
    const int lx = ox + 223, ly = oy + 76;
    put(buf, "SW_11_P", lx + L::lfo_wave.x, ly + L::lfo_wave.y - 12);
    put(buf, "SW_11_0", lx + L::lfo_wave.x, ly + L::lfo_wave.y - 11);
    // Each LFO knob is drawn as its body, then a pointer shadow one pixel lower, then the pointer
    // itself.
    for (const auto& [p, v] : {std::pair{L::lfo_depth, 0.25}, std::pair{L::lfo_period, 0.8}}) {
        put(buf, "KN_39", lx + p.x - 14, ly + p.y - 14);
        put_pointer(buf, "KN_39_SPS", lx + p.x, ly + p.y + 1, v);
        put_pointer(buf, "KN_39_SPN", lx + p.x, ly + p.y, v);
    }
    label(small, buf, lx + L::lfo_depth_box.x + 2, ly + L::lfo_depth_box.y, "Depth : 25.0 %", text);
    label(small, buf, lx + L::lfo_period_box.x + 2, ly + L::lfo_period_box.y, "Period : 1 beat", text);
    // Effect (BKG_41).
    const int ex = ox, ey = oy + 161;
    put(buf, "SW_06_0", ex + L::comb_mode.x - 7, ey + L::comb_mode.y - 6);
    put(buf, "FF_04_4", ex + L::polarity.x - 7, ey + L::polarity.y - 6);
    // values[i] is the value shown by knobs[i].
    const double values[8] = {0.5, 0.35, 0.8, 0.6, 0.2, 0.1, 0.65, 0.4};
    const L::P knobs[8] = {L::knob_comb, L::knob_fdbk, L::knob_fdbk_amnt, L::knob_fdbk_filt,
                           L::knob_fdbk_reso, L::knob_dist, L::knob_filt, L::knob_filt_reso};
    for (int i = 0; i < 8; ++i) {
        put_knob(buf, knobs[i], ex, ey, values[i]);
    }
    // Both pictures share one corner, and SW_27_0 is drawn over SW_27_P.
    put(buf, "SW_27_P", ex + L::filter_type.x, ey + L::filter_type.y);
    put(buf, "SW_27_0", ex + L::filter_type.x, ey + L::filter_type.y);
}

}  // namespace

int main(int argc, char** argv)
{
    // One optional argument, the PNG to write; anything that looks like an option is not
    // a file name.
    const std::string arg = argc > 1 ? argv[1] : "";
    // Help is checked first, so "-h" prints usage and exits 0 rather than being rejected as an
    // option below.
    if (arg == "--help" || arg == "-h") {
        std::printf("usage: kestrel_skinsheet [OUT.png]\n\nDraws every skin picture and font of the plug-in on one sheet into OUT.png\n(default out/skin-sheet.png).\n");
        return 0;
    }
    // Two or more arguments, or one starting with '-' such as "-o", exit with status 1.
    if (argc > 2 || (!arg.empty() && arg[0] == '-')) {
        std::fprintf(stderr, "usage: kestrel_skinsheet [OUT.png] (see --help)\n");
        return 1;
    }
    const std::string out = arg.empty() ? "out/skin-sheet.png" : arg;
    // FONT_03 is needed both to measure names for the layout and to draw every label, so the
    // program stops without it.
    std::unique_ptr<FontInterface> names(skinui::font_factory().create("FONT_03"));
    if (!names) {
        std::fprintf(stderr, "kestrel_skinsheet: FONT_03 is missing\n");
        return 1;
    }

    std::vector<Item> items;
    // Walks the module's resource table, keeping only "APIC" entries. Each is tried as a picture
    // first and as a font only if that fails. Unlike put, any entry that loads as neither ends the
    // program with status 1.
    for (std::size_t i = 0; i < sys::detail::resource_count; ++i) {
        const sys::detail::ResourceEntry& e = sys::detail::resource_table[i];
        if (std::strcmp(e.type, "APIC") != 0) {
            continue;
        }
        Item item;
        item.name = e.name;
        item.pic.reset(skinui::pic_data_factory().create(e.name));
        if (!item.pic) {
            item.font.reset(skinui::font_factory().create(e.name));
        }
        if (!item.pic && !item.font) {
            std::fprintf(stderr, "kestrel_skinsheet: %s does not load\n", e.name);
            return 1;
        }
        items.push_back(std::move(item));
    }
    // Backgrounds first, then pictures by name, then fonts.
    auto rank = [](const Item& it) { return it.font ? 2 : (it.name.rfind("BKG_", 0) == 0 ? 0 : 1); };
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return rank(a) < rank(b); });

    // Flow layout.
    const int name_h = names->glyph_height() + 2;
    const int preview_y = margin + name_h;
    // The cells start below the 322-pixel editor preview plus an 8-pixel gap. prev_rank starts at
    // 0, so a leading background does not open an extra row.
    int x = margin, y = preview_y + 322 + 8, row_h = 0, prev_rank = 0;
    for (Item& it : items) {
        const int text_w = static_cast<int>(names->text_width(it.name));
        if (it.font) {
            it.w = sheet_width - 2 * margin;
            // A font cell holds its name line, four sample lines of glyph_height + 3 each and 6
            // pixels of padding.
            it.h = name_h + 4 * (it.font->glyph_height() + 3) + 6;
        } else {
            // A picture cell is wide enough for the picture with 4 pixels on each side, or for its
            // name plus 4, whichever is wider.
            it.w = std::max(it.pic->width() + 8, text_w + 4);
            it.h = it.pic->height() + 8 + name_h;
        }
        // A new row starts when the cell would pass sheet_width - margin or when the rank changes;
        // a rank change leaves a 14-pixel gap instead of 6. A font cell is 1160 wide, so at x = 10
        // it reaches exactly 1170 and the next cell always wraps.
        if (x + it.w > sheet_width - margin || rank(it) != prev_rank) {
            x = margin;
            y += row_h + (rank(it) != prev_rank ? 14 : 6);
            row_h = 0;
        }
        prev_rank = rank(it);
        it.x = x;
        it.y = y;
        x += it.w + 6;
        row_h = std::max(row_h, it.h);
    }
    // The sheet height is only known once the layout loop has run, so the buffer is made here.
    DefaultRenderingBuffer sheet(sheet_width, y + row_h + margin, sheet_colour);

    label(*names, sheet, margin, margin, "Editor, 465 x 322 (layout preview: one of each control)", name_colour);
    draw_preview(sheet, margin, preview_y, *names);

    for (Item& it : items) {
        fill(sheet, it.x, it.y, it.w, it.h, cell_colour);
        if (it.pic) {
            // The picture is centred across the cell, 4 pixels below its top, and its name sits on
            // the cell's last name line.
            const int px = it.x + (it.w - it.pic->width()) / 2;
            const int py = it.y + 4;
            it.pic->draw({-px, -py, sheet.width() - px, sheet.height() - py}, sheet, it.pic->bounds());
            label(*names, sheet, it.x + 2, it.y + it.h - name_h, it.name, name_colour);
        } else {
            label(*names, sheet, it.x + 4, it.y + 2, it.name, name_colour);
            // Every glyph from the space up, in four lines.
            std::string all;
            // Codes 32 to 255 make 224 characters, split below into 64 + 64 + 96.
            for (int c = 32; c < 256; ++c) {
                all += static_cast<char>(c);
            }
            const std::string lines[4] = {all.substr(0, 64), all.substr(64, 64), all.substr(128, 96),
                                          "Comb 440.00 Hz   Fdbk Amount 50.0 %   Tempo 120.00 BPM"};
            for (int l = 0; l < 4; ++l) {
                label(*it.font, sheet, it.x + 4, it.y + name_h + 4 + l * (it.font->glyph_height() + 3), lines[l],
                      l == 3 ? 0x00F4A236u : name_colour);
            }
        }
    }

    // Creates any missing parent directories so fopen can open the file. A bare file name has no
    // parent, and nothing is created.
    const std::filesystem::path parent = std::filesystem::path(out).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    if (!write_png(out, sheet)) {
        std::fprintf(stderr, "kestrel_skinsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    // Reports the path, the number of resources drawn and the sheet size in pixels.
    std::printf("wrote %s (%zu resources, %d x %d)\n", out.c_str(), items.size(), sheet.width(), sheet.height());
    return 0;
}
