#pragma once
// Bitmap font strips: 256 glyphs (byte n = Windows-1252 character n) side by side, with
// the marker row below them, at an exact total width.

#include "tools/skingen/canvas.h"

#include <cstdint>
#include <vector>

namespace skingen {

struct FontStripSpec {
    Face face;
    int total_width;   // strip width the glyph widths must add up to
    int height;        // strip height (glyph rows + marker row)
    int control_width; // width of the control codes 0..31 (drawn empty)
    int space_width;   // width of the space, or -1 for the font's own
};

// Renders the strip and answers the APIC bytes (kind 2), or an empty vector when the
// font cannot be made to fit.
std::vector<std::uint8_t> build_font_strip(const FontStripSpec& spec, double& chosen_size);

}  // namespace skingen
