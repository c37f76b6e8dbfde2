/*
 * Tests fonts read from APIC strips, where the bottom row marks the glyphs and the rows above hold
 * their coverage. Font parses bytes built by ApicBuilder, and unicolor lays out a kind-2 strip.
 * The FontText fixture draws text into a one-row buffer and reads it back as letters, so glyph
 * tables, blending formulas, alignment and clipping can be checked against exact numbers.
 */
#include "skinui/font.h"

#include "tests/skinui/apic_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace skinui;
using skinui_test::ApicBuilder;

// bytes is declared before font, so it is filled before create_from_bytes reads its data, and it
// lives exactly as long as the font.
struct Font {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<FontInterface> font;

    explicit Font(const ApicBuilder& b)
        : bytes(b.bytes()), font(FontFactory::create_from_bytes(bytes.data(), bytes.size()))
    {
    }
};

// A unicolour strip `height` rows high whose glyph rows repeat `row` and whose marker row
// is `marker`.
ApicBuilder unicolor(const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& marker, int height = 2)
{
    ApicBuilder b;
    b.kind = 2;
    b.bits = 0;
    // The width comes from the marker row; height - 1 glyph rows are written, then the marker row
    // last, so the default height 2 gives one glyph row.
    b.width = static_cast<std::int32_t>(marker.size());
    b.height = height;
    for (int y = 0; y + 1 < height; ++y) {
        b.pixels.insert(b.pixels.end(), row.begin(), row.end());
    }
    b.pixels.insert(b.pixels.end(), marker.begin(), marker.end());
    return b;
}

TEST(FontGlyphs, TableFromMarkerRow)
{
    Font uni(unicolor({0, 0, 0, 0, 0, 0, 0}, {0, 0, 255, 255, 255, 0, 255}));
    ASSERT_TRUE(uni.font);
    // Each run of equal marker values becomes one entry: 0,0 at column 0 gives {2, 0}, the three
    // 255s {3, 2}, the single 0 {1, 5}, the last 255 {1, 6}.
    const std::vector<GlyphEntry> want = {{2, 0}, {3, 2}, {1, 5}, {1, 6}};
    EXPECT_EQ(uni.font->glyphs(), want);
    EXPECT_EQ(uni.font->glyph_height(), 1);

    // Multicolour: the palette-index bytes of the bottom row alternate.
    ApicBuilder b = skinui_test::alpha8(4, 2, {0x00FFFFFFu, 0x00000000u},
                                        {0, 0, 0, 0, 0, 0, 0, 0, /**/ 1, 9, 1, 9, 0, 9, 1, 9});
    // Only the index byte of each bottom-row pair counts: indices 1,1,0,1 give three runs, and the
    // 9s in the alpha bytes change nothing.
    Font multi(b);
    ASSERT_TRUE(multi.font);
    const std::vector<GlyphEntry> want_multi = {{2, 0}, {1, 2}, {1, 3}};
    EXPECT_EQ(multi.font->glyphs(), want_multi);
}

TEST(FontGlyphs, GlyphFormulas)
{
    // Unicolour: d + ((colour - d) * coverage >> 8); multicolour: weight 255 - t.
    Font uni(unicolor({128, 0}, {0, 255}));
    DefaultRenderingBuffer buf(2, 1, 0x7F102030u);
    uni.font->draw_glyph({0, 0, 2, 1}, {0, 0}, 0x00C08040u, buf);
    // Coverage 128 over 0x7F102030 gives 0x30 + ((0x40 - 0x30) x 128 >> 8) = 0x38, then 0x20 +
    // (0x60 x 128 >> 8) = 0x50 and 0x10 + (0xB0 x 128 >> 8) = 0x68; the top byte 0x7F is kept.
    EXPECT_EQ(buf.at(0, 0), 0x7F685038u);
    EXPECT_EQ(buf.at(1, 0), 0x7F102030u);  // coverage 0 leaves the pixel

    Font multi(skinui_test::alpha8(2, 2, {0x00C08040u}, {0, 127, 0, 255, /**/ 0, 0, 0, 0}));
    buf.fill(0x7F102030u);
    // The colour comes from palette entry 0x00C08040, not from the argument 0, so the result
    // expected is the same as in the unicolour case.
    multi.font->draw_glyph({0, 0, 2, 1}, {0, 0}, 0, buf);
    EXPECT_EQ(buf.at(0, 0), 0x7F685038u);  // t = 127: weight 128
    EXPECT_EQ(buf.at(1, 0), 0x7F102030u);  // t = 255: nothing
    // The marker row is never drawn, even when asked for.
    buf.fill(0);
    uni.font->draw_glyph({0, 0, 2, 5}, {0, 0}, 0x00FFFFFFu, buf);
    EXPECT_NE(buf.at(0, 0), 0u);
    // Row 1 of a three-row buffer is where the marker row would land if it were drawn, so it must
    // stay 0.
    DefaultRenderingBuffer tall(2, 3, 0);
    uni.font->draw_glyph({0, 0, 2, 5}, {0, 0}, 0x00FFFFFFu, tall);
    EXPECT_EQ(tall.at(0, 1), 0u);
}

// Glyph 0 is two columns of full coverage, glyph 1 three of half, glyph 2 one of a
// quarter; drawn in white on black into one buffer row shown as 'A', 'B', 'C', '.'.
class FontText : public ::testing::Test {
protected:
    Font font{unicolor({255, 255, 128, 128, 128, 64}, {0, 0, 255, 255, 255, 0})};

    std::string render(const std::string& text, int box_width, int alignment, Rect rect, int buffer_width = 10)
    {
        DefaultRenderingBuffer buf(buffer_width, 1, 0);
        TextBoxInfo box{{box_width, 1}, alignment, text, &buf};
        font.font->draw_text(rect, 0x00FFFFFFu, box);
        std::string out;
        for (int x = 0; x < buffer_width; ++x) {
            // White at coverage 255, 128 and 64 over black gives 255 x c >> 8 = 254, 127 and 63 in
            // the low byte, hence 'A', 'B' and 'C'.
            switch (buf.at(x, 0) & 0xFF) {
            case 0: out += '.'; break;
            case 254: out += 'A'; break;
            case 127: out += 'B'; break;
            case 63: out += 'C'; break;
            default: out += '?'; break;
            }
        }
        return out;
    }
};

TEST_F(FontText, AlignmentAndClipping)
{
    // The length constructor keeps the leading zero byte; each byte is a glyph index.
    const std::string abc("\x00\x01\x02", 3);
    struct Case {
        const char* name;
        std::string text;
        int box_width;
        int alignment;
        Rect rect;
        const char* expected;
    };
    // The three glyphs are 6 columns wide, so centring in a box of 10 starts at (10 - 6) / 2 = 2
    // and right alignment starts at 4.
    const Case cases[] = {
        {"left", abc, 10, 0, {0, 0, 10, 1}, "AABBBC...."},
        {"centred", abc, 10, 1, {0, 0, 10, 1}, "..AABBBC.."},
        {"right", abc, 10, 2, {0, 0, 10, 1}, "....AABBBC"},
        {"any other alignment is right", abc, 10, -7, {0, 0, 10, 1}, "....AABBBC"},
        {"right, box too short: first glyph skipped", abc, 4, 2, {0, 0, 10, 1}, "BBBC......"},
        {"centred, box too short: first glyph cut", abc, 3, 1, {0, 0, 10, 1}, "ABB......."},
        {"rect inside the box", abc, 10, 0, {2, 0, 7, 1}, "BBBC......"},
        {"negative rect start shifts right", abc, 10, 0, {-3, 0, 10, 1}, "...AABBBC."},
        {"buffer cuts the last glyph", abc, 10, 0, {-8, 0, 10, 1}, "........AA"},
        {"glyph missing: skipped", std::string("\x00\x07\x01", 3), 10, 0, {0, 0, 10, 1}, "AABBB....."},
        {"missing glyphs add no width", std::string("\x00\x09", 2), 10, 2, {0, 0, 10, 1}, "........AA"},
        {"below the glyph height: nothing", abc, 10, 0, {0, 1, 10, 2}, ".........."},
        {"empty window", abc, 10, 0, {5, 0, 5, 1}, ".........."},
        {"empty text", "", 10, 1, {0, 0, 10, 1}, ".........."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render(c.text, c.box_width, c.alignment, c.rect), c.expected) << c.name;
    }
}

TEST_F(FontText, ZeroHeightBoxAndEmptyGlyphTableDrawNothing)
{
    const std::string abc("\x00\x01\x02", 3);
    DefaultRenderingBuffer buf(10, 1, 0);
    // A box of height 0 and a box with no buffer must both return without drawing.
    font.font->draw_text({0, 0, 10, 1}, 0x00FFFFFFu, TextBoxInfo{{10, 0}, 0, abc, &buf});
    font.font->draw_text({0, 0, 10, 1}, 0x00FFFFFFu, TextBoxInfo{{10, 1}, 0, abc, nullptr});
    // An empty row and marker give a strip of width 0 that still parses, with no glyphs.
    Font blank(unicolor({}, {}, 2));
    ASSERT_TRUE(blank.font);
    EXPECT_TRUE(blank.font->glyphs().empty());
    blank.font->draw_text({0, 0, 10, 1}, 0x00FFFFFFu, TextBoxInfo{{10, 1}, 1, abc, &buf});
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(buf.at(x, 0), 0u);
    }
}

}  // namespace
