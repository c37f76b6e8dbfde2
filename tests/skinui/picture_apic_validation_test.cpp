/*
 * Checks that parse_apic returns the expected code for each malformed header or body, and that the
 * picture and font factories return an object exactly when the parser returns 0. Each case starts
 * from one of two valid templates and changes one ApicBuilder field through with before
 * serialising. A second test checks which concrete class each factory returns for each kind and
 * depth, and that a full 256-entry palette draws. A third checks that lookups by an unknown or
 * null name return null.
 */
#include "skinui/apic_image.h"
#include "skinui/font.h"
#include "skinui/pic_data.h"

#include "tests/skinui/apic_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace skinui;
using skinui_test::ApicBuilder;

// A valid 2 x 1 alpha picture with a two-entry palette (44 + 4 bytes).
ApicBuilder good_alpha()
{
    // Pixels are (palette index, alpha) pairs: pixel 0 is index 0 at alpha 255 and pixel 1 is
    // index 1 at alpha 128, so the cases below can break one index or one count.
    return skinui_test::alpha8(2, 1, {0x00102030u, 0x00405060u}, {0, 255, 1, 128});
}

// A valid unicolour font: 3 x 2 strip, marker row 0, 255, 255.
ApicBuilder good_font()
{
    ApicBuilder b;
    // Kind 2 with 0 bits is the unicolour font form; setting kind to 0 or 1 gives the
    // apic_bad_kind cases below.
    b.kind = 2;
    b.bits = 0;
    b.width = 3;
    b.height = 2;
    // Row-major 3 x 2: the first row is strip data and the second row is the marker row.
    b.pixels = {10, 20, 30, 0, 255, 255};
    return b;
}

// expected is 0 for success or one apic_* code. make is called inside the loop, so every case
// builds its own byte vector.
struct Case {
    const char* name;
    ApicUse use;
    std::function<std::vector<std::uint8_t>()> make;
    int expected;
};

// Taking the builder by value means change edits a copy, and the template functions always hand
// out unchanged builders.
std::vector<std::uint8_t> with(ApicBuilder b, const std::function<void(ApicBuilder&)>& change)
{
    change(b);
    return b.bytes();
}

TEST(ApicValidation, EveryRule)
{
    // The "huge sides" case expects apic_bad_pixel_range, not apic_bad_dimensions: positive sides
    // that pass the dimension rule must still be refused when their product exceeds the data.
    // "empty palette with pixels" expects a bad index rather than a bad count, so a count of 0
    // passes the count rule.
    const Case cases[] = {
        {"valid picture", ApicUse::picture, [] { return good_alpha().bytes(); }, 0},
        {"valid font", ApicUse::font, [] { return good_font().bytes(); }, 0},
        {"empty", ApicUse::picture, [] { return std::vector<std::uint8_t>{}; }, apic_too_small},
        {"short header", ApicUse::picture,
         [] { auto v = good_alpha().bytes(); v.resize(35); return v; }, apic_too_small},
        {"marker 0", ApicUse::picture, [] { return with(good_alpha(), [](ApicBuilder& b) { b.marker = 0; }); },
         apic_bad_marker},
        {"header size 35", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.header_size = 35; }); }, apic_bad_header_size},
        {"header size past end", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.header_size = 1000; }); }, apic_bad_header_size},
        {"picture depth 16", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.bits = 16; }); }, apic_bad_depth},
        {"picture depth 0", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.bits = 0; }); }, apic_bad_depth},
        {"font depth 24", ApicUse::font,
         [] { return skinui_test::direct24(1, 1, 1, {0xFF000000u}).bytes(); }, apic_bad_depth},
        {"both sides negative", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.width = -2; b.height = -1; }); },
         apic_bad_dimensions},
        {"negative width", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.width = -2; }); }, apic_bad_dimensions},
        {"font without marker row", ApicUse::font,
         [] { return with(good_font(), [](ApicBuilder& b) { b.height = 0; }); }, apic_bad_dimensions},
        {"palette 257", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.palette_count = 257; }); }, apic_bad_palette_count},
        {"palette -1", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.palette_count = 0xFFFFFFFFll; }); },
         apic_bad_palette_count},
        {"palette past end", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.palette_offset = 44; }); }, apic_bad_palette_range},
        {"palette offset negative", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.palette_offset = 0xFFFFFFF0ll; }); },
         apic_bad_palette_range},
        {"pixels one byte short", ApicUse::picture,
         [] { auto v = good_alpha().bytes(); v.pop_back(); return v; }, apic_bad_pixel_range},
        {"pixel offset negative", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.pixel_offset = 0xFFFFFFFCll; }); },
         apic_bad_pixel_range},
        {"huge sides", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; }); },
         apic_bad_pixel_range},
        {"font pixels short", ApicUse::font,
         [] { auto v = good_font().bytes(); v.pop_back(); return v; }, apic_bad_pixel_range},
        {"picture kind 2", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.kind = 2; }); }, apic_bad_kind},
        {"picture kind -1", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.kind = -1; }); }, apic_bad_kind},
        {"font kind 0", ApicUse::font,
         [] { return with(good_font(), [](ApicBuilder& b) { b.kind = 0; }); }, apic_bad_kind},
        {"font kind 2 with 8 bits", ApicUse::font,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.kind = 2; }); }, apic_bad_kind},
        {"font kind 1 with 0 bits", ApicUse::font,
         [] { return with(good_font(), [](ApicBuilder& b) { b.kind = 1; }); }, apic_bad_kind},
        {"index beyond palette", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.pixels[2] = 2; }); }, apic_bad_palette_index},
        {"opaque index beyond palette", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.kind = 0; b.pixels = {0, 1, 1, 2}; b.width = 4; }); },
         apic_bad_palette_index},
        {"empty palette with pixels", ApicUse::picture,
         [] { return with(good_alpha(), [](ApicBuilder& b) { b.palette_count = 0; }); }, apic_bad_palette_index},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = c.make();
        // A fresh image for each case, so nothing decoded by an earlier case can affect a later
        // one.
        ApicImage image;
        EXPECT_EQ(parse_apic(bytes.data(), bytes.size(), c.use, image), c.expected) << c.name;
        // The factories agree with the parser.
        if (c.use == ApicUse::picture) {
            // create_from_bytes returns a raw pointer, and unique_ptr takes ownership so each case
            // frees its result.
            std::unique_ptr<PicDataInterface> pic(PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
            // Non-null must match success exactly: the factory must neither accept bytes the
            // parser refuses nor refuse bytes it accepts.
            EXPECT_EQ(pic != nullptr, c.expected == 0) << c.name;
        } else {
            std::unique_ptr<FontInterface> font(FontFactory::create_from_bytes(bytes.data(), bytes.size()));
            EXPECT_EQ(font != nullptr, c.expected == 0) << c.name;
        }
    }
}

TEST(ApicValidation, FactoriesPickTheClassByKindAndDepth)
{
    std::vector<std::uint8_t> opaque8 = with(good_alpha(), [](ApicBuilder& b) {
        // Kind 0 is opaque, so each pixel is a single index byte: two bytes for 2 x 1 instead of
        // the four bytes of pairs.
        b.kind = 0;
        b.pixels = {0, 1};
    });
    std::vector<std::uint8_t> alpha8 = good_alpha().bytes();
    // direct24's first argument is the kind (0 opaque, 1 alpha), followed by width, height and one
    // 32-bit word per pixel.
    std::vector<std::uint8_t> opaque24 = skinui_test::direct24(0, 1, 1, {0x00FFFFFFu}).bytes();
    std::vector<std::uint8_t> alpha24 = skinui_test::direct24(1, 1, 1, {0xFFFFFFFFu}).bytes();
    std::vector<std::uint8_t> unifont = good_font().bytes();
    auto pic = [](const std::vector<std::uint8_t>& v) {
        return std::unique_ptr<PicDataInterface>(PicDataFactory::create_from_bytes(v.data(), v.size()));
    };
    auto font = [](const std::vector<std::uint8_t>& v) {
        return std::unique_ptr<FontInterface>(FontFactory::create_from_bytes(v.data(), v.size()));
    };
    EXPECT_TRUE(dynamic_cast<PicData8*>(pic(opaque8).get()));
    EXPECT_TRUE(dynamic_cast<AlphaPicData8*>(pic(alpha8).get()));
    EXPECT_TRUE(dynamic_cast<PicData24*>(pic(opaque24).get()));
    EXPECT_TRUE(dynamic_cast<AlphaPicData24*>(pic(alpha24).get()));
    EXPECT_FALSE(font(alpha24));  // kind 1 with 24 bits is a picture, not a font
    // The same 8-bit alpha bytes that give AlphaPicData8 as a picture give MulticolorFont as a
    // font.
    EXPECT_TRUE(dynamic_cast<MulticolorFont*>(font(alpha8).get()));
    EXPECT_TRUE(dynamic_cast<UnicolorFont*>(font(unifont).get()));
    // The kind 2 font bytes are refused as a picture.
    EXPECT_FALSE(pic(unifont));

    // A full 256-entry palette is accepted, and index 255 is usable.
    ApicBuilder full = good_alpha();
    full.palette.assign(256, 0x00ABCDEFu);
    // Pixel 0 is index 255 at alpha 255 and pixel 1 is index 0 at alpha 0, so only buffer (0, 0)
    // changes.
    full.pixels = {255, 255, 0, 0};
    const std::vector<std::uint8_t> bytes = full.bytes();
    auto p = pic(bytes);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 2);
    EXPECT_EQ(p->height(), 1);
    // A 2 x 1 buffer filled with 0.
    DefaultRenderingBuffer buf(2, 1, 0);
    p->draw({0, 0, 2, 1}, buf, p->bounds());
    // At alpha 255 the whole palette entry is copied, so the pixel equals the entry exactly.
    EXPECT_EQ(buf.at(0, 0), 0x00ABCDEFu);
}

TEST(ApicValidation, MissingResourceAnswersNull)
{
    // Named lookups go through the shared factory objects, and a missing name yields null rather
    // than a failure.
    EXPECT_EQ(pic_data_factory().create("NO_SUCH_PICTURE"), nullptr);
    EXPECT_EQ(font_factory().create("NO_SUCH_FONT"), nullptr);
    EXPECT_EQ(pic_data_factory().create(nullptr), nullptr);
}

}  // namespace
