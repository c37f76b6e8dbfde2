/*
 * Checks an APIC resource before anything draws from it and answers a view into the caller's
 * bytes. parse_apic reads the nine little-endian header words, checks marker, header size, depth
 * for the use, dimensions and palette count, then picks the bytes per pixel from the kind/depth
 * pair. Palette and pixel ranges are checked with arithmetic that cannot wrap, and 8-bit images
 * have every palette index checked. out is written only after every check passes, so on an error
 * it keeps its earlier contents.
 */
#include "skinui/apic_image.h"

#include <algorithm>

namespace skinui {
namespace {

// Word `index` is bytes 4 x index to 4 x index + 3; indices 0..8 lie inside the 36-byte header
// whose presence the caller has checked.
std::int32_t field(const std::uint8_t* data, int index)
{
    return static_cast<std::int32_t>(load_le32(data + 4 * index));
}

// Whether [offset, offset + length) lies inside a resource of `size` bytes.
bool inside(std::int64_t offset, std::uint64_t length, std::size_t size)
{
    // offset is checked first so the subtraction below cannot wrap, and length is compared with
    // the room left rather than summed with offset. With size 100 and offset 90, a length of 10
    // fits and 11 does not.
    if (offset < 0 || static_cast<std::uint64_t>(offset) > size) {
        return false;
    }
    return length <= static_cast<std::uint64_t>(size) - static_cast<std::uint64_t>(offset);
}

}  // namespace

int parse_apic(const std::uint8_t* data, std::size_t size, ApicUse use, ApicImage& out)
{
    if (data == nullptr || size < static_cast<std::size_t>(k_apic_header_size)) {
        return apic_too_small;
    }
    const std::int32_t marker = field(data, 0);
    const std::int32_t header_size = field(data, 1);
    const std::int32_t kind = field(data, 2);
    const std::int32_t bits = field(data, 3);
    const std::int32_t width = field(data, 4);
    const std::int32_t height = field(data, 5);
    const std::int32_t palette_count = field(data, 6);
    const std::int32_t pixel_offset = field(data, 7);
    const std::int32_t palette_offset = field(data, 8);

    if (marker == 0) {
        return apic_bad_marker;
    }
    // The negative case is already refused by the lower bound before the unsigned cast.
    if (header_size < k_apic_header_size || static_cast<std::uint64_t>(header_size) > size) {
        return apic_bad_header_size;
    }
    // Pictures take 8 or 24 bits; fonts take 0 (coverage) or 8.
    const bool depth_ok = use == ApicUse::picture ? (bits == 8 || bits == 24) : (bits == 0 || bits == 8);
    if (!depth_ok) {
        return apic_bad_depth;
    }
    // A negative side would make the row stride run backwards through memory.
    if (width < 0 || height < 0 || (use == ApicUse::font && height < 1)) {
        return apic_bad_dimensions;
    }
    // The count is checked only for 8-bit data; at other depths it is ignored and used_palette
    // becomes 0.
    if (bits == 8 && (palette_count < 0 || palette_count > 256)) {
        return apic_bad_palette_count;
    }

    int bytes_per_pixel = 0;
    if (use == ApicUse::picture) {
        if (kind == apic_opaque) {
            // A 24-bit pixel takes 4 bytes for both picture kinds; an 8-bit alpha pixel takes 2
            // bytes whose first byte is the palette index.
            bytes_per_pixel = bits == 8 ? 1 : 4;
        } else if (kind == apic_alpha) {
            bytes_per_pixel = bits == 8 ? 2 : 4;
        } else {
            return apic_bad_kind;
        }
    } else {
        if (kind == apic_alpha && bits == 8) {
            bytes_per_pixel = 2;
        } else if (kind == apic_unicolor_font && bits == 0) {
            bytes_per_pixel = 1;
        } else {
            return apic_bad_kind;
        }
    }

    const std::int32_t used_palette = bits == 8 ? palette_count : 0;
    // Each palette entry is 4 bytes, so 256 entries need 1024 bytes from palette_offset.
    if (used_palette > 0 && !inside(palette_offset, 4u * static_cast<std::uint64_t>(used_palette), size)) {
        return apic_bad_palette_range;
    }
    // The product is at most (2^31 - 1)^2 x 4, which is below 2^64, so it cannot wrap.
    const std::uint64_t pixel_bytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(bytes_per_pixel);
    if (!inside(pixel_offset, pixel_bytes, size)) {
        return apic_bad_pixel_range;
    }

    const std::uint8_t* pixels = data + pixel_offset;
    if (bits == 8) {
        // Indices are checked once here, so drawing can index the palette unchecked.
        // A full palette takes every byte; otherwise the highest index decides, found
        // without a branch per pixel (every editor instance checks its few hundred pictures).
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // An empty image skips the scan. With a palette of 0 entries and any pixel, highest 0 >= 0
        // refuses it; with 16 entries a pixel index of 16 is refused and 15 passes.
        if (count > 0 && used_palette < 256) {
            unsigned highest = 0;
            if (bytes_per_pixel == 1) {
                for (std::size_t i = 0; i < count; ++i) {
                    highest = std::max<unsigned>(highest, pixels[i]);
                }
            } else {
                for (std::size_t i = 0; i < count; ++i) {
                    // In 2-byte pixels only the first byte of each pair is a palette index.
                    highest = std::max<unsigned>(highest, pixels[2 * i]);
                }
            }
            if (highest >= static_cast<unsigned>(used_palette)) {
                return apic_bad_palette_index;
            }
        }
    }

    out.kind = kind;
    out.bits_per_pixel = bits;
    out.width = width;
    out.height = height;
    out.palette_count = used_palette;
    out.bytes_per_pixel = bytes_per_pixel;
    // palette_offset is used only when entries exist, since its range was checked only then.
    out.palette = used_palette > 0 ? data + palette_offset : nullptr;
    out.pixels = pixels;
    return 0;
}

}  // namespace skinui
