// Feeds arbitrary bytes to the picture and font factories as an APIC resource, then
// draws whatever they accept into a small buffer in every placement mode.
#include "skinui/font.h"
#include "skinui/pic_data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    skinui::DefaultRenderingBuffer buffer(16, 12, 0x00336699u);
    // The last byte steers the placement; it still belongs to the resource.
    const int steer = size > 0 ? data[size - 1] : 0;
    const float fx = static_cast<float>(steer % 17) * 0.37f - 3.0f;
    const float fy = static_cast<float>(steer / 17) * 0.29f - 2.0f;

    std::unique_ptr<skinui::PicDataInterface> pic(skinui::PicDataFactory::create_from_bytes(data, size));
    if (pic) {
        const skinui::Rect source = pic->bounds();
        pic->draw({-2, -1, 14, 11}, buffer, source);
        pic->draw({3, 2, 40, 40}, buffer, {1, 1, 5, 4});
        pic->draw_subpixel_faded(fx, fy, {16, 12}, buffer, source, 0.6f);
        pic->draw_subpixel(-fx, -fy, {16, 12}, buffer, source);
        pic->draw_rotated_faded(fx, fy, {16, 12}, steer * 0.05, buffer, source, 0.8f);
        pic->draw_rotated(fy, fx, {16, 12}, -steer * 0.11, buffer, {-5, -5, 3, 9});
        // Placements at the edges of the integer range.
        pic->draw_subpixel_faded(-2.1e9f, 2.1e9f, {-7, 2147483647}, buffer, source, 2.0f);
        pic->draw({2147483600, -2147483647, 2147483647, 5}, buffer, source);
    }
    std::unique_ptr<skinui::FontInterface> font(skinui::FontFactory::create_from_bytes(data, size));
    if (font) {
        const std::string_view text("Kestrel \x01\x7f\xe9\xff", 12);
        for (int align = 0; align < 3; ++align) {
            skinui::TextBoxInfo box{{14, 10}, align, text, &buffer};
            font->draw_text({-1, 0, 14, 10}, 0x00FFEEDDu, box);
            font->draw_text({3, -2, 9, 5}, 0x00112233u, box);
        }
        font->draw_glyph({-3, -3, 50, 50}, {-4, 5}, 0x00FFFFFFu, buffer);
    }
    return 0;
}
