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

#include <png.h>

#include <algorithm>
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

constexpr int sheet_width = 1180;
constexpr int margin = 10;
constexpr Pixel sheet_colour = 0x00393C42u;
constexpr Pixel cell_colour = 0x00262A30u;
constexpr Pixel name_colour = 0x00E6E8EBu;

struct Item {
    std::string name;
    std::unique_ptr<PicDataInterface> pic;
    std::unique_ptr<FontInterface> font;
    int x = 0, y = 0, w = 0, h = 0;  // cell
};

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
    std::vector<png_byte> row(static_cast<std::size_t>(buf.width()) * 3);
    for (int y = 0; y < buf.height(); ++y) {
        for (int x = 0; x < buf.width(); ++x) {
            const Pixel p = buf.at(x, y);
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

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
    const int w = static_cast<int>(font.text_width(s));
    // The text box is the whole line; the rect puts its top-left at (x, y).
    skinui::TextBoxInfo box{{w, font.glyph_height()}, 0, s, &buf};
    font.draw_text({-x, -y, w, font.glyph_height()}, colour, box);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "out/skin-sheet.png";
    std::unique_ptr<FontInterface> names(skinui::font_factory().create("FONT_03"));
    if (!names) {
        std::fprintf(stderr, "kestrel_skinsheet: FONT_03 is missing\n");
        return 1;
    }

    std::vector<Item> items;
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
    int x = margin, y = margin, row_h = 0, prev_rank = 0;
    for (Item& it : items) {
        const int text_w = static_cast<int>(names->text_width(it.name));
        if (it.font) {
            it.w = sheet_width - 2 * margin;
            it.h = name_h + 4 * (it.font->glyph_height() + 3) + 6;
        } else {
            it.w = std::max(it.pic->width() + 8, text_w + 4);
            it.h = it.pic->height() + 8 + name_h;
        }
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
    DefaultRenderingBuffer sheet(sheet_width, y + row_h + margin, sheet_colour);

    for (Item& it : items) {
        fill(sheet, it.x, it.y, it.w, it.h, cell_colour);
        if (it.pic) {
            const int px = it.x + (it.w - it.pic->width()) / 2;
            const int py = it.y + 4;
            it.pic->draw({-px, -py, sheet.width() - px, sheet.height() - py}, sheet, it.pic->bounds());
            label(*names, sheet, it.x + 2, it.y + it.h - name_h, it.name, name_colour);
        } else {
            label(*names, sheet, it.x + 4, it.y + 2, it.name, name_colour);
            // Every glyph from the space up, in four lines.
            std::string all;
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

    const std::filesystem::path parent = std::filesystem::path(out).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    if (!write_png(out, sheet)) {
        std::fprintf(stderr, "kestrel_skinsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%zu resources, %d x %d)\n", out.c_str(), items.size(), sheet.width(), sheet.height());
    return 0;
}
