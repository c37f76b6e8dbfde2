#include "skinui/pic_data.h"

#include "tests/skinui/apic_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using skinui::DefaultRenderingBuffer;
using skinui::PicDataFactory;
using skinui::PicDataInterface;
using skinui::Pixel;
using skinui::Rect;
using skinui::Size;
using skinui_test::alpha8;
using skinui_test::direct24;

struct Picture {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<PicDataInterface> pic;

    explicit Picture(const skinui_test::ApicBuilder& b)
        : bytes(b.bytes()), pic(PicDataFactory::create_from_bytes(bytes.data(), bytes.size()))
    {
    }
};

constexpr Rect everything{-1000, -1000, 1000, 1000};

// One source pixel over one buffer pixel through the integer path of each alpha class.
TEST(PictureBlend, IntegerAlphaFormulas)
{
    struct Case {
        bool direct;   // AlphaPicData24 (else AlphaPicData8)
        int alpha;
        Pixel dst;
        Pixel expected;
    };
    // Source colour 0x00C08040 (palette entry, or the word with the alpha on top).
    const Case cases[] = {
        {false, 0, 0xAB123456u, 0xAB123456u},    // transparent: untouched
        {false, 255, 0xAB123456u, 0x00C08040u},  // opaque: whole palette entry, 4th byte too
        {false, 128, 0x7F102030u, 0x7F685038u},  // d + ((s - d) * a >> 8), 4th byte kept
        {true, 0, 0xAB123456u, 0xAB123456u},
        {true, 255, 0x7F102030u, 0xFFC08040u},   // whole word, alpha byte included
        {true, 128, 0x7F102030u, 0x7F674F37u},   // (s * a + d * (255 - a)) >> 8
    };
    for (const Case& c : cases) {
        Picture p(c.direct ? direct24(1, 1, 1, {(static_cast<Pixel>(c.alpha) << 24) | 0xC08040u})
                           : alpha8(1, 1, {0x00C08040u}, {0, static_cast<std::uint8_t>(c.alpha)}));
        ASSERT_TRUE(p.pic);
        DefaultRenderingBuffer buf(1, 1, c.dst);
        p.pic->draw({0, 0, 1, 1}, buf, p.pic->bounds());
        EXPECT_EQ(buf.at(0, 0), c.expected) << "direct " << c.direct << " alpha " << c.alpha;
    }
}

TEST(PictureBlend, NegativeDifferenceRoundsTowardMinusInfinity)
{
    Picture p(alpha8(1, 1, {0x00000000u}, {0, 128}));
    DefaultRenderingBuffer buf(1, 1, 0x00010101u);
    p.pic->draw({0, 0, 1, 1}, buf, p.pic->bounds());
    EXPECT_EQ(buf.at(0, 0), 0u);  // 1 + ((-1 * 128) >> 8) = 0; truncation would keep 1
}

TEST(PictureBlend, OpaqueClassesCopyWholeWords)
{
    Picture p8([] {
        skinui_test::ApicBuilder b;
        b.kind = 0;
        b.bits = 8;
        b.width = 2;
        b.height = 1;
        b.palette = {0x00112233u, 0x00445566u};
        b.pixels = {1, 0};
        return b;
    }());
    Picture p24(direct24(0, 2, 1, {0x12345678u, 0x9ABCDEF0u}));
    ASSERT_TRUE(p8.pic && p24.pic);
    DefaultRenderingBuffer buf(2, 1, 0xFF000000u);
    p8.pic->draw({0, 0, 2, 1}, buf, p8.pic->bounds());
    EXPECT_EQ(buf.at(0, 0), 0x00445566u);
    EXPECT_EQ(buf.at(1, 0), 0x00112233u);
    p24.pic->draw({0, 0, 2, 1}, buf, p24.pic->bounds());
    EXPECT_EQ(buf.at(0, 0), 0x12345678u);
    EXPECT_EQ(buf.at(1, 0), 0x9ABCDEF0u);
}

// Region, source and buffer all cut what is drawn; picture (x, y) lands on
// (x - region.x0, y - region.y0).
TEST(PictureDraw, IntegerPlacementAndClipping)
{
    // 3 x 2 opaque picture, words 1..6.
    Picture p(direct24(0, 3, 2, {1, 2, 3, 4, 5, 6}));
    struct Case {
        Rect region;
        Rect source;
        std::vector<Pixel> expected;  // 4 x 3 buffer, row by row
    };
    const Case cases[] = {
        {{-1, -1, 3, 2}, everything, {0, 0, 0, 0, /**/ 0, 1, 2, 3, /**/ 0, 4, 5, 6}},
        {{-1, -1, 3, 2}, {1, 0, 3, 1}, {0, 0, 0, 0, /**/ 0, 0, 2, 3, /**/ 0, 0, 0, 0}},
        {{1, 1, 5, 4}, everything, {5, 6, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
        {{-1, -1, 1, 1}, everything, {0, 0, 0, 0, /**/ 0, 1, 0, 0, /**/ 0, 0, 0, 0}},  // region cuts
        {{-3, -2, 3, 2}, everything, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 1}},  // buffer cuts
        {{5, 0, 9, 3}, everything, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},    // empty
        {{-2147483647, -2147483647, 2147483647, 2147483647}, everything,
         {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DefaultRenderingBuffer buf(4, 3, 0);
        p.pic->draw(c.region, buf, c.source);
        std::vector<Pixel> got(buf.get_pixels(), buf.get_pixels() + 12);
        EXPECT_EQ(got, c.expected) << "region " << c.region.x0 << "," << c.region.y0;
    }
}

// The centre pixel of a 3 x 3 picture (the only one not transparent), placed at (0.75,
// 0.5): the four bilinear weights land on the four buffer pixels around it.
TEST(PictureBlend, SubpixelWeights)
{
    struct Case {
        float opacity;
        int w00, w10, w01, w11;
    };
    // W = floor(opacity * 256); fx = 0.75, fy = 0.5.
    const Case cases[] = {{1.0f, 32, 96, 32, 96}, {0.5f, 16, 48, 16, 48}};
    std::vector<std::uint8_t> pairs(18, 0);
    pairs[2 * 4 + 1] = 255;  // pixel (1, 1)
    Picture p(alpha8(3, 3, {0x00FFFFFFu}, pairs));
    for (const Case& c : cases) {
        DefaultRenderingBuffer buf(4, 4, 0);
        p.pic->draw_subpixel_faded(0.75f, 0.5f, {4, 4}, buf, p.pic->bounds(), c.opacity);
        auto level = [](int w) { return (255 * w * 255) >> 16; };
        // Buffer (0, 0) takes the picture pixel as its bottom-right neighbour, and so on.
        EXPECT_EQ(buf.at(0, 0) & 0xFF, static_cast<Pixel>(level(c.w11)));
        EXPECT_EQ(buf.at(1, 0) & 0xFF, static_cast<Pixel>(level(c.w01)));
        EXPECT_EQ(buf.at(0, 1) & 0xFF, static_cast<Pixel>(level(c.w10)));
        EXPECT_EQ(buf.at(1, 1) & 0xFF, static_cast<Pixel>(level(c.w00)));
        EXPECT_EQ(buf.at(2, 2), 0u);
        EXPECT_EQ(buf.at(3, 3), 0u);
    }
    // A pixel covered by all four weights at full opacity reaches 254, not 255.
    Picture block(alpha8(3, 3, {0x00FFFFFFu}, std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0,
                                                                       255, 0, 255, 0, 255, 0, 255}));
    DefaultRenderingBuffer buf(3, 3, 0);
    block.pic->draw_subpixel(0.5f, 0.5f, {3, 3}, buf, block.pic->bounds());
    EXPECT_EQ(buf.at(0, 0), 0x00FEFEFEu);
    // Opacities above 1 are held at 1 instead of carrying into the next byte.
    buf.fill(0);
    block.pic->draw_subpixel_faded(0.5f, 0.5f, {3, 3}, buf, block.pic->bounds(), 7.0f);
    EXPECT_EQ(buf.at(0, 0), 0x00FEFEFEu);
}

// Only the covered box is drawn, and neighbours outside the source rectangle count as
// transparent.
TEST(PictureBlend, SubpixelSourceLimitsNeighbours)
{
    Picture p(alpha8(3, 1, {0x000000FFu}, {0, 255, 0, 255, 0, 255}));
    DefaultRenderingBuffer buf(4, 1, 0);
    p.pic->draw_subpixel(-0.5f, 0.0f, {4, 1}, buf, {1, 0, 2, 1});  // only pixel 1 may be taken
    // fx = 0.5: w00 = w10 = 128. Buffer 1 shows point 0.5, before the source's start;
    // buffer 2 shows 1.5, between pixel 1 and pixel 2 (outside the source).
    EXPECT_EQ(buf.at(0, 0), 0u);
    EXPECT_EQ(buf.at(1, 0), 0u);
    EXPECT_EQ(buf.at(2, 0), static_cast<Pixel>((255 * 128 * 255) >> 16));
    EXPECT_EQ(buf.at(3, 0), 0u);
}

// A sub-pixel placed picture fades out along its far edges only: no half-covered column
// or row is painted before its first one (the fringe sub-pixel pointers used to carry).
TEST(PictureBlend, SubpixelDrawStaysInsideTheCoveredBox)
{
    Picture p(alpha8(2, 2, {0x00FFFFFFu}, {0, 255, 0, 255, 0, 255, 0, 255}));
    for (float opacity : {1.0f, 0.25f}) {
        DefaultRenderingBuffer buf(5, 5, 0);
        // Buffer (px, py) shows picture point (px - 1.5, py - 1.5): the covered box is
        // buffer columns and rows 2 and 3.
        p.pic->draw_subpixel_faded(-1.5f, -1.5f, {5, 5}, buf, p.pic->bounds(), opacity);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool covered = x >= 2 && x <= 3 && y >= 2 && y <= 3;
                EXPECT_EQ(buf.at(x, y) != 0, covered) << x << "," << y << " opacity " << opacity;
            }
        }
        // (2, 2) sits among four picture pixels; (3, 3) has only its top-left one.
        const int W = static_cast<int>(opacity * 256);
        EXPECT_EQ(buf.at(2, 2) & 0xFF, static_cast<Pixel>((255 * W * 255) >> 16));
        EXPECT_EQ(buf.at(3, 3) & 0xFF, static_cast<Pixel>((255 * (W / 4) * 255) >> 16));
    }
}

TEST(PictureDraw, OpaqueSubpixelSnapsToFloor)
{
    Picture p(direct24(0, 2, 2, {1, 2, 3, 4}));
    DefaultRenderingBuffer want(8, 8, 0);
    p.pic->draw({-3, -5, 5, 3}, want, p.pic->bounds());
    struct Case {
        float x, y;
        bool same;
    };
    const Case cases[] = {{-3.0f, -5.0f, true}, {-2.5f, -5.0f, true}, {-3.5f, -5.0f, false}, {-2.0f, -5.0f, false}};
    for (const Case& c : cases) {
        DefaultRenderingBuffer a(8, 8, 0);
        DefaultRenderingBuffer b(8, 8, 0);
        p.pic->draw_subpixel_faded(c.x, c.y, {8, 8}, a, p.pic->bounds(), 0.25f);
        p.pic->draw_subpixel(c.x, c.y, {8, 8}, b, p.pic->bounds());
        const std::vector<Pixel> va(a.get_pixels(), a.get_pixels() + 64);
        const std::vector<Pixel> vb(b.get_pixels(), b.get_pixels() + 64);
        const std::vector<Pixel> vw(want.get_pixels(), want.get_pixels() + 64);
        EXPECT_EQ(va, vb) << c.x;
        EXPECT_EQ(va == vw, c.same) << c.x;
    }
    // Opaque pictures do not rotate.
    DefaultRenderingBuffer r(8, 8, 7);
    EXPECT_EQ(p.pic->draw_rotated(0, 0, {2, 2}, 0.0, r, p.pic->bounds()), 0);
    EXPECT_EQ(r.at(0, 0), 7u);
}

// Rotating an 8-bit alpha picture by 0 at an integer place gives the integer result for
// every alpha below 255 (the weights collapse to W * a); a fully opaque pixel lands one
// step short of its colour (255 * 256 / 65536 < 1).
TEST(PictureBlend, RotationByZeroMatchesIntegerPath)
{
    const std::vector<std::uint8_t> pairs = {0, 0, 1, 1, 2, 128, 3, 254, 1, 255, 2, 77, 0, 200, 3, 128, 1, 30};
    Picture p(alpha8(3, 3, {0x00FF8000u, 0x0010E0F0u, 0x00000000u, 0x00FFFFFFu}, pairs));
    DefaultRenderingBuffer integer(7, 7, 0x00406080u);
    DefaultRenderingBuffer rotated(7, 7, 0x00406080u);
    p.pic->draw({-2, -3, 5, 4}, integer, p.pic->bounds());
    p.pic->draw_rotated(-2.0f, -3.0f, {3, 3}, 0.0, rotated, p.pic->bounds());
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
            const int alpha = inside ? pairs[2 * ((y - 3) * 3 + (x - 2)) + 1] : 0;
            if (alpha < 255) {
                EXPECT_EQ(rotated.at(x, y), integer.at(x, y)) << x << "," << y;
            } else {
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int diff = static_cast<int>((integer.at(x, y) >> shift) & 0xFF) -
                                     static_cast<int>((rotated.at(x, y) >> shift) & 0xFF);
                    EXPECT_LE(std::abs(diff), 1) << x << "," << y;
                }
            }
        }
    }
}

TEST(PictureBlend, RotationByQuarterTurnMovesPixels)
{
    // Picture pixels (0, 0) red and (1, 0) blue; at a quarter turn buffer (px, py) shows
    // picture point (x - py, y + px).
    Picture p(direct24(1, 2, 1, {0xFFFF0000u, 0xFF0000FFu}));
    DefaultRenderingBuffer buf(6, 6, 0);
    p.pic->draw_rotated(3.0f, -2.0f, {2, 1}, std::acos(-1.0) / 2, buf, p.pic->bounds());
    EXPECT_EQ(buf.at(2, 3), 0x00FE0000u);
    EXPECT_EQ(buf.at(2, 2), 0x000000FEu);
    int lit = 0;
    for (int i = 0; i < 36; ++i) {
        lit += buf.get_pixels()[i] != 0;
    }
    EXPECT_EQ(lit, 2);
    // Half opacity: W = 128.
    buf.fill(0);
    p.pic->draw_rotated_faded(3.0f, -2.0f, {2, 1}, std::acos(-1.0) / 2, buf, p.pic->bounds(), 0.5f);
    EXPECT_EQ(buf.at(2, 3), static_cast<Pixel>(((255 * 128 * 255) >> 16) << 16));
}

TEST(PictureDraw, HostileArgumentsDrawNothing)
{
    Picture p(alpha8(2, 2, {0x00FFFFFFu}, {0, 255, 0, 255, 0, 255, 0, 255}));
    DefaultRenderingBuffer buf(4, 4, 0);
    const float nan = std::nanf("");
    p.pic->draw_subpixel(nan, 0, {4, 4}, buf, p.pic->bounds());
    p.pic->draw_subpixel(3e38f, -3e38f, {4, 4}, buf, p.pic->bounds());
    p.pic->draw_rotated(0, 0, {4, 4}, std::nan(""), buf, p.pic->bounds());
    p.pic->draw_rotated(1e30f, 0, {4, 4}, 1.0, buf, p.pic->bounds());
    p.pic->draw_subpixel_faded(0, 0, {4, 4}, buf, p.pic->bounds(), nan);
    DefaultRenderingBuffer empty;
    p.pic->draw({0, 0, 2, 2}, empty, p.pic->bounds());
    p.pic->draw_rotated(0, 0, {2, 2}, 0.3, empty, p.pic->bounds());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(buf.get_pixels()[i], 0u);
    }
}

}  // namespace
