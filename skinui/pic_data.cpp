#include "skinui/pic_data.h"

#include "sys/resources.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace skinui {
namespace {

// The part of the picture that an integer-placement draw touches, in picture
// coordinates, and the buffer it lands in.
struct IntegerClip {
    Rect area;            // picture pixels to draw
    std::int32_t dx = 0;  // buffer x = picture x - dx
    std::int32_t dy = 0;
    Pixel* pixels = nullptr;
    std::int32_t stride = 0;
};

bool clip_integer(const Rect& region, const Rect& source, std::int32_t width, std::int32_t height,
                  RenderingBufferInterface& buffer, IntegerClip& out)
{
    Pixel* pixels = buffer.get_pixels();
    if (pixels == nullptr || buffer.width() <= 0 || buffer.height() <= 0) {
        return false;
    }
    // 64-bit: region.x0 + buffer width may leave the 32-bit range.
    const std::int64_t x0 = std::max<std::int64_t>({region.x0, source.x0, 0});
    const std::int64_t y0 = std::max<std::int64_t>({region.y0, source.y0, 0});
    const std::int64_t x1 = std::min<std::int64_t>(
        {region.x1, source.x1, width, static_cast<std::int64_t>(region.x0) + buffer.width()});
    const std::int64_t y1 = std::min<std::int64_t>(
        {region.y1, source.y1, height, static_cast<std::int64_t>(region.y0) + buffer.height()});
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    out.area = {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
                static_cast<std::int32_t>(y1)};
    out.dx = region.x0;
    out.dy = region.y0;
    out.pixels = pixels;
    out.stride = buffer.width();
    return true;
}

Pixel* buffer_row(const IntegerClip& c, std::int32_t picture_y)
{
    return c.pixels + static_cast<std::size_t>(picture_y - c.dy) * static_cast<std::size_t>(c.stride);
}

// One source pixel: its colour word and its alpha.
struct Sample {
    Pixel colour;
    int alpha;
};

// d with its blue, green and red each replaced by mix(d's, s's) cut to a byte; the
// fourth byte of d is kept.
template <class Mix>
Pixel blend_channels(Pixel d, Pixel s, Mix mix)
{
    Pixel out = d & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 0xFFu);
        const int sc = static_cast<int>((s >> shift) & 0xFFu);
        out |= static_cast<Pixel>(mix(dc, sc) & 0xFF) << shift;
    }
    return out;
}

// The pixel decoders, one per picture kind. row(y) is where picture row y starts;
// put(dst, row, x) lands pixel x of that row on the buffer row dst at integer placement.
// The alpha kinds also give a pixel's colour and alpha (at) to the bilinear draws.

// Kind 0, 8 bits: the palette entry of the index.
struct Opaque8Source {
    const std::uint8_t* pixels;
    const std::uint8_t* palette;
    std::int32_t width;

    const std::uint8_t* row(std::int32_t y) const
    {
        return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    void put(Pixel* dst, const std::uint8_t* row, std::int32_t x) const
    {
        dst[x] = load_le32(palette + 4 * static_cast<std::size_t>(row[x]));
    }
};

// Kind 0, 24 bits: the word as it is.
struct Opaque24Source {
    const std::uint8_t* pixels;
    std::int32_t width;

    const std::uint8_t* row(std::int32_t y) const
    {
        return pixels + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    void put(Pixel* dst, const std::uint8_t* row, std::int32_t x) const
    {
        dst[x] = load_le32(row + 4 * static_cast<std::size_t>(x));
    }
};

// Kind 1, 8 bits: the palette colour blended by d + ((s - d) * a) >> 8.
struct Alpha8Source {
    const std::uint8_t* pixels;
    const std::uint8_t* palette;
    std::int32_t width;

    Sample at(std::int64_t x, std::int64_t y) const
    {
        const std::uint8_t* p = pixels + 2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {load_le32(palette + 4 * static_cast<std::size_t>(p[0])), p[1]};
    }
    const std::uint8_t* row(std::int32_t y) const
    {
        return pixels + 2 * static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    void put(Pixel* dst, const std::uint8_t* row, std::int32_t x) const
    {
        const int a = row[2 * x + 1];
        if (a == 0) {
            return;
        }
        const Pixel s = load_le32(palette + 4 * static_cast<std::size_t>(row[2 * x]));
        if (a == 255) {
            dst[x] = s;
            return;
        }
        dst[x] = blend_channels(dst[x], s, [a](int dc, int sc) { return dc + (((sc - dc) * a) >> 8); });
    }
};

// Kind 1, 24 bits: the word blended by (s * a + d * (255 - a)) >> 8.
struct Alpha24Source {
    const std::uint8_t* pixels;
    std::int32_t width;

    Sample at(std::int64_t x, std::int64_t y) const
    {
        const Pixel w = load_le32(pixels + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)));
        return {w, static_cast<int>(w >> 24)};
    }
    const std::uint8_t* row(std::int32_t y) const
    {
        return pixels + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    void put(Pixel* dst, const std::uint8_t* row, std::int32_t x) const
    {
        const Pixel s = load_le32(row + 4 * static_cast<std::size_t>(x));
        const int a = static_cast<int>(s >> 24);
        if (a == 0) {
            return;
        }
        if (a == 255) {
            dst[x] = s;
            return;
        }
        dst[x] = blend_channels(dst[x], s, [a](int dc, int sc) { return (sc * a + dc * (255 - a)) >> 8; });
    }
};

// Integer placement, the same for every kind: clip, then each row's pixels through the
// decoder.
template <class Source>
int draw_integer(const Source& src, std::int32_t width, std::int32_t height, const Rect& region,
                 RenderingBufferInterface& buffer, const Rect& source)
{
    IntegerClip c;
    if (!clip_integer(region, source, width, height, buffer, c)) {
        return 0;
    }
    for (std::int32_t y = c.area.y0; y < c.area.y1; ++y) {
        const std::uint8_t* row = src.row(y);
        Pixel* dst = buffer_row(c, y) - c.dx;
        for (std::int32_t x = c.area.x0; x < c.area.x1; ++x) {
            src.put(dst, row, x);
        }
    }
    return 0;
}

// d <- d + ((sum of (s_i - d) * k_i) >> 16) for blue, green and red; the fourth byte of
// d is kept. With the weights summing to at most 256 and alphas to 255 the result stays
// within 0..255.
Pixel blend_weighted(Pixel d, const Sample* s, const int* weight, int count)
{
    Pixel out = d & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 0xFFu);
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            const int sc = static_cast<int>((s[i].colour >> shift) & 0xFFu);
            sum += (sc - dc) * weight[i] * s[i].alpha;
        }
        out |= static_cast<Pixel>((dc + (sum >> 16)) & 0xFF) << shift;
    }
    return out;
}

// Blends into d the neighbours (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1) of a
// bilinear sample that lie in the valid area (left/right and top/bottom say which
// columns and rows do), with the weights w00, w10, w01, w11; zero weights are skipped.
template <class Source>
Pixel blend_neighbours(Pixel d, const Source& src, std::int64_t i, std::int64_t j, bool left, bool right, bool top,
                       bool bottom, int w00, int w10, int w01, int w11)
{
    Sample s[4];
    int k[4];
    int n = 0;
    if (left && top && w00 != 0) { s[n] = src.at(i, j); k[n++] = w00; }
    if (right && top && w10 != 0) { s[n] = src.at(i + 1, j); k[n++] = w10; }
    if (left && bottom && w01 != 0) { s[n] = src.at(i, j + 1); k[n++] = w01; }
    if (right && bottom && w11 != 0) { s[n] = src.at(i + 1, j + 1); k[n++] = w11; }
    return n != 0 ? blend_weighted(d, s, k, n) : d;
}

// The valid source area: the source rectangle inside the picture.
Rect source_area(const Rect& source, std::int32_t width, std::int32_t height)
{
    return source.intersect({0, 0, width, height});
}

int clamp_weight(std::int32_t w) { return std::clamp<std::int32_t>(w, 0, 256); }

// Bilinear sub-pixel draw with an opacity (the alpha classes).
template <class Source>
int draw_subpixel_alpha(const Source& src, std::int32_t width, std::int32_t height, float x, float y, Size size,
                        RenderingBufferInterface& buffer, const Rect& source, float opacity)
{
    Pixel* pixels = buffer.get_pixels();
    const Rect valid = source_area(source, width, height);
    if (pixels == nullptr || valid.empty() || !std::isfinite(x) || !std::isfinite(y) || std::isnan(opacity)) {
        return 0;
    }
    const std::int32_t ix = floor_to_int(x);
    const std::int32_t iy = floor_to_int(y);
    const double fx = std::clamp(static_cast<double>(x) - ix, 0.0, 1.0);
    const double fy = std::clamp(static_cast<double>(y) - iy, 0.0, 1.0);

    // Opacities beyond 0..1 would push components past a byte.
    const int W = clamp_weight(floor_to_int(static_cast<double>(opacity) * 256.0));
    const int w11 = floor_to_int(W * fx * fy);
    const int w10 = floor_to_int(W * fx) - w11;
    const int w01 = floor_to_int(W * fy) - w11;
    const int w00 = W - w10 - w01 - w11;

    // Destination pixels whose picture point (px + x, py + y) lies in the covered box: from
    // the valid area's first column and row (not the half-covered ones before them) to
    // its far edges, where the last columns fade out.
    const std::int64_t px0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(valid.x0) - ix);
    const std::int64_t px1 = std::min<std::int64_t>({size.width, buffer.width(), static_cast<std::int64_t>(valid.x1) - ix});
    const std::int64_t py0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(valid.y0) - iy);
    const std::int64_t py1 = std::min<std::int64_t>({size.height, buffer.height(), static_cast<std::int64_t>(valid.y1) - iy});

    for (std::int64_t py = py0; py < py1; ++py) {
        const std::int64_t j = py + iy;
        const bool top = j >= valid.y0 && j < valid.y1;
        const bool bottom = j + 1 >= valid.y0 && j + 1 < valid.y1;
        Pixel* row = pixels + static_cast<std::size_t>(py) * static_cast<std::size_t>(buffer.width());
        for (std::int64_t px = px0; px < px1; ++px) {
            const std::int64_t i = px + ix;
            const bool left = i >= valid.x0 && i < valid.x1;
            const bool right = i + 1 >= valid.x0 && i + 1 < valid.x1;
            row[px] = blend_neighbours(row[px], src, i, j, left, right, top, bottom, w00, w10, w01, w11);
        }
    }
    return 0;
}

// Rotated draw with an opacity (the alpha classes).
template <class Source>
int draw_rotated_alpha(const Source& src, std::int32_t width, std::int32_t height, float x, float y, double angle,
                       RenderingBufferInterface& buffer, const Rect& source, float opacity)
{
    Pixel* pixels = buffer.get_pixels();
    const Rect valid = source_area(source, width, height);
    if (pixels == nullptr || valid.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) ||
        std::isnan(opacity)) {
        return 0;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double xd = x;
    const double yd = y;

    // The source rectangle's corners mapped back to the buffer bound the work.
    std::int32_t min_p = 0x3FFFFFFF, max_p = -0x40000000, min_q = 0x3FFFFFFF, max_q = -0x40000000;
    const std::int32_t us[2] = {valid.x0, valid.x1};
    const std::int32_t vs[2] = {valid.y0, valid.y1};
    for (std::int32_t u : us) {
        for (std::int32_t v : vs) {
            const std::int32_t p = floor_to_int((u - xd) * c + (v - yd) * s);
            const std::int32_t q = floor_to_int((v - yd) * c - (u - xd) * s);
            min_p = std::min(min_p, p);
            max_p = std::max(max_p, p);
            min_q = std::min(min_q, q);
            max_q = std::max(max_q, q);
        }
    }
    const std::int64_t bx0 = std::max<std::int64_t>(static_cast<std::int64_t>(min_p) - 1, 0);
    const std::int64_t bx1 = std::min<std::int64_t>(static_cast<std::int64_t>(max_p) + 2, buffer.width());
    const std::int64_t by0 = std::max<std::int64_t>(static_cast<std::int64_t>(min_q) - 1, 0);
    const std::int64_t by1 = std::min<std::int64_t>(static_cast<std::int64_t>(max_q) + 2, buffer.height());
    if (bx1 <= bx0 || by1 <= by0) {
        return 0;
    }

    const int W = clamp_weight(nearest_to_int(static_cast<double>(opacity) * 256.0));
    for (std::int64_t py = by0; py < by1; ++py) {
        double sx = static_cast<double>(bx0) * c - static_cast<double>(py) * s + xd;
        double sy = static_cast<double>(bx0) * s + static_cast<double>(py) * c + yd;
        Pixel* row = pixels + static_cast<std::size_t>(py) * static_cast<std::size_t>(buffer.width());
        for (std::int64_t px = bx0; px < bx1; ++px, sx += c, sy += s) {
            const std::int64_t ix = floor_to_int(sx);
            const std::int64_t iy = floor_to_int(sy);
            const bool left = ix >= valid.x0 && ix < valid.x1;
            const bool right = ix + 1 >= valid.x0 && ix < valid.x1 - 1;
            const bool top = iy >= valid.y0 && iy < valid.y1;
            const bool bottom = iy + 1 >= valid.y0 && iy < valid.y1 - 1;
            if (!((left || right) && (top || bottom))) {
                continue;
            }
            const int fx = std::clamp(floor_to_int((sx - static_cast<double>(ix)) * 256.0), 0, 255);
            const int fy = std::clamp(floor_to_int((sy - static_cast<double>(iy)) * 256.0), 0, 255);
            const int F = fy * W;
            const int w11 = (F * fx) >> 16;
            const int w10 = ((fx * W) >> 8) - w11;
            const int w01 = (F >> 8) - w11;
            const int w00 = W - w10 - w01 - w11;
            row[px] = blend_neighbours(row[px], src, ix, iy, left, right, top, bottom, w00, w10, w01, w11);
        }
    }
    return 0;
}

// Whether v is a whole number: within 1e-9 of its rounded value, relative to that value.
bool is_whole(double v, std::int32_t& rounded)
{
    rounded = nearest_to_int(v);
    return std::fabs(v - rounded) <= 1e-9 * std::fabs(static_cast<double>(rounded));
}

// The region (x, y, x + width, y + height), its far edges held inside the 32-bit range.
Rect region_at(std::int32_t x, std::int32_t y, Size size)
{
    auto edge = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return {x, y, edge(static_cast<std::int64_t>(x) + size.width), edge(static_cast<std::int64_t>(y) + size.height)};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Base: opaque behaviour.

int PicDataInterface::draw_rotated(float, float, Size, double, RenderingBufferInterface&, const Rect&) { return 0; }

int PicDataInterface::draw_rotated_faded(float, float, Size, double, RenderingBufferInterface&, const Rect&, float)
{
    return 0;
}

int PicDataInterface::draw_subpixel(float x, float y, Size size, RenderingBufferInterface& buffer, const Rect& source)
{
    const std::int32_t ix = floor_to_int(x);
    const std::int32_t iy = floor_to_int(y);
    return draw(region_at(ix, iy, size), buffer, source);
}

int PicDataInterface::draw_subpixel_faded(float x, float y, Size size, RenderingBufferInterface& buffer,
                                          const Rect& source, float /*opacity*/)
{
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    if (is_whole(x, rx) && is_whole(y, ry)) {
        return draw(region_at(rx, ry, size), buffer, source);
    }
    return draw_subpixel(x, y, size, buffer, source);
}

// ---------------------------------------------------------------------------------------

PicData8::PicData8(const ApicImage& image)
    : PicDataInterface(image.width, image.height), pixels_(image.pixels), palette_(image.palette)
{
}

int PicData8::draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source)
{
    return draw_integer(Opaque8Source{pixels_, palette_, width_}, width_, height_, region, buffer, source);
}

PicData24::PicData24(const ApicImage& image) : PicDataInterface(image.width, image.height), pixels_(image.pixels) {}

int PicData24::draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source)
{
    return draw_integer(Opaque24Source{pixels_, width_}, width_, height_, region, buffer, source);
}

// ---------------------------------------------------------------------------------------

namespace {

// The decoder of each alpha kind.
Alpha8Source alpha_source(std::integral_constant<int, 8>, const std::uint8_t* pixels, const std::uint8_t* palette,
                          std::int32_t width)
{
    return {pixels, palette, width};
}

Alpha24Source alpha_source(std::integral_constant<int, 24>, const std::uint8_t* pixels, const std::uint8_t*,
                           std::int32_t width)
{
    return {pixels, width};
}

}  // namespace

template <int Bits>
AlphaPicData<Bits>::AlphaPicData(const ApicImage& image)
    : PicDataInterface(image.width, image.height), pixels_(image.pixels), palette_(Bits == 8 ? image.palette : nullptr)
{
}

template <int Bits>
int AlphaPicData<Bits>::draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source)
{
    return draw_integer(alpha_source(std::integral_constant<int, Bits>{}, pixels_, palette_, width_), width_, height_,
                        region, buffer, source);
}

template <int Bits>
int AlphaPicData<Bits>::draw_rotated(float x, float y, Size size, double angle, RenderingBufferInterface& buffer,
                                     const Rect& source)
{
    return draw_rotated_faded(x, y, size, angle, buffer, source, 1.0f);
}

template <int Bits>
int AlphaPicData<Bits>::draw_rotated_faded(float x, float y, Size /*size*/, double angle,
                                           RenderingBufferInterface& buffer, const Rect& source, float opacity)
{
    return draw_rotated_alpha(alpha_source(std::integral_constant<int, Bits>{}, pixels_, palette_, width_), width_,
                              height_, x, y, angle, buffer, source, opacity);
}

template <int Bits>
int AlphaPicData<Bits>::draw_subpixel(float x, float y, Size size, RenderingBufferInterface& buffer,
                                      const Rect& source)
{
    return draw_subpixel_faded(x, y, size, buffer, source, 1.0f);
}

template <int Bits>
int AlphaPicData<Bits>::draw_subpixel_faded(float x, float y, Size size, RenderingBufferInterface& buffer,
                                            const Rect& source, float opacity)
{
    return draw_subpixel_alpha(alpha_source(std::integral_constant<int, Bits>{}, pixels_, palette_, width_), width_,
                               height_, x, y, size, buffer, source, opacity);
}

template class AlphaPicData<8>;
template class AlphaPicData<24>;

// ---------------------------------------------------------------------------------------

PicDataInterface* PicDataFactory::create(const char* name)
{
    const sys::ResourceData res = sys::get_resource("APIC", name);
    if (!res) {
        return nullptr;
    }
    return create_from_bytes(res.data, res.size);
}

bool PicDataFactory::exists(const char* name) { return static_cast<bool>(sys::get_resource("APIC", name)); }

PicDataInterface* PicDataFactory::create_from_bytes(const std::uint8_t* data, std::size_t size)
{
    ApicImage image;
    if (parse_apic(data, size, ApicUse::picture, image) != 0) {
        return nullptr;
    }
    if (image.kind == apic_opaque) {
        if (image.bits_per_pixel == 8) {
            return new PicData8(image);
        }
        return new PicData24(image);
    }
    if (image.bits_per_pixel == 8) {
        return new AlphaPicData8(image);
    }
    return new AlphaPicData24(image);
}

PicDataFactory& pic_data_factory()
{
    static PicDataFactory factory;
    return factory;
}

}  // namespace skinui
