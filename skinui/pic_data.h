#pragma once
// Skin pictures: read-only views of APIC resources that draw themselves into a rendering
// buffer, opaque or alpha-blended, at integer, sub-pixel or rotated placement. A picture
// points into the resource bytes (which live as long as the module) and never copies them.
// All drawing runs on the editor's window thread.

#include "skinui/apic_image.h"
#include "skinui/geometry.h"
#include "skinui/rendering_buffer.h"

#include <cstddef>
#include <cstdint>

namespace skinui {

class PicDataInterface {
public:
    virtual ~PicDataInterface() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // The whole picture, (0, 0, width, height).
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Integer placement. `region` is in picture coordinates and its top-left corner is the
    // buffer's pixel (0, 0): picture pixel (x, y) lands on buffer pixel (x - region.x0,
    // y - region.y0). Only pixels inside region, source, the picture and the buffer are
    // drawn. Answers 0.
    virtual int draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source) = 0;

    // Rotated placement: buffer pixel (px, py) shows picture point (px*c - py*s + x,
    // px*s + py*c + y) with c, s the cosine and sine of `angle` (radians); `size` is not
    // used. Opaque pictures draw nothing. Answers 0.
    virtual int draw_rotated(float x, float y, Size size, double angle, RenderingBufferInterface& buffer,
                             const Rect& source);
    virtual int draw_rotated_faded(float x, float y, Size size, double angle, RenderingBufferInterface& buffer,
                                   const Rect& source, float opacity);

    // Sub-pixel placement: buffer pixel (px, py), 0 <= px < size.width, 0 <= py <
    // size.height, shows picture point (px + x, py + y). Opaque pictures snap to the floor
    // of (x, y) and ignore the opacity. Answers 0.
    virtual int draw_subpixel(float x, float y, Size size, RenderingBufferInterface& buffer, const Rect& source);
    virtual int draw_subpixel_faded(float x, float y, Size size, RenderingBufferInterface& buffer, const Rect& source,
                                    float opacity);

protected:
    PicDataInterface(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

    std::int32_t width_;
    std::int32_t height_;
};

// Kind 0, 8 bits: palette indices.
class PicData8 : public PicDataInterface {
public:
    // `image` must come from parse_apic; its bytes must outlive the picture.
    explicit PicData8(const ApicImage& image);
    int draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source) override;

private:
    const std::uint8_t* pixels_;
    const std::uint8_t* palette_;
};

// Kind 0, 24 bits: one 32-bit word per pixel, copied as it is.
class PicData24 : public PicDataInterface {
public:
    explicit PicData24(const ApicImage& image);
    int draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source) override;

private:
    const std::uint8_t* pixels_;
};

// Kind 1: pixels with alpha, blended when drawn, also rotated and at fractional
// positions. Bits 8: (palette index, alpha) pairs; bits 24: blue, green, red, alpha words.
template <int Bits>
class AlphaPicData : public PicDataInterface {
public:
    explicit AlphaPicData(const ApicImage& image);
    int draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source) override;
    int draw_rotated(float x, float y, Size size, double angle, RenderingBufferInterface& buffer,
                     const Rect& source) override;
    int draw_rotated_faded(float x, float y, Size size, double angle, RenderingBufferInterface& buffer,
                           const Rect& source, float opacity) override;
    int draw_subpixel(float x, float y, Size size, RenderingBufferInterface& buffer, const Rect& source) override;
    int draw_subpixel_faded(float x, float y, Size size, RenderingBufferInterface& buffer, const Rect& source,
                            float opacity) override;

private:
    const std::uint8_t* pixels_;
    const std::uint8_t* palette_;  // null for 24 bits
};

using AlphaPicData8 = AlphaPicData<8>;
using AlphaPicData24 = AlphaPicData<24>;

// Creates pictures from APIC resources. One global instance (pic_data_factory()).
class PicDataFactory {
public:
    virtual ~PicDataFactory() = default;

    // The picture in resource `name` of type "APIC" (name compared without regard to
    // case), or null when it is missing or invalid. The caller owns the result.
    virtual PicDataInterface* create(const char* name);
    // Whether resource `name` exists, found without reading it: create may still refuse
    // it when its bytes are invalid.
    virtual bool exists(const char* name);

    // The same from bytes the caller keeps alive as long as the picture.
    static PicDataInterface* create_from_bytes(const std::uint8_t* data, std::size_t size);
};

PicDataFactory& pic_data_factory();

}  // namespace skinui
