/*
 * Draws text from fonts stored as one horizontal strip image, whose last row holds markers that
 * change value at each glyph boundary. build_glyph_table turns the runs of that row into width and
 * start entries, indexed by the character's byte value. draw_text places characters from an
 * aligned pen, clips each glyph to the visible rectangle and passes the piece to draw_glyph. The
 * unicolor font blends the given colour by an 8-bit coverage, and the multicolor font blends
 * palette colours by an inverted weight byte. FontFactory parses APIC resources or raw bytes into
 * either kind, or answers null.
 */
#include "skinui/font.h"

#include "sys/resources.h"

#include <algorithm>

namespace skinui {
namespace {

// The glyph rectangle cut to the drawable strip and the buffer; false when nothing is
// left. On success `glyph` and `dest` describe the part to draw.
bool clip_glyph(Rect& glyph, Point& dest, std::int32_t strip_width, std::int32_t glyph_height,
                RenderingBufferInterface& buffer)
{
    if (buffer.get_pixels() == nullptr) {
        return false;
    }
    // The coordinates are widened to 64 bits so that subtracting negative offsets and adding
    // buffer sizes cannot overflow.
    std::int64_t gx0 = glyph.x0, gy0 = glyph.y0, gx1 = glyph.x1, gy1 = glyph.y1;
    std::int64_t dx = dest.x, dy = dest.y;
    // Cut on the strip side, moving the destination along.
    if (gx0 < 0) { dx -= gx0; gx0 = 0; }
    if (gy0 < 0) { dy -= gy0; gy0 = 0; }
    gx1 = std::min<std::int64_t>(gx1, strip_width);
    gy1 = std::min<std::int64_t>(gy1, glyph_height);
    // Cut on the buffer side.
    if (dx < 0) { gx0 -= dx; dx = 0; }
    if (dy < 0) { gy0 -= dy; dy = 0; }
    gx1 = std::min<std::int64_t>(gx1, gx0 + (buffer.width() - dx));
    gy1 = std::min<std::int64_t>(gy1, gy0 + (buffer.height() - dy));
    if (gx1 <= gx0 || gy1 <= gy0) {
        return false;
    }
    glyph = {static_cast<std::int32_t>(gx0), static_cast<std::int32_t>(gy0), static_cast<std::int32_t>(gx1),
             static_cast<std::int32_t>(gy1)};
    dest = {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
    return true;
}

}  // namespace

void FontInterface::build_glyph_table(const std::uint8_t* marker, std::size_t step)
{
    glyphs_.clear();
    if (strip_width_ <= 0) {
        return;
    }
    std::int32_t run_start = 0;
    // Each run of equal marker values is one glyph: markers 0,0,0,1,1 in a strip 5 wide give
    // {width 3, start 0} and {width 2, start 3}.
    std::uint8_t run_value = marker[0];
    for (std::int32_t x = 1; x < strip_width_; ++x) {
        const std::uint8_t v = marker[static_cast<std::size_t>(x) * step];
        if (v != run_value) {
            glyphs_.push_back({x - run_start, run_start});
            run_start = x;
            run_value = v;
        }
    }
    // The last run ends at the strip's right edge and is always added, so a strip of positive
    // width yields at least one glyph.
    glyphs_.push_back({strip_width_ - run_start, run_start});
}

std::int64_t FontInterface::text_width(std::string_view text) const
{
    std::int64_t total = 0;
    for (const char ch : text) {
        const std::size_t c = static_cast<unsigned char>(ch);
        // A character beyond the table adds no width, and draw_text skips it.
        if (c < glyphs_.size()) {
            total += glyphs_[c].width;
        }
    }
    return total;
}

void FontInterface::draw_text(const Rect& rect, Pixel colour, const TextBoxInfo& box)
{
    if (box.buffer == nullptr) {
        return;
    }
    const std::int32_t vx0 = std::max(rect.x0, 0);
    const std::int32_t vx1 = std::min(rect.x1, box.size.width);
    const std::int32_t vy0 = std::max(rect.y0, 0);
    const std::int32_t vy1 = std::min({rect.y1, box.size.height, glyph_height()});
    if (vx1 - vx0 < 1 || vy1 - vy0 < 1) {
        return;
    }

    std::int64_t pen = 0;
    // Alignment 0 starts the pen at 0, 1 centres the text and any other value aligns it right. A
    // box 100 wide with text 40 wide starts at 30 or 60; text wider than the box gives a negative
    // pen.
    if (box.alignment != 0) {
        pen = static_cast<std::int64_t>(box.size.width) - text_width(box.text);
        if (box.alignment == 1) {
            pen /= 2;
        }
    }
    for (const char ch : box.text) {
        const std::size_t c = static_cast<unsigned char>(ch);
        if (c >= glyphs_.size()) {
            continue;
        }
        const GlyphEntry& g = glyphs_[c];
        const std::int64_t left = std::max<std::int64_t>(pen, vx0);
        const std::int64_t right = std::min<std::int64_t>(pen + g.width, vx1);
        if (right > left) {
            // cut counts the hidden left columns: pen 8, vx0 10 and width 6 give left 10, right 14
            // and cut 2, so strip columns start+2 to start+6 are drawn.
            const std::int64_t cut = left - pen;
            const Rect glyph{static_cast<std::int32_t>(g.start + cut), vy0,
                             static_cast<std::int32_t>(g.start + cut + (right - left)), vy1};
            const Point dest{static_cast<std::int32_t>(left - rect.x0), vy0 - rect.y0};
            draw_glyph(glyph, dest, colour, *box.buffer);
        }
        // The pen advances by the full width even for a hidden glyph, so later characters keep
        // their places.
        pen += g.width;
    }
}

// ---------------------------------------------------------------------------------------

UnicolorFont::UnicolorFont(const ApicImage& image)
    : FontInterface(image.width, image.height), pixels_(image.pixels)
{
    build_glyph_table(pixels_ + static_cast<std::size_t>(strip_height_ - 1) * static_cast<std::size_t>(strip_width_), 1);
}

void UnicolorFont::draw_glyph(const Rect& glyph, Point dest, Pixel colour, RenderingBufferInterface& buffer)
{
    Rect g = glyph;
    if (!clip_glyph(g, dest, strip_width_, glyph_height(), buffer)) {
        return;
    }
    Pixel* pixels = buffer.get_pixels();
    for (std::int32_t y = g.y0; y < g.y1; ++y) {
        const std::uint8_t* src = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(strip_width_);
        Pixel* dst = pixels + static_cast<std::size_t>(dest.y + (y - g.y0)) * static_cast<std::size_t>(buffer.width()) +
                     (dest.x - g.x0);
        for (std::int32_t x = g.x0; x < g.x1; ++x) {
            const int cover = src[x];
            // With zero coverage the pixel is left alone. Otherwise each of the three low channels
            // moves toward the colour by cover/256: destination 0, colour 255 and cover 128 give
            // (255*128)>>8 = 127.
            if (cover == 0) {
                continue;
            }
            const Pixel d = dst[x];
            Pixel out = d & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int dc = static_cast<int>((d >> shift) & 0xFFu);
                const int cc = static_cast<int>((colour >> shift) & 0xFFu);
                out |= static_cast<Pixel>((dc + (((cc - dc) * cover) >> 8)) & 0xFF) << shift;
            }
            dst[x] = out;
        }
    }
}

MulticolorFont::MulticolorFont(const ApicImage& image)
    : FontInterface(image.width, image.height), pixels_(image.pixels), palette_(image.palette)
{
    // There are two bytes per pixel, so the marker row offset and the step are doubled and the
    // first byte of each pair is the marker.
    build_glyph_table(pixels_ + 2 * static_cast<std::size_t>(strip_height_ - 1) * static_cast<std::size_t>(strip_width_), 2);
}

void MulticolorFont::draw_glyph(const Rect& glyph, Point dest, Pixel /*colour*/, RenderingBufferInterface& buffer)
{
    Rect g = glyph;
    if (!clip_glyph(g, dest, strip_width_, glyph_height(), buffer)) {
        return;
    }
    Pixel* pixels = buffer.get_pixels();
    for (std::int32_t y = g.y0; y < g.y1; ++y) {
        const std::uint8_t* src = pixels_ + 2 * static_cast<std::size_t>(y) * static_cast<std::size_t>(strip_width_);
        Pixel* dst = pixels + static_cast<std::size_t>(dest.y + (y - g.y0)) * static_cast<std::size_t>(buffer.width()) +
                     (dest.x - g.x0);
        for (std::int32_t x = g.x0; x < g.x1; ++x) {
            // The second byte is inverted into a weight: 255 skips the pixel, and 0 gives a weight
            // of 255.
            const int weight = 255 - src[2 * x + 1];
            if (weight == 0) {
                continue;
            }
            const Pixel s = load_le32(palette_ + 4 * static_cast<std::size_t>(src[2 * x]));
            const Pixel d = dst[x];
            Pixel out = d & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int dc = static_cast<int>((d >> shift) & 0xFFu);
                const int sc = static_cast<int>((s >> shift) & 0xFFu);
                out |= static_cast<Pixel>((dc + (((sc - dc) * weight) >> 8)) & 0xFF) << shift;
            }
            dst[x] = out;
        }
    }
}

// ---------------------------------------------------------------------------------------

FontInterface* FontFactory::create(const char* name)
{
    const sys::ResourceData res = sys::get_resource("APIC", name);
    if (!res) {
        return nullptr;
    }
    // The font is allocated with new and returned to the caller; a name with no APIC resource
    // answers null.
    return create_from_bytes(res.data, res.size);
}

bool FontFactory::exists(const char* name) { return static_cast<bool>(sys::get_resource("APIC", name)); }

FontInterface* FontFactory::create_from_bytes(const std::uint8_t* data, std::size_t size)
{
    ApicImage image;
    if (parse_apic(data, size, ApicUse::font, image) != 0) {
        return nullptr;
    }
    if (image.kind == apic_unicolor_font) {
        return new UnicolorFont(image);
    }
    // Any parsed kind other than the unicolor font becomes a multicolor font.
    return new MulticolorFont(image);
}

FontFactory& font_factory()
{
    static FontFactory factory;
    return factory;
}

}  // namespace skinui
