#pragma once
// The Win32 window's tile: a top-down 32-bit DIB section, so that the toolkit's
// 0x00RRGGBB words are the bitmap's own pixels and a blit is one BitBlt. Part of
// WindowWin32; its window thread only.

#include "skinui/rendering_buffer.h"

namespace skinui {

class RenderingBufferWin32 : public RenderingBufferInterface {
public:
    // A buffer of `width` x `height` pixels; get_pixels() is null when the system
    // refused the bitmap.
    RenderingBufferWin32(std::int32_t width, std::int32_t height);
    ~RenderingBufferWin32() override;
    RenderingBufferWin32(const RenderingBufferWin32&) = delete;
    RenderingBufferWin32& operator=(const RenderingBufferWin32&) = delete;

    Pixel* get_pixels() override { return pixels_; }
    // Copies to `target` (an HDC) set by the painting window; -1 without one.
    int blit(Point dest, Size size) override;

    // The device context blits go to while the window paints (null: none).
    void set_target(void* hdc) { target_ = hdc; }
    void fill(Pixel value);

private:
    void* dc_ = nullptr;      // memory HDC holding the bitmap
    void* bitmap_ = nullptr;  // HBITMAP
    void* old_bitmap_ = nullptr;
    void* target_ = nullptr;
    Pixel* pixels_ = nullptr;
};

}  // namespace skinui
