#pragma once
// The 32-bit pixel surface everything in the toolkit draws into.

#include "skinui/geometry.h"

#include <vector>

namespace skinui {

// A surface of width x height pixels; pixel (x, y) is the word at index y * width + x.
// Created and used on the editor's window thread.
class RenderingBufferInterface {
public:
    virtual ~RenderingBufferInterface() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // The first pixel (row 0, column 0); null while the surface does not exist.
    virtual Pixel* get_pixels() = 0;

    // Copies the top-left `size` pixels of the buffer to `dest` of the window it belongs
    // to. Answers 0, or -1 when there is nothing to copy to.
    virtual int blit(Point dest, Size size) = 0;

protected:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// A buffer in ordinary memory, owned by the object; blit copies nothing (a window layer
// that shows the pixels derives from it). Used off-screen: tests, snapshots.
class DefaultRenderingBuffer : public RenderingBufferInterface {
public:
    DefaultRenderingBuffer() = default;
    // A buffer of the given size filled with `fill`. Negative sizes count as 0.
    DefaultRenderingBuffer(std::int32_t width, std::int32_t height, Pixel fill = 0);

    // Changes the size; every pixel becomes `fill`.
    void resize(std::int32_t width, std::int32_t height, Pixel fill = 0);
    void fill(Pixel value);

    // Pixel (x, y); the caller keeps x and y inside the buffer.
    Pixel& at(std::int32_t x, std::int32_t y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    Pixel at(std::int32_t x, std::int32_t y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    Pixel* get_pixels() override { return pixels_.empty() ? nullptr : pixels_.data(); }
    int blit(Point dest, Size size) override;

private:
    std::vector<Pixel> pixels_;
};

}  // namespace skinui
