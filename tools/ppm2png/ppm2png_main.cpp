// kestrel_ppm2png IN.ppm OUT.png: converts a binary PPM (P6, 8 bits a channel) into an
// 8-bit RGB PNG. Exits with 1, writing nothing, when the input is not such a file or is
// shorter or longer than its header says.

#include "skinui/rendering_buffer.h"
#include "tools/controlsheet/png_writer.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr long k_max_side = 16384;

// Reads the next header number at `pos`, skipping white space and comments.
bool header_number(const std::vector<unsigned char>& data, std::size_t& pos, long& value)
{
    while (pos < data.size() && (std::isspace(data[pos]) != 0 || data[pos] == '#')) {
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n') {
                ++pos;
            }
        } else {
            ++pos;
        }
    }
    value = 0;
    const std::size_t start = pos;
    while (pos < data.size() && std::isdigit(data[pos]) != 0 && pos - start < 6) {
        value = value * 10 + (data[pos] - '0');
        ++pos;
    }
    return pos > start && pos < data.size() && std::isspace(data[pos]) != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrel_ppm2png IN.ppm OUT.png\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t pos = 2;
    long width = 0;
    long height = 0;
    long maxval = 0;
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6' || !header_number(data, pos, width) ||
        !header_number(data, pos, height) || !header_number(data, pos, maxval) || maxval != 255 || width <= 0 ||
        height <= 0 || width > k_max_side || height > k_max_side) {
        std::fprintf(stderr, "kestrel_ppm2png: %s is no 8-bit binary PPM\n", argv[1]);
        return 1;
    }
    ++pos;  // the one white-space character before the pixels
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (data.size() - pos != bytes) {
        std::fprintf(stderr, "kestrel_ppm2png: %s holds %zu bytes of pixels, its header says %zu\n", argv[1],
                     data.size() - pos, bytes);
        return 1;
    }
    skinui::DefaultRenderingBuffer image(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x, pos += 3) {
            image.at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) =
                skinui::make_pixel(data[pos], data[pos + 1], data[pos + 2]);
        }
    }
    if (controlsheet::write_png(argv[2], image) != 0) {
        std::fprintf(stderr, "kestrel_ppm2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
