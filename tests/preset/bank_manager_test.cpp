/*
 * Tests BankManager's program slots and body format directly, plus read_bank_body's strict and
 * non-strict loads. A body is a count and a record stride, both big-endian 32-bit, followed by
 * count records placed at multiples of the stride. The stride equals the largest record, and
 * shorter records are zero-padded. Reads are all-or-nothing: every malformed case must leave the
 * bank's bytes as they were. Banks, records and bodies come from make_bank, record and body in the
 * shared test support.
 */
#include "preset/bank_manager.h"

#include "bank_test_support.h"
#include "preset/bank_error.h"
#include "preset/bank_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

using fxbase::BankManager;
using fxbase::ProgramSlot;
using namespace bank_test;
namespace bank_error = fxbase::bank_error;

namespace {

TEST(BankManager, ResizesWithDefaultProgramsAndCopiesWithoutTheWord)
{
    BankManager bank = make_bank(2, 3);
    bank.use_prog(1).set_program_word(9);
    // Growing keeps the existing programs and fills new slots with "Default" programs that have no
    // parameters.
    bank.set_nbr_prog(4);
    ASSERT_EQ(bank.get_nbr_prog(), 4);
    EXPECT_EQ(bank.use_prog(1).get_name(), "Program 1");
    EXPECT_EQ(bank.use_prog(3).get_name(), "Default");
    EXPECT_EQ(bank.use_prog(3).get_nbr_param(), 0);

    // The word is set first to show that get_prog leaves it alone.
    ProgramSlot out;
    out.set_program_word(5);
    bank.get_prog(1, out);
    EXPECT_EQ(out.get_name(), "Program 1");
    EXPECT_EQ(out.get_param(2), 0.102f);
    EXPECT_EQ(out.get_program_word(), 5u);

    // set_prog copies name and values but not the program word: slot 0 keeps 0 although slot 1
    // holds 9, and slot 1 keeps 9 when given out's 5.
    bank.set_prog(0, bank.use_prog(1));
    bank.set_prog(1, out);
    EXPECT_EQ(bank.use_prog(0).get_name(), "Program 1");
    EXPECT_EQ(bank.use_prog(0).get_program_word(), 0u);
    EXPECT_EQ(bank.use_prog(1).get_program_word(), 9u);

    bank.set_nbr_prog(1);
    EXPECT_EQ(bank.get_nbr_prog(), 1);
    // A negative count is treated as zero.
    bank.set_nbr_prog(-1);
    EXPECT_EQ(bank.get_nbr_prog(), 0);
    // Even an empty bank has its 8-byte head.
    EXPECT_EQ(bank.get_size(), 8u);
}

TEST(BankManager, WritesTheBodyLayout)
{
    const BankManager bank = make_bank(8, 37);
    const Bytes b = bytes_of(bank);
    ASSERT_EQ(b.size(), 1800u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0, 0, 0, 8, 0, 0, 0, 0xE0}));
    for (std::size_t i = 0; i < 8; ++i) {
        // Records follow the 8-byte head at multiples of 224 = 12-byte head + 64-byte name field +
        // 37 × 4 bytes of values.
        const std::size_t at = 8 + i * 224;
        // Record head: program word 0, then 0x40 = 64 for the name field and 0x25 = 37 parameters,
        // then four zero bytes.
        EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 12), (Bytes{0, 0, 0, 0, 0, 0x40, 0, 0x25, 0, 0, 0, 0}));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 12])), "Program " + std::to_string(i));
    }

    // No programs: C = 0, R = 0, and it reads back as an empty bank.
    const Bytes empty = bytes_of(BankManager());
    EXPECT_EQ(empty, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    BankManager back = make_bank(2, 1);
    ASSERT_EQ(back.read(empty.data(), empty.size()), 0);
    EXPECT_EQ(back.get_nbr_prog(), 0);
}

TEST(BankManager, RoundTripKeepsNamesValuesExtraAndWords)
{
    BankManager bank = make_bank(3, 4);
    // 0x7F800001 is a NaN bit pattern; NaN compares unequal to itself, so it is checked through
    // bit_cast below.
    bank.use_prog(0).set_param(3, std::bit_cast<float>(std::uint32_t{0x7F800001}));
    bank.use_prog(1).set_extra_size(5);
    std::memcpy(bank.use_prog(1).use_extra(), "\0\1\2\3\4", 5);
    bank.use_prog(2).set_program_word(0xDEADBEEF);
    bank.use_prog(2).set_name("Ünïcödé bytes");

    // Program 1 is the largest record: every record is placed at its stride.
    ASSERT_EQ(bank.get_record_size(), 76u + 16u + 5u);
    const Bytes b = bytes_of(bank);
    EXPECT_EQ(b.size(), 8u + 3u * 97u);
    // The padding after a shorter record is zero.
    for (std::size_t i = 8 + 92; i < 8 + 97; ++i) {
        EXPECT_EQ(b[i], 0) << "padding byte " << i;
    }

    BankManager back;
    ASSERT_EQ(back.read(b.data(), b.size()), 0);
    ASSERT_EQ(back.get_nbr_prog(), 3);
    EXPECT_EQ(back.use_prog(2).get_name(), "Ünïcödé bytes");
    EXPECT_EQ(back.use_prog(2).get_program_word(), 0xDEADBEEFu);
    // The NaN keeps its exact bits through the write and the read.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.use_prog(0).get_values()[3]), 0x7F800001u);
    ASSERT_EQ(back.use_prog(1).get_extra_size(), 5u);
    EXPECT_EQ(std::memcmp(back.use_prog(1).use_extra(), "\0\1\2\3\4", 5), 0);
    // Writing the bank that was read gives back the original bytes.
    EXPECT_EQ(bytes_of(back), b);
}

// Malformed bodies: BankManager::read and read_bank_body (strict or not) reject them and
// leave the bank as it was.
TEST(BankManager, RejectsMalformedBodiesAndStaysUnchanged)
{
    const Bytes r = record("Name", 8, 2, 0);  // 28 bytes
    Bytes broken = record("Name", 8, 2, 0);
    // Offset 12 starts the 8-byte name field; filling it with digits leaves no NUL.
    std::memcpy(broken.data() + 12, "12345678", 8);
    Bytes bleeding = record("Big", 8, 5, 0);   // 40 bytes, but the stride says 28
    // Cut to the 28-byte stride, so the head promises values that spill into the next record.
    bleeding.resize(28);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The 0x7FFFFFFF and 0x80000000 cases push count and stride to the edges of a signed 32-bit
    // value, and a stride of 12 leaves records with only a head.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the head", Bytes{0, 0, 0, 0, 0, 0, 0}},
        {"negative count", body(0xFFFFFFFF, 28, {r})},
        {"negative stride", body(1, 0x80000000, {r})},
        {"records beyond the bytes", body(3, 28, {r, r})},
        {"huge count with zero stride", body(0x7FFFFFFF, 0, {})},
        {"huge count and stride", body(0x7FFFFFFF, 0x7FFFFFFF, {r})},
        {"stride too small for a record", body(2, 12, {Bytes(24, 0)})},
        {"record bigger than its stride", body(2, 28, {bleeding, Bytes(r.begin(), r.end())})},
        {"second record has no NUL", body(2, 28, {r, broken})},
        {"record head says more than the stride", body(1, 27, {Bytes(r.begin(), r.end() - 1)})},
    };
    for (const Case& c : cases) {
        // mode 0 is BankManager::read, 1 is non-strict read_bank_body, 2 is strict.
        for (int mode = 0; mode < 3; ++mode) {
            BankManager bank = make_bank(2, 2);
            const Bytes before = bytes_of(bank);
            // The empty case passes nullptr with a size of 0.
            const std::uint8_t* data = c.bytes.empty() ? nullptr : c.bytes.data();
            const int rc = mode == 0 ? bank.read(data, c.bytes.size())
                                     : fxbase::read_bank_body(data, c.bytes.size(), bank, mode == 2);
            EXPECT_EQ(rc, bank_error::k_parse) << c.what << ", mode " << mode;
            EXPECT_EQ(bytes_of(bank), before) << c.what << ", mode " << mode;
        }
    }
}

TEST(BankManager, AcceptsPaddedStridesAndTrailingBytes)
{
    // A 29-byte record (12 + 8 + 2 × 4 + 1 extra byte) in a 40-byte stride, with three stray bytes
    // after the last record.
    const Bytes r = record("Padded", 8, 2, 1);
    Bytes b = body(2, 40, {r, r});
    b.insert(b.end(), {1, 2, 3});
    BankManager bank;
    ASSERT_EQ(bank.read(b.data(), b.size()), 0);
    ASSERT_EQ(bank.get_nbr_prog(), 2);
    EXPECT_EQ(bank.use_prog(1).get_name(), "Padded");
    EXPECT_EQ(bank.use_prog(1).get_param(1), 1.0f / 16.0f);
    EXPECT_EQ(bank.use_prog(1).use_extra()[0], 0xA0);

    // A count of zero needs no records, whatever the stride says.
    const Bytes none = body(0, 500, {});
    ASSERT_EQ(bank.read(none.data(), none.size()), 0);
    EXPECT_EQ(bank.get_nbr_prog(), 0);
}

TEST(BankBody, StrictLoadsCompareCountsNonStrictReplaces)
{
    BankManager third_short = make_bank(8, 37);
    // Only the third program differs, with 36 parameters instead of 37.
    third_short.use_prog(2).set_nbr_param(36);
    struct Case {
        const char* what;
        BankManager source;
        bool strict;
        int expected;
    };
    const Case cases[] = {
        {"strict, same shape", make_bank(8, 37), true, 0},
        {"strict, 7 programs into 8", make_bank(7, 37), true, bank_error::k_program_count},
        {"strict, third program with 36 parameters", third_short, true, bank_error::k_param_count},
        {"non-strict, 3 programs", make_bank(3, 10), false, 0},
        {"non-strict, third program with 36 parameters", third_short, false, 0},
    };
    for (const Case& c : cases) {
        BankManager target = make_bank(8, 37);
        for (int i = 0; i < 8; ++i) {
            // Target names differ from the source, so a successful load shows in the bytes.
            target.use_prog(i).set_name("Target " + std::to_string(i));
        }
        const Bytes before = bytes_of(target);
        const Bytes b = bytes_of(c.source);
        EXPECT_EQ(fxbase::read_bank_body(b.data(), b.size(), target, c.strict), c.expected) << c.what;
        // Success replaces the target with exactly the source bytes; failure leaves it unchanged.
        EXPECT_EQ(bytes_of(target), c.expected == 0 ? b : before) << c.what;
    }
}

}  // namespace
