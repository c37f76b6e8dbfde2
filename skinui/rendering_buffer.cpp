/*
 * Backs DefaultRenderingBuffer with a vector of width x height pixels. Negative sizes clamp to 0,
 * which gives an empty vector and a null get_pixels.
 */
#include "skinui/rendering_buffer.h"

#include <algorithm>

namespace skinui {

DefaultRenderingBuffer::DefaultRenderingBuffer(std::int32_t width, std::int32_t height, Pixel fill)
{
    resize(width, height, fill);
}

void DefaultRenderingBuffer::resize(std::int32_t width, std::int32_t height, Pixel fill)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // The product is taken in size_t so large sizes do not overflow int32 before assign.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void DefaultRenderingBuffer::fill(Pixel value) { std::fill(pixels_.begin(), pixels_.end(), value); }

int DefaultRenderingBuffer::blit(Point /*dest*/, Size /*size*/) { return 0; }

}  // namespace skinui
