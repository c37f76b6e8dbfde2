/*
 * Wraps a 32-bit top-down DIB section that is selected into a memory device context. The toolkit
 * writes pixels straight into the bitmap, and blit copies them with one BitBlt to the target DC
 * that the window sets while painting. When the bitmap or the DC cannot be made, the constructor
 * leaves pixels_ and dc_ null, and fill, blit and the destructor check for that.
 */
#include "skinui/window_win32_rendering_buffer.h"

#include <windows.h>

#include <algorithm>

namespace skinui {

RenderingBufferWin32::RenderingBufferWin32(std::int32_t width, std::int32_t height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first, as the toolkit's buffers
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DC is made only after the bitmap. A failure of either frees the other and leaves the
    // buffer empty.
    HDC dc = bitmap != nullptr ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (dc == nullptr) {
        if (bitmap != nullptr) {
            ::DeleteObject(bitmap);
        }
        return;
    }
    // The DC's original bitmap is kept so the destructor can select it back before it deletes the
    // DC and the section.
    old_bitmap_ = ::SelectObject(dc, bitmap);
    dc_ = dc;
    bitmap_ = bitmap;
    pixels_ = static_cast<Pixel*>(bits);
    width_ = width;
    height_ = height;
}

RenderingBufferWin32::~RenderingBufferWin32()
{
    if (dc_ != nullptr) {
        ::SelectObject(static_cast<HDC>(dc_), static_cast<HGDIOBJ>(old_bitmap_));
        ::DeleteDC(static_cast<HDC>(dc_));
        ::DeleteObject(static_cast<HBITMAP>(bitmap_));
    }
}

void RenderingBufferWin32::fill(Pixel value)
{
    if (pixels_ != nullptr) {
        // The count is computed in size_t; for example, 128 x 128 gives 16384 words.
        std::fill_n(pixels_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), value);
    }
}

int RenderingBufferWin32::blit(Point dest, Size size)
{
    // A size larger than the buffer is rejected; the copy always starts at the buffer's top-left
    // corner.
    if (target_ == nullptr || dc_ == nullptr || size.width <= 0 || size.height <= 0 || size.width > width_ ||
        size.height > height_) {
        return -1;
    }
    return ::BitBlt(static_cast<HDC>(target_), dest.x, dest.y, size.width, size.height, static_cast<HDC>(dc_), 0, 0,
                    SRCCOPY)
               ? 0
               : -1;
}

}  // namespace skinui
