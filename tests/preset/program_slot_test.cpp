/*
 * Checks ProgramSlot, one program's record: its defaults and clamped counts, how copy_from treats
 * the program word, the exact bytes write produces and the rules read applies. The layout is a
 * 12-byte big-endian head (program word, name-field size, value count, extra length), the
 * NUL-terminated name field, each value's raw float bits, then the extra bytes. read must accept
 * other name-field sizes, text after the NUL and bytes after the record, and must refuse anything
 * that does not fit while leaving the slot unchanged. Expected bytes come from the record and
 * bytes_of helpers or are spelled out by hand.
 */
#include "preset/program_slot.h"

#include "bank_test_support.h"
#include "preset/bank_error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

using fxbase::ProgramSlot;
using namespace bank_test;

namespace {

TEST(ProgramSlot, DefaultAndCopyFromKeepsTheProgramWord)
{
    ProgramSlot fresh;
    EXPECT_EQ(fresh.get_name(), "Default");
    EXPECT_EQ(fresh.get_nbr_param(), 0);
    EXPECT_EQ(fresh.get_extra_size(), 0u);
    EXPECT_EQ(fresh.use_extra(), nullptr);
    EXPECT_EQ(fresh.get_program_word(), 0u);
    // 76 bytes is the empty record: the 12-byte head plus the 64-byte name field, with no values
    // or extra bytes.
    EXPECT_EQ(fresh.get_size(), 76u);

    ProgramSlot src;
    src.set_name("Source");
    src.set_nbr_param(3);
    src.set_param(2, 0.25f);
    src.set_extra_size(2);
    src.use_extra()[1] = 0x5A;
    src.set_program_word(7);

    ProgramSlot dst;
    dst.set_program_word(42);
    // copy_from takes the name, values and extra bytes but keeps the destination's own word, so
    // dst reports 42 rather than 7; parameter 0 was never set on src and reads as zero.
    dst.copy_from(src);
    EXPECT_EQ(dst.get_name(), "Source");
    ASSERT_EQ(dst.get_nbr_param(), 3);
    EXPECT_EQ(dst.get_param(0), 0.0f);
    EXPECT_EQ(dst.get_param(2), 0.25f);
    ASSERT_EQ(dst.get_extra_size(), 2u);
    EXPECT_EQ(dst.use_extra()[1], 0x5A);
    EXPECT_EQ(dst.get_program_word(), 42u);

    // Whole-object copies (a bank copied as a whole) keep the word.
    ProgramSlot clone = src;
    EXPECT_EQ(clone.get_program_word(), 7u);
}

TEST(ProgramSlot, CountsAreLimitedToTheFields)
{
    ProgramSlot p;
    // Counts are clamped rather than refused: a negative count gives 0 and a huge one gives
    // k_max_nbr_param. A name stops at its first NUL.
    p.set_nbr_param(-5);
    EXPECT_EQ(p.get_nbr_param(), 0);
    p.set_nbr_param(100000);
    EXPECT_EQ(p.get_nbr_param(), ProgramSlot::k_max_nbr_param);
    p.set_name(std::string_view("ab\0cd", 5));
    EXPECT_EQ(p.get_name(), "ab");
}

TEST(ProgramSlot, WritesTheRecordLayoutWithATruncatedZeroPaddedName)
{
    ProgramSlot p;
    // A 70-character name is cut to 63 so the 64-byte field keeps a terminating NUL; the expected
    // size is 12 + 64 + 2 × 4 + 3 = 87.
    p.set_name(std::string(70, 'x'));
    p.set_nbr_param(2);
    p.set_param(0, 1.0f);
    p.set_param(1, -0.0f);
    p.set_extra_size(3);
    std::memcpy(p.use_extra(), "\x01\x02\x03", 3);
    p.set_program_word(0x01020304);

    const Bytes b = bytes_of(p);
    ASSERT_EQ(b.size(), 12u + 64u + 8u + 3u);
    // Big-endian head: word 0x01020304, name field 64 (0x0040), 2 values, 3 extra bytes. Values
    // follow as raw bits, so -0.0f keeps its sign as 0x80000000.
    const Bytes head = {0x01, 0x02, 0x03, 0x04, 0x00, 0x40, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12), head);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 75), std::string(63, 'x'));
    EXPECT_EQ(b[75], 0);
    EXPECT_EQ(Bytes(b.begin() + 76, b.end()),
              (Bytes{0x3F, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03}));

    // A short name leaves the rest of the field zero, whatever the buffer held.
    p.set_name("ab");
    // bytes_of fills its buffer with 0xEE before writing, so the zeros checked here come from
    // write itself.
    const Bytes s = bytes_of(p);
    EXPECT_EQ(s[12], 'a');
    EXPECT_EQ(s[13], 'b');
    for (std::size_t i = 14; i < 76; ++i) {
        EXPECT_EQ(s[i], 0) << "name byte " << i;
    }

    ProgramSlot back;
    ASSERT_EQ(back.read(b.data(), b.size()), 0);
    EXPECT_EQ(back.get_name(), std::string(63, 'x'));
    EXPECT_EQ(back.get_program_word(), 0x01020304u);
    EXPECT_EQ(bytes_of(back), b);
}

TEST(ProgramSlot, RoundTripIsBitExact)
{
    // Includes infinity, a denormal, a signalling NaN and a negative NaN with a payload; comparing
    // bit patterns fails if read or write changes any of them.
    const float specials[] = {0.0f, -0.0f, 1.0f, 0.33333334f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(),
                              std::bit_cast<float>(std::uint32_t{0x7FA00001}),  // signalling NaN payload
                              std::bit_cast<float>(std::uint32_t{0xFFC12345})};
    ProgramSlot p;
    p.set_name("Bits");
    p.set_nbr_param(static_cast<int>(std::size(specials)));
    for (std::size_t k = 0; k < std::size(specials); ++k) {
        p.set_param(static_cast<int>(k), specials[k]);
    }
    const Bytes b = bytes_of(p);
    ProgramSlot back;
    ASSERT_EQ(back.read(b.data(), b.size()), 0);
    ASSERT_EQ(back.get_values().size(), std::size(specials));
    for (std::size_t k = 0; k < std::size(specials); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.get_values()[k]), std::bit_cast<std::uint32_t>(specials[k]))
            << "value " << k;
    }
}

TEST(ProgramSlot, ReadsRecordsWithOtherNameFieldSizesAndTrailingBytes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string name;
        int nbr_param;
        std::size_t extra;
    };
    // Three stray bytes after a valid record: read must take only what the head describes.
    Bytes trailing = record("T", 4, 1, 0);
    trailing.insert(trailing.end(), {9, 9, 9});
    Bytes after_nul = record("", 6, 0, 0);
    // Overwrites the 6-byte name field after the 12-byte head with 'ab', a NUL, 'cd' and the
    // literal's own NUL; the name must end at the first NUL.
    std::memcpy(after_nul.data() + 12, "ab\0cd", 6);
    const Case cases[] = {
        {"one-byte name field", record("", 1, 2, 1), "", 2, 1},
        {"short field", record("Abc", 4, 0, 0), "Abc", 0, 0},
        {"bytes after the record", trailing, "T", 1, 0},
        {"text after the NUL", after_nul, "ab", 0, 0},
    };
    for (const Case& c : cases) {
        ProgramSlot p;
        ASSERT_EQ(p.read(c.bytes.data(), c.bytes.size()), 0) << c.what;
        EXPECT_EQ(p.get_name(), c.name) << c.what;
        EXPECT_EQ(p.get_nbr_param(), c.nbr_param) << c.what;
        EXPECT_EQ(p.get_extra_size(), c.extra) << c.what;
        if (c.nbr_param == 2) {
            // The record helper sets value k to k/16 and extra byte k to 0xA0 + k, so the
            // two-value case reads 1/16 and 0xA0.
            EXPECT_EQ(p.get_param(1), 1.0f / 16.0f) << c.what;
            EXPECT_EQ(p.use_extra()[0], 0xA0) << c.what;
        }
    }
}

TEST(ProgramSlot, RejectsRecordsThatDoNotFitAndStaysUnchanged)
{
    const Bytes good = record("Name", 8, 2, 2);
    // Replaces only the 12-byte head of the good record (8-byte name field, 2 values, 2 extra
    // bytes), so each case changes the sizes while the body bytes stay the same.
    auto with_head = [&](std::uint16_t n, std::uint16_t p, std::uint32_t e) {
        Bytes b = good;
        const Bytes h = record_head(0, n, p, e);
        std::copy(h.begin(), h.end(), b.begin());
        return b;
    };
    Bytes no_nul = good;
    std::memcpy(no_nul.data() + 12, "12345678", 8);
    // Each case is an exact-size buffer, so a sanitizer build sees any read past it.
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Heads with the top bit set (0xFFC0, 0x8000) are refused, as are a zero-size name field, a
    // full field with no NUL, and sizes needing more bytes than the exact-size buffer holds.
    const Case cases[] = {
        {"shorter than the head", Bytes(good.begin(), good.begin() + 11)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"negative name size", with_head(0xFFC0, 2, 2)},
        {"empty name field", with_head(0, 2, 2)},
        {"negative parameter count", with_head(8, 0x8000, 2)},
        {"name without NUL", no_nul},
        {"parameter count beyond the bytes", with_head(8, 32767, 2)},
        {"huge extra length", with_head(8, 2, 0xFFFFFFFF)},
        {"name field beyond the bytes", with_head(32767, 0, 0)},
    };
    for (const Case& c : cases) {
        ProgramSlot p;
        p.set_name("Keep");
        p.set_nbr_param(1);
        p.set_param(0, 0.5f);
        p.set_program_word(3);
        // Snapshot of the whole slot, word 3 included; a refused read must leave every byte as it
        // was.
        const Bytes before = bytes_of(p);
        EXPECT_EQ(p.read(c.bytes.data(), c.bytes.size()), fxbase::bank_error::k_parse) << c.what;
        EXPECT_EQ(bytes_of(p), before) << c.what;
    }
    ProgramSlot p;
    EXPECT_EQ(p.read(nullptr, 100), fxbase::bank_error::k_parse);
}

}  // namespace
