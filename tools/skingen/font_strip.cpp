#include "tools/skingen/font_strip.h"

#include <cmath>
#include <string>

namespace skingen {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
const std::uint32_t cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t code_point(int byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        return cp1252_high[byte - 0x80];
    }
    if (byte == 0x7F || byte < 0x20) {
        return 0;
    }
    return static_cast<std::uint32_t>(byte);
}

std::string utf8(std::uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Natural widths of the 256 glyphs at one size (1 pixel of spacing included).
std::vector<int> natural_widths(cairo_t* cr, const FontStripSpec& spec)
{
    std::vector<int> w(256);
    for (int c = 0; c < 256; ++c) {
        const std::uint32_t cp = code_point(c);
        if (c < 0x20) {
            w[c] = spec.control_width;
        } else if (c == 0x20 && spec.space_width > 0) {
            w[c] = spec.space_width;
        } else if (cp == 0) {
            w[c] = 6;  // an empty box for bytes without a character
        } else {
            w[c] = std::max(2, static_cast<int>(std::lround(text_width(cr, utf8(cp)))) + 1);
        }
    }
    return w;
}

bool adjustable(int c) { return c > 0x20 && c != 0x7F && code_point(c) != 0; }

}  // namespace

std::vector<std::uint8_t> build_font_strip(const FontStripSpec& spec, double& chosen_size)
{
    const int glyph_height = spec.height - 1;
    Canvas probe(1, 1);
    cairo_t* pcr = probe.cr();

    // The largest size whose glyphs fit the height and whose widths fit the strip.
    chosen_size = 0;
    std::vector<int> widths;
    for (double size = 6.0; size <= 20.0; size += 0.25) {
        use_font(pcr, spec.face, size);
        cairo_font_extents_t fe;
        cairo_font_extents(pcr, &fe);
        // Accents of capitals may lose their top row; nothing else is cut.
        if (std::ceil(fe.ascent) + std::ceil(fe.descent) > glyph_height + 1) {
            break;
        }
        std::vector<int> w = natural_widths(pcr, spec);
        int sum = 0;
        for (int v : w) {
            sum += v;
        }
        if (sum > spec.total_width) {
            break;
        }
        chosen_size = size;
        widths = std::move(w);
    }
    if (widths.empty()) {
        return {};
    }
    int sum = 0;
    for (int v : widths) {
        sum += v;
    }
    // Spread the rest one column at a time over every drawable glyph, in byte order.
    std::vector<int> order;
    for (int c = 0; c < 256; ++c) {
        if (adjustable(c)) {
            order.push_back(c);
        }
    }
    std::vector<int> extra(256, 0);
    for (std::size_t i = 0; sum < spec.total_width; ++i, ++sum) {
        const int c = order[i % order.size()];
        ++widths[c];
        ++extra[c];
    }

    Canvas strip(spec.total_width, glyph_height);
    cairo_t* cr = strip.cr();
    use_font(cr, spec.face, chosen_size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double baseline = glyph_height - std::max(1.0, std::floor(fe.descent));
    set(cr, hex(0xFFFFFF));
    int x = 0;
    std::vector<int> start(256);
    for (int c = 0; c < 256; ++c) {
        start[c] = x;
        const std::uint32_t cp = code_point(c);
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, widths[c], glyph_height);
        cairo_clip(cr);
        if (c >= 0x20 && c != 0x20) {
            if (cp == 0) {
                cairo_rectangle(cr, x + 1.5, baseline - 6.5, 3, 6);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            } else {
                // Glyphs drawn wholly below the baseline (the underscore) are lifted
                // into the strip instead of being cut off.
                cairo_text_extents_t te;
                cairo_text_extents(cr, utf8(cp).c_str(), &te);
                double lift = 0;
                if (te.y_bearing >= 0) {
                    lift = std::max(0.0, std::ceil(baseline + te.y_bearing + te.height - glyph_height));
                }
                // Accented capitals that would rise above the strip are drawn a little
                // smaller, so the accent stays visible.
                const double top = baseline + te.y_bearing;
                if (top < 0) {
                    use_font(cr, spec.face, chosen_size * baseline / (baseline - top));
                }
                cairo_move_to(cr, x + extra[c] / 2, baseline - lift);
                cairo_show_text(cr, utf8(cp).c_str());
                use_font(cr, spec.face, chosen_size);
            }
        }
        cairo_restore(cr);
        x += widths[c];
    }

    const Image image = strip.image();
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(spec.total_width) * spec.height);
    for (int y = 0; y < glyph_height; ++y) {
        for (int i = 0; i < spec.total_width; ++i) {
            coverage[static_cast<std::size_t>(y) * spec.total_width + i] =
                image.pixels[static_cast<std::size_t>(y) * spec.total_width + i].a;
        }
    }
    for (int c = 0; c < 256; ++c) {
        for (int i = 0; i < widths[c]; ++i) {
            coverage[static_cast<std::size_t>(glyph_height) * spec.total_width + start[c] + i] = (c % 2) ? 255 : 0;
        }
    }
    return encode_unicolor_font(spec.total_width, spec.height, coverage);
}

}  // namespace skingen
