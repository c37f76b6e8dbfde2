#pragma once
// Toolkit geometry and pixels: points, sizes and rectangles of 32-bit signed integers
// (rectangles include x0/y0 and exclude x1/y1), 32-bit pixels 0x00RRGGBB, and the two
// float-to-integer rules every drawing step uses.

#include <algorithm>
#include <cstdint>

namespace skinui {

// One pixel of a rendering buffer or palette: blue, green, red, and a fourth byte that is
// never displayed, i.e. the little-endian value 0x00RRGGBB.
using Pixel = std::uint32_t;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// A width and height in pixels.
struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;  // exclusive
    std::int32_t y1 = 0;  // exclusive

    std::int32_t width() const { return x1 - x0; }
    std::int32_t height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(Point p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }

    // The common part of two rectangles (empty when they do not meet).
    Rect intersect(const Rect& o) const
    {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }

    // The rectangle moved by (dx, dy).
    Rect offset(std::int32_t dx, std::int32_t dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Pixel components (0..255) and their assembly.
inline int pixel_red(Pixel p) { return static_cast<int>((p >> 16) & 0xFFu); }
inline int pixel_green(Pixel p) { return static_cast<int>((p >> 8) & 0xFFu); }
inline int pixel_blue(Pixel p) { return static_cast<int>(p & 0xFFu); }
inline constexpr Pixel make_pixel(int red, int green, int blue)
{
    return (static_cast<Pixel>(red & 0xFF) << 16) | (static_cast<Pixel>(green & 0xFF) << 8) |
           static_cast<Pixel>(blue & 0xFF);
}

namespace detail {

// (round-to-nearest-even of 2v + bias) >> 1 for any v: NaN answers 0, values beyond the
// 32-bit range are clamped.
std::int32_t halved_round_checked(double v, double bias);

// The same, inline for the per-pixel paths: within +-2^30 adding and removing 1.5 * 2^52
// rounds to the nearest integer, ties to even, in the default rounding mode.
inline std::int32_t halved_round(double v, double bias)
{
    const double t = 2.0 * v + bias;
    if (!(t > -2147483648.0 && t < 2147483648.0)) {
        return halved_round_checked(v, bias);
    }
    constexpr double k_magic = 6755399441055744.0;
    const double r = (t + k_magic) - k_magic;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(r) >> 1);
}

}  // namespace detail

// The floor rule: (round-to-nearest-even of 2v - 0.5) >> 1, arithmetic shift. Equals
// floor(v) for every value the toolkit meets. NaN answers 0; values beyond the 32-bit
// range are clamped to it.
inline std::int32_t floor_to_int(double v) { return detail::halved_round(v, -0.5); }

// The nearest rule: (round-to-nearest-even of 2v + 0.5) >> 1, so halves go up
// (2.5 -> 3, -2.5 -> -2). NaN answers 0; out-of-range values are clamped.
inline std::int32_t nearest_to_int(double v) { return detail::halved_round(v, 0.5); }

}  // namespace skinui
