/*
 * Encodes a rendering buffer as an 8-bit RGB PNG through libpng, one row at a time. Each pixel is
 * split into its red, green and blue bytes, and nothing else from the pixel is kept.
 */
#include "tools/controlsheet/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace controlsheet {

int write_png(const std::string& path, const skinui::DefaultRenderingBuffer& image)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so any failure during the writes below
    // also lands here and frees both structures and the file. A null png gives a null info, which
    // takes the same path.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        std::fclose(f);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of width * 3 bytes, reused for every line; e.g. a 640-pixel-wide image needs 1920
    // bytes.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width()) * 3);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const skinui::Pixel p = image.at(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(skinui::pixel_red(p));
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(skinui::pixel_green(p));
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(skinui::pixel_blue(p));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failing fclose still answers -1, because buffered bytes may not have reached the file.
    return std::fclose(f) == 0 ? 0 : -1;
}

}  // namespace controlsheet
