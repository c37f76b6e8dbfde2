#pragma once
// Builds APIC resources in memory for the picture and font tests.

#include "skinui/apic_image.h"

#include <cstdint>
#include <vector>

namespace skinui_test {

struct ApicBuilder {
    std::int32_t marker = -1;
    std::int32_t header_size = 36;
    std::int32_t kind = 0;
    std::int32_t bits = 8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> palette;  // written after the header
    std::vector<std::uint8_t> pixels;    // written after the palette
    // Overrides (when not -1) of the fields computed from the vectors.
    std::int64_t palette_count = -1;
    std::int64_t pixel_offset = -1;
    std::int64_t palette_offset = -1;

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out;
        auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        const std::int64_t count = palette_count >= 0 ? palette_count : static_cast<std::int64_t>(palette.size());
        const std::int64_t pal_off = palette_offset >= 0 ? palette_offset : 36;
        const std::int64_t pix_off = pixel_offset >= 0 ? pixel_offset : 36 + 4 * static_cast<std::int64_t>(palette.size());
        put(static_cast<std::uint32_t>(marker));
        put(static_cast<std::uint32_t>(header_size));
        put(static_cast<std::uint32_t>(kind));
        put(static_cast<std::uint32_t>(bits));
        put(static_cast<std::uint32_t>(width));
        put(static_cast<std::uint32_t>(height));
        put(static_cast<std::uint32_t>(count));
        put(static_cast<std::uint32_t>(pix_off));
        put(static_cast<std::uint32_t>(pal_off));
        for (std::uint32_t p : palette) {
            put(p);
        }
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// A w x h alpha picture with 8-bit palette pixels (index, alpha).
inline ApicBuilder alpha8(std::int32_t w, std::int32_t h, std::vector<std::uint32_t> palette,
                          std::vector<std::uint8_t> pairs)
{
    ApicBuilder b;
    b.kind = 1;
    b.bits = 8;
    b.width = w;
    b.height = h;
    b.palette = std::move(palette);
    b.pixels = std::move(pairs);
    return b;
}

// A w x h picture with 32-bit words (kind 0 or 1).
inline ApicBuilder direct24(std::int32_t kind, std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& words)
{
    ApicBuilder b;
    b.kind = kind;
    b.bits = 24;
    b.width = w;
    b.height = h;
    for (std::uint32_t v : words) {
        for (int i = 0; i < 4; ++i) {
            b.pixels.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    return b;
}

}  // namespace skinui_test
