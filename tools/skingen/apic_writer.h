#pragma once
// Turns rendered artwork into APIC resources: 8-bit palette pictures (opaque or with
// alpha) and unicolour font strips. Quantisation is deterministic, so the same artwork
// always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace skingen {

// Straight (not premultiplied) colour with alpha.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row by row
};

// Kind 0, 8 bits: the alpha is ignored.
std::vector<std::uint8_t> encode_opaque8(const Image& image);
// Kind 1, 8 bits: (palette index, alpha) pairs.
std::vector<std::uint8_t> encode_alpha8(const Image& image);
// Kind 2: coverage bytes, `height` rows of `width` (the last row is the marker row).
std::vector<std::uint8_t> encode_unicolor_font(int width, int height, const std::vector<std::uint8_t>& coverage);

// Writes bytes to a file; false on failure.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace skingen
