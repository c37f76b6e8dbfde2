#pragma once
// The APIC container: one picture or one font in a resource, little-endian 32-bit header
// fields (marker, header size, kind, bits per pixel, width, height, palette count, pixel
// offset, palette offset), then a palette of 0x00RRGGBB words and the pixel rows.

#include <cstddef>
#include <cstdint>

namespace skinui {

enum ApicKind : std::int32_t {
    apic_opaque = 0,         // opaque picture
    apic_alpha = 1,          // picture with per-pixel alpha, or multicolour font
    apic_unicolor_font = 2,  // coverage font
};

// What the caller will build from the resource; it decides the accepted depths.
enum class ApicUse { picture, font };

// Why a resource was refused (all negative; 0 is success).
enum ApicError : int {
    apic_too_small = -1,          // shorter than the 36-byte header
    apic_bad_marker = -2,         // marker is 0
    apic_bad_header_size = -3,    // header size below 36 or beyond the resource
    apic_bad_depth = -4,          // bits per pixel not allowed for the use
    apic_bad_dimensions = -5,     // negative width or height; a font without its marker row
    apic_bad_palette_count = -6,  // 8-bit palette count outside 0..256
    apic_bad_palette_range = -7,  // palette does not lie inside the resource
    apic_bad_pixel_range = -8,    // pixels do not lie inside the resource
    apic_bad_kind = -9,           // kind/depth pair that the use cannot build
    apic_bad_palette_index = -10, // a pixel names a palette entry that does not exist
};

inline constexpr std::int32_t k_apic_header_size = 36;

// A validated view of a resource; the pointers point into the caller's bytes.
struct ApicImage {
    std::int32_t kind = 0;
    std::int32_t bits_per_pixel = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t palette_count = 0;     // 0 unless bits per pixel is 8
    std::int32_t bytes_per_pixel = 0;   // 1, 2 or 4
    const std::uint8_t* palette = nullptr;  // palette_count entries of 4 bytes
    const std::uint8_t* pixels = nullptr;   // width * height * bytes_per_pixel bytes
};

// Checks `size` bytes at `data` as a resource for `use`, and fills `out` on success.
// Every count and offset is checked against `size`, and every palette index against the
// palette, so drawing from `out` never reads outside the given bytes. Answers 0 or an
// ApicError. Any thread; no allocation.
int parse_apic(const std::uint8_t* data, std::size_t size, ApicUse use, ApicImage& out);

// Reads the little-endian 32-bit word at p (no alignment needed).
inline std::uint32_t load_le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace skinui
