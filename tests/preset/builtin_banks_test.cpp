// The built-in banks are generated from the readable table in resources/banks/; these tests
// keep the committed resources, the table and the writer in agreement.
#include "preset/bank_file.h"

#include "bank_test_support.h"
#include "tools/bankgen/program_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace bank_test;

namespace {

// Root of the source tree, taken from the KESTREL_SOURCE_DIR macro; the table text and the
// committed .pbk resources are both found relative to it.
const std::string source_dir = KESTREL_SOURCE_DIR;

// Failures are recorded with EXPECT rather than ASSERT, so whatever was parsed is still returned
// and the caller's own size checks stop the test.
bankgen::ProgramTable load_table()
{
    std::ifstream in(source_dir + "/resources/banks/builtin_programs.txt");
    bankgen::ProgramTable table;
    std::string error;
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(bankgen::parse_program_table(in, table, error)) << error;
    return table;
}

// Reads a committed resource as raw bytes; if the file cannot be opened the stream yields nothing
// and the result is empty, which the callers' size checks then catch.
Bytes committed(const char* name)
{
    std::ifstream in(source_dir + "/resources/TSPB/" + name + ".pbk", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BuiltinBanks, TableHoldsTheProductPrograms)
{
    const bankgen::ProgramTable table = load_table();
    const std::vector<std::string> names = {"Medium Comb",  "Med Neg Comb, Dmp LFO", "Female Turtle",
                                            "Fire Crawler", "Mud In Mug",            "Cat Mechanics On Duty",
                                            "Vibrato",      "Deep Vib + Dampolo 2"};
    EXPECT_EQ(table.names, names);
    // The table is parameter-major: 37 rows, one per parameter, each holding one value per
    // program, so rows[k][i] is parameter k of program i.
    ASSERT_EQ(table.rows.size(), 37u);
    // A few values read straight from the table, as stored single-precision bits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(table.rows[0][0]), 0x3EAAAAABu);  // 0.33333334
    EXPECT_EQ(table.rows[2][2], 0.345943f);
    EXPECT_EQ(table.rows[36][5], 0.6605525f);
    EXPECT_EQ(table.rows[4][7], 0.06f);

    // Every entry is written as the shortest decimal of its stored value.
    std::ifstream in(source_dir + "/resources/banks/builtin_programs.txt");
    std::string line;
    std::size_t row = 0;
    // Walks the text again beside the parsed rows. Blank lines, '#' comments and program lines are
    // skipped, and each data line's first word (its row number) is dropped, so `row` counts data
    // lines and each remaining word is program column `prog`.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#' || first == "program") {
            continue;
        }
        std::string word;
        for (std::size_t prog = 0; words >> word; ++prog) {
            char shortest[32];
            // to_chars on a float with no format gives the shortest text that reads back to the
            // same bits, so an entry written with extra or missing digits fails here.
            const auto res = std::to_chars(shortest, shortest + sizeof shortest, table.rows[row][prog]);
            EXPECT_EQ(std::string(shortest, res.ptr), word) << "row " << row << ", program " << prog;
        }
        ++row;
    }
}

// Rebuilds the expected file: the 'TSPB' tag, the body size as a big-endian 32-bit word, then the
// bank's own bytes. With 8 programs of 37 values, a record is 12 head + 64 name + 148 value bytes
// = 224, the body is 8 + 8 × 224 = 1800 (0x708) and the file 8 + 1800 = 1808.
TEST(BuiltinBanks, CommittedResourcesAreTheTableThroughTheWriter)
{
    const fxbase::BankManager bank = bankgen::make_bank(load_table());
    Bytes expected = {'T', 'S', 'P', 'B'};
    put_u32(expected, static_cast<std::uint32_t>(bank.get_size()));
    const Bytes body = bytes_of(bank);
    expected.insert(expected.end(), body.begin(), body.end());

    // Both resource names must hold the same bytes, and every record head must show word 0, a
    // 64-byte name field (0x40), 37 values (0x25) and no extra bytes.
    for (const char* name : {"DEFAULT_PRESET_BANK", "STATIC_PRESETS"}) {
        const Bytes file = committed(name);
        ASSERT_EQ(file.size(), 1808u) << name;
        EXPECT_EQ(file, expected) << name;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
                  (Bytes{'T', 'S', 'P', 'B', 0, 0, 0x07, 0x08, 0, 0, 0, 8, 0, 0, 0, 0xE0}))
            << name;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::size_t at = 16 + i * 224;
            EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + 12),
                      (Bytes{0, 0, 0, 0, 0, 0x40, 0, 0x25, 0, 0, 0, 0}))
                << name << " record " << i;
        }
    }
}

TEST(BuiltinBanks, ResourcesDecodeToTheTable)
{
    const bankgen::ProgramTable table = load_table();
    // Upper- and lower-case names must reach the same resources. Values are compared as bit
    // patterns, so even a sign-of-zero or NaN payload difference fails.
    for (const char* name : {"DEFAULT_PRESET_BANK", "default_preset_bank", "STATIC_PRESETS", "static_presets"}) {
        fxbase::BankManager bank;
        ASSERT_EQ(fxbase::read_bank_resource(name, bank), 0) << name;
        ASSERT_EQ(bank.get_nbr_prog(), 8) << name;
        for (int i = 0; i < 8; ++i) {
            const fxbase::ProgramSlot& p = bank.use_prog(i);
            EXPECT_EQ(p.get_name(), table.names[static_cast<std::size_t>(i)]) << name;
            EXPECT_EQ(p.get_program_word(), 0u);
            EXPECT_EQ(p.get_extra_size(), 0u);
            ASSERT_EQ(p.get_nbr_param(), 37) << name;
            for (int k = 0; k < 37; ++k) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(p.get_values()[static_cast<std::size_t>(k)]),
                          std::bit_cast<std::uint32_t>(table.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]))
                    << name << " program " << i << " parameter " << k;
            }
        }
    }
}

TEST(BuiltinBanks, TableParserRejectsMalformedLines)
{
    // Each text must be refused with a message: program numbers not starting at 0, an unquoted
    // name, a first data row numbered 1, more values than programs, 1.5, trailing characters, nan,
    // a program line after data, and no programs at all.
    const char* bad[] = {
        "program 1 \"skips 0\"\n0 0.5\n",
        "program 0 unquoted\n0 0.5\n",
        "program 0 \"A\"\n1 0.5\n",
        "program 0 \"A\"\n0 0.5 0.5\n",
        "program 0 \"A\"\n0 1.5\n",
        "program 0 \"A\"\n0 0.5x\n",
        "program 0 \"A\"\n0 nan\n",
        "program 0 \"A\"\n0 0.5\nprogram 1 \"late\"\n",
        "# nothing\n",
    };
    for (const char* text : bad) {
        std::istringstream in(text);
        bankgen::ProgramTable table;
        std::string error;
        EXPECT_FALSE(bankgen::parse_program_table(in, table, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::istringstream good("# c\nprogram 0 \"A b\"\nprogram 1 \"C\"\n0 0.5 1\n1 0 0.25\n");
    bankgen::ProgramTable table;
    std::string error;
    ASSERT_TRUE(bankgen::parse_program_table(good, table, error)) << error;
    EXPECT_EQ(table.names, (std::vector<std::string>{"A b", "C"}));
    EXPECT_EQ(table.rows, (std::vector<std::vector<float>>{{0.5f, 1.0f}, {0.0f, 0.25f}}));
}

}  // namespace
