#pragma once
// Bitmap fonts stored as APIC resources: one strip of 256 glyphs side by side whose
// bottom row is a marker row (alternating values, one run per glyph). Fonts point into
// the resource bytes and draw on the editor's window thread.

#include "skinui/apic_image.h"
#include "skinui/geometry.h"
#include "skinui/rendering_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace skinui {

// One glyph of the strip: its advance width and its first column.
struct GlyphEntry {
    std::int32_t width = 0;
    std::int32_t start = 0;

    friend bool operator==(const GlyphEntry&, const GlyphEntry&) = default;
};

// What a text box hands to draw_text: its size, its horizontal alignment (0 left,
// 1 centred, anything else right), the text (bytes; byte n is glyph n) and the buffer.
struct TextBoxInfo {
    Size size;
    std::int32_t alignment = 0;
    std::string_view text;
    RenderingBufferInterface* buffer = nullptr;
};

class FontInterface {
public:
    virtual ~FontInterface() = default;

    const std::vector<GlyphEntry>& glyphs() const { return glyphs_; }
    std::int32_t strip_width() const { return strip_width_; }
    std::int32_t strip_height() const { return strip_height_; }
    // Drawable rows: the strip height without the marker row.
    std::int32_t glyph_height() const { return strip_height_ - 1; }

    // Draws `glyph` (strip coordinates, cut to the drawable strip) with its top-left
    // corner at buffer point `dest`, cut to the buffer. `colour` (0x00RRGGBB) is used by
    // unicolour fonts only.
    virtual void draw_glyph(const Rect& glyph, Point dest, Pixel colour, RenderingBufferInterface& buffer) = 0;

    // Draws the box's text on one line. `rect` is the area to draw in box coordinates; its
    // top-left corner is the buffer's pixel (0, 0), so box pixel (x, y) lands on buffer
    // pixel (x - rect.x0, y - rect.y0). Glyphs are cut at the visible window (rect inside
    // the box and the glyph height).
    void draw_text(const Rect& rect, Pixel colour, const TextBoxInfo& box);

    // Sum of the advance widths of the characters of `text` that have a glyph.
    std::int64_t text_width(std::string_view text) const;

protected:
    FontInterface(std::int32_t strip_width, std::int32_t strip_height)
        : strip_width_(strip_width), strip_height_(strip_height)
    {
    }

    // Builds the glyph table from the marker values of the bottom row (one per column).
    void build_glyph_table(const std::uint8_t* marker, std::size_t step);

    std::vector<GlyphEntry> glyphs_;
    std::int32_t strip_width_;
    std::int32_t strip_height_;
};

// Kind 2: one coverage byte per pixel, drawn in the caller's colour.
class UnicolorFont : public FontInterface {
public:
    // `image` must come from parse_apic for a font; its bytes must outlive the font.
    explicit UnicolorFont(const ApicImage& image);
    void draw_glyph(const Rect& glyph, Point dest, Pixel colour, RenderingBufferInterface& buffer) override;

private:
    const std::uint8_t* pixels_;
};

// Kind 1 with 8 bits: (palette index, transparency) pairs in their own colours.
class MulticolorFont : public FontInterface {
public:
    explicit MulticolorFont(const ApicImage& image);
    void draw_glyph(const Rect& glyph, Point dest, Pixel colour, RenderingBufferInterface& buffer) override;

private:
    const std::uint8_t* pixels_;
    const std::uint8_t* palette_;
};

// Creates fonts from APIC resources. One global instance (font_factory()).
class FontFactory {
public:
    virtual ~FontFactory() = default;

    // The font in resource `name` of type "APIC", or null when missing or invalid. The
    // caller owns the result.
    virtual FontInterface* create(const char* name);
    // Whether resource `name` exists, found without reading it: create may still refuse
    // it when its bytes are invalid.
    virtual bool exists(const char* name);

    // The same from bytes the caller keeps alive as long as the font.
    static FontInterface* create_from_bytes(const std::uint8_t* data, std::size_t size);
};

FontFactory& font_factory();

}  // namespace skinui
