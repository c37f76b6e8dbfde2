// The committed skin: every picture and font the editor names loads through the
// factories, with the kind and size the editor's layout relies on.
#include "skinui/font.h"
#include "skinui/pic_data.h"
#include "sys/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace skinui;

// Builds the 216 control picture names: 128 numbered KN_37 frames, 41 listed names, five each of
// FF_04 and FF_18, three SW_06, ten SW_11, and three for each PB family from 95 to 102.
std::vector<std::string> alpha_picture_names()
{
    std::vector<std::string> names;
    // Large enough for "KN_37_" plus three digits and the terminator.
    char buf[32];
    for (int i = 0; i < 128; ++i) {
        // %03d gives KN_37_000 to KN_37_127.
        std::snprintf(buf, sizeof buf, "KN_37_%03d", i);
        names.push_back(buf);
    }
    for (const char* n : {"KN_37_P", "KN_37_S", "KN_37_H", "TL_01_0", "TL_01_1", "KN_39", "KN_39_SPN", "KN_39_SPS",
                          "KN_40", "KN_40_SPN", "KN_40_P", "ARW_06", "FD_29", "FD_29_S", "FF_31_0", "FF_31_1",
                          "PB_103_0", "PB_103_1", "PB_104_0", "PB_104_1", "PB_105_0", "PB_105_1", "PB_107_0",
                          "PB_107_1", "PB_108_0", "PB_108_1", "PB_106_0", "PB_106_1", "VR_02", "SW_27_0", "SW_27_1",
                          "SW_27_2", "SW_27_3", "SW_27_P", "SW_11_P", "SP_07_UP_0", "SP_07_UP_1", "SP_07_HND_0",
                          "SP_07_HND_1", "SP_07_DWN_0", "SP_07_DWN_1"}) {
        names.push_back(n);
    }
    for (int k = 0; k < 5; ++k) {
        names.push_back("FF_04_" + std::to_string(k));
        names.push_back("FF_18_" + std::to_string(k));
    }
    for (int k = 0; k < 3; ++k) {
        names.push_back("SW_06_" + std::to_string(k));
    }
    for (int k = 0; k < 10; ++k) {
        names.push_back("SW_11_" + std::to_string(k));
    }
    // Families 95 to 102 inclusive give 8 × 3 = 24 names.
    for (int family = 95; family <= 102; ++family) {
        for (int j = 0; j < 3; ++j) {
            names.push_back("PB_" + std::to_string(family) + "_" + std::to_string(j));
        }
    }
    return names;
}

TEST(SkinResources, BackgroundsAreOpaqueWithTheLayoutSizes)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"bkg_38", 223, 161},
                          {"BKG_39", 242, 76},
                          {"bkg_40_1", 242, 85},
                          {"BKG_40_0", 242, 85},
                          {"bkg_41", 465, 161}};
    for (const Case& c : cases) {
        std::unique_ptr<PicDataInterface> pic(pic_data_factory().create(c.name));
        ASSERT_TRUE(pic) << c.name;
        // Each background must come back as the opaque 8-bit class.
        EXPECT_TRUE(dynamic_cast<PicData8*>(pic.get())) << c.name;
        EXPECT_EQ(pic->width(), c.width) << c.name;
        EXPECT_EQ(pic->height(), c.height) << c.name;
    }
}

TEST(SkinResources, EveryControlPictureIsAnAlphaPicture)
{
    const std::vector<std::string> names = alpha_picture_names();
    // Pins the count, so an accidental edit to the list above fails here.
    EXPECT_EQ(names.size(), 216u);
    // -1 means no KN_37_ picture has been seen yet. The first one sets the size that all the
    // others must match.
    int frame_w = -1, frame_h = -1;
    for (const std::string& name : names) {
        std::unique_ptr<PicDataInterface> pic(pic_data_factory().create(name.c_str()));
        ASSERT_TRUE(pic) << name;
        EXPECT_TRUE(dynamic_cast<AlphaPicData8*>(pic.get())) << name;
        EXPECT_GT(pic->width(), 0) << name;
        EXPECT_GT(pic->height(), 0) << name;
        // rfind with position 0 is a prefix test, so KN_37_P, KN_37_S and KN_37_H join the size
        // check.
        if (name.rfind("KN_37_", 0) == 0) {
            if (frame_w < 0) {
                frame_w = pic->width();
                frame_h = pic->height();
            }
            // Frames, plate, state and highlight layers share one size and placement.
            EXPECT_EQ(pic->width(), frame_w) << name;
            EXPECT_EQ(pic->height(), frame_h) << name;
        }
    }
}

TEST(SkinResources, FontsHaveTheirStripsAndGlyphTables)
{
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"FONT_03", 1863, 13}, Case{"font_04", 1946, 15}}) {
        std::unique_ptr<FontInterface> font(font_factory().create(c.name));
        ASSERT_TRUE(font) << c.name;
        EXPECT_TRUE(dynamic_cast<UnicolorFont*>(font.get())) << c.name;
        EXPECT_EQ(font->strip_width(), c.width);
        EXPECT_EQ(font->strip_height(), c.height);
        // The strip's last row is the marker row, so the glyphs are one row shorter than the
        // strip.
        EXPECT_EQ(font->glyph_height(), c.height - 1);
        // One entry for each byte value.
        ASSERT_EQ(font->glyphs().size(), 256u) << c.name;
        // Control codes are eight pixels wide; glyphs tile the strip.
        std::int32_t next = 0;
        for (int g = 0; g < 256; ++g) {
            EXPECT_EQ(font->glyphs()[g].start, next) << c.name << " glyph " << g;
            next += font->glyphs()[g].width;
            if (g < 32) {
                EXPECT_EQ(font->glyphs()[g].width, 8) << c.name << " glyph " << g;
            }
        }
        EXPECT_EQ(next, c.width);
    }
    std::unique_ptr<FontInterface> small(font_factory().create("FONT_03"));
    ASSERT_TRUE(small);
    // Index ' ' is the space character, glyph 32.
    EXPECT_EQ(small->glyphs()[' '].width, 5);

    // A digit string draws something inside its box and nothing outside it.
    DefaultRenderingBuffer buf(60, 14, 0);
    small->draw_text({0, 0, 50, 12}, 0x00FFFFFFu, TextBoxInfo{{50, 12}, 1, "1234567", &buf});
    int lit = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (buf.at(x, y) != 0) {
                ++lit;
                EXPECT_LT(x, 50);
                EXPECT_LT(y, 12);
            }
        }
    }
    // At least 30 lit pixels shows that the digits were actually drawn.
    EXPECT_GT(lit, 30);
}

}  // namespace

namespace {

// Every shortened copy of a real picture and font is refused; only the whole one loads.
TEST(SkinResources, TruncatedResourcesAreRefused)
{
    // One picture and one font, so both parse uses are cut.
    for (const char* name : {"SW_06_0", "FONT_03"}) {
        const sys::ResourceData res = sys::get_resource("APIC", name);
        ASSERT_TRUE(res) << name;
        // A "FONT" prefix selects the font use.
        const bool font = std::string(name).rfind("FONT", 0) == 0;
        // Cuts go byte by byte within 64 bytes of either end, where header and trailing data lie,
        // and in steps of 97 in between to keep the run short.
        for (std::size_t len = 0; len <= res.size; len += (len < 64 || res.size - len < 64) ? 1 : 97) {
            // An exact-size heap copy, so a sanitizer sees any read past the end.
            const std::vector<std::uint8_t> bytes(res.data, res.data + len);
            ApicImage image;
            const int rc = parse_apic(bytes.data(), bytes.size(), font ? ApicUse::font : ApicUse::picture, image);
            // Only the uncut length may parse; every shorter cut must return a nonzero code.
            EXPECT_EQ(rc == 0, len == res.size) << name << " cut to " << len;
        }
    }
}

}  // namespace
