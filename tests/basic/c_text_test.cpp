// Numbers and letter case read and written as in the "C" locale, checked in the "C"
// locale and again under a comma-decimal locale, where the C library's own functions
// would read "90.5" as 90 and print "440,0".
#include "basic/c_text.h"

#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double k_inf = std::numeric_limits<double>::infinity();
constexpr int k_none = -1;

struct ScanCase {
    const char* text;
    int consumed;  // characters read, k_none when no number starts there
    double value;  // NaN for a NaN
};

// What "%lf" reads in the "C" locale.
const ScanCase kScanCases[] = {
    {"90.5", 4, 90.5},
    {"  -1.25e2x", 9, -125.0},
    {"\t+6 dB", 3, 6.0},
    {".5", 2, 0.5},
    {"5.", 2, 5.0},
    {"0x1.8p1", 7, 3.0},
    {"-0X10 Hz", 5, -16.0},
    {"0x", 1, 0.0},
    {"inf", 3, k_inf},
    {"-Infinity", 9, -k_inf},
    {"nan", 3, std::nan("")},
    {"1e999", 5, k_inf},
    {"-1e999", 6, -k_inf},
    {"1e-999", 6, 0.0},
    {"0.000001e-320", 13, 0.0},
    {"0x1p-99999", 10, 0.0},
    {"1e", 1, 1.0},
    {"90,5", 2, 90.0},
    {"", k_none, 0.0},
    {"abc", k_none, 0.0},
    {"- 5", k_none, 0.0},
    {"+-5", k_none, 0.0},
    {".", k_none, 0.0},
};

void check_scan()
{
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        double value = 42.0;
        const char* end = basic::scan_double(c.text, value);
        if (c.consumed == k_none) {
            EXPECT_EQ(end, nullptr);
            EXPECT_EQ(value, 42.0);
            continue;
        }
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end - c.text, c.consumed);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(value, c.value);
        }
    }
    double untouched = 1.0;
    EXPECT_EQ(basic::scan_double(nullptr, untouched), nullptr);
}

void check_print()
{
    struct PrintCase {
        double value;
        int precision;
        bool fixed;
        const char* text;
    };
    const PrintCase cases[] = {
        {440.0, 1, true, "440.0"},       {1234.5678, 2, true, "1234.57"}, {2.5, 0, true, "2"},
        {-0.5, 0, true, "-0"},           {1e21, 1, true, "1000000000000000000000.0"},
        {90.5, 3, true, "90.500"},       {k_inf, 3, true, "inf"},          {-k_inf, 1, true, "-inf"},
        {0.0001234567, 6, false, "0.000123457"}, {1234567.0, 6, false, "1.23457e+06"},
        {100.0, 6, false, "100"},        {0.5, 6, false, "0.5"},          {256.003, 6, false, "256.003"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64] = "#";
        const std::size_t length = c.fixed ? basic::print_fixed(text, sizeof(text), c.value, c.precision)
                                           : basic::print_general(text, sizeof(text), c.value, c.precision);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(length, std::string(c.text).size());
    }
    // A short buffer keeps what fits, terminated, and the full length is answered.
    char small[4] = "###";
    EXPECT_EQ(basic::print_fixed(small, sizeof(small), 123.456, 2), 6u);
    EXPECT_STREQ(small, "123");
    EXPECT_EQ(basic::print_fixed(nullptr, 0, 1.0, 1), 3u);
    // The largest double in fixed notation fits the internal room.
    EXPECT_EQ(basic::fixed_text(std::numeric_limits<double>::max(), 2).size(), 309u + 3u);
    EXPECT_EQ(basic::fixed_text(1.0, 2), "1.00");
}

void check_int_and_case()
{
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    };
    const IntCase ints[] = {{"42", true, 42},    {"+7", true, 7},   {"-3", true, -3},  {" 4", false, 0},
                            {"4x", false, 0},    {"", false, 0},    {"+", false, 0},   {"+-3", false, 0},
                            {"99999999999", false, 0}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        int value = 99;
        EXPECT_EQ(basic::parse_int(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99);
    }
    EXPECT_TRUE(basic::equal_no_case("KN_37_Ab", "kn_37_aB"));
    EXPECT_FALSE(basic::equal_no_case("kn", "kn_"));
    // Bytes outside ASCII are compared as they are (a Latin-1 locale would fold these).
    EXPECT_FALSE(basic::equal_no_case("\xC4", "\xE4"));
    EXPECT_FALSE(basic::equal_no_case("[", "{"));
    EXPECT_TRUE(basic::starts_with_no_case("NRPN_12", "nrpn_"));
    EXPECT_TRUE(basic::starts_with_no_case("id_CC_3", "cc_", 3));
    EXPECT_FALSE(basic::starts_with_no_case("cc", "cc_"));
    EXPECT_FALSE(basic::starts_with_no_case("cc", "c", 5));
}

TEST(CText, ReadsAndWritesAsTheCLocale)
{
    check_scan();
    check_print();
    check_int_and_case();
}

TEST(CText, SameUnderACommaDecimalLocale)
{
    const test_support::CommaLocale locale;
    if (!locale.ok()) {
        GTEST_SKIP() << test_support::CommaLocale::skip_reason();
    }
    // The locale is in force: the C library itself now writes a comma.
    char libc[16];
    std::snprintf(libc, sizeof(libc), "%.1f", 440.0);
    ASSERT_STREQ(libc, "440,0");
    check_scan();
    check_print();
    check_int_and_case();
}

}  // namespace
