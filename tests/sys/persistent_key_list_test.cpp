/*
 * These tests check PersistentKeyList: opening a missing path fails until it has been created,
 * values outlive the object and are replaced by later writes, and reads stop at k_max_value_length
 * characters. They also check that open_url refuses null or empty input and that format_error_text
 * stays inside its buffer and terminates it.
 */
#include "sys/error_text.h"
#include "sys/open_url.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// A key of each test's own, so that the tests never touch the product's values nor one
// another's when they run in parallel processes.
class PersistentKeyListTest : public ::testing::Test {
protected:
    // The test's name makes this tree its own, so parallel tests never share keys.
    const std::string test_root =
        std::string("Tessarine-Tests-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string test_path = test_root + "/PersistentKeyList/Inner/";

    // Run before a tree exists and again after one was made, so remove_tree must answer 0 in both
    // cases.
    void SetUp() override { ASSERT_EQ(sys::PersistentKeyList::remove_tree(test_root), 0); }
    void TearDown() override { EXPECT_EQ(sys::PersistentKeyList::remove_tree(test_root), 0); }
};

// The key is destroyed at the end of the try block; the function answers the exception text, or
// "no exception".
std::string thrown_text(const std::string& path, bool create)
{
    try {
        // The second argument asks for the path to be created when it is missing.
        sys::PersistentKeyList key(path, create);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(PersistentKeyListTest, OpeningAMissingPathThrowsUntilCreated)
{
    EXPECT_EQ(thrown_text(test_path, false), "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.");
    EXPECT_EQ(thrown_text(test_path, true), "no exception");
    EXPECT_EQ(thrown_text(test_path, false), "no exception");
    // Creating the inner path also created its parents, which now open without creation.
    EXPECT_EQ(thrown_text(test_root + "/PersistentKeyList", false), "no exception");
}

TEST_F(PersistentKeyListTest, ValuesSurviveTheObjectAndAreReplaced)
{
    {
        sys::PersistentKeyList key(test_path, true);
        EXPECT_EQ(key.write("Autobind Mode", "1"), 0);
        EXPECT_EQ(key.write("LatestConfigFile", "C:\\some dir\\my, file.cfg.txt"), 0);
        EXPECT_EQ(key.write("Empty", ""), 0);
        // Writing the same name again replaces the value; the read below sees "0".
        EXPECT_EQ(key.write("Autobind Mode", "0"), 0);
    }
    sys::PersistentKeyList key(test_path, false);
    std::string value = "stale";
    EXPECT_EQ(key.read("Autobind Mode", value), 0);
    EXPECT_EQ(value, "0");
    EXPECT_EQ(key.read("LatestConfigFile", value), 0);
    EXPECT_EQ(value, "C:\\some dir\\my, file.cfg.txt");
    EXPECT_EQ(key.read("Empty", value), 0);
    EXPECT_EQ(value, "");

    value = "stale";
    EXPECT_EQ(key.read("Missing", value), -1);
    // A failed read answers -1 and empties the value instead of leaving the stale text.
    EXPECT_EQ(value, "");
    // Values belong to their key, not to its parent.
    sys::PersistentKeyList parent(test_root + "/PersistentKeyList", false);
    EXPECT_EQ(parent.read("Autobind Mode", value), -1);
}

TEST_F(PersistentKeyListTest, ReadsAtMost1023Characters)
{
    sys::PersistentKeyList key(test_path, true);
    // A value of k_max_value_length (1023) characters reads back. One more character is still
    // written, but reading it fails and clears the output.
    const std::string longest(sys::PersistentKeyList::k_max_value_length, 'x');
    ASSERT_EQ(key.write("Longest", longest), 0);
    ASSERT_EQ(key.write("TooLong", longest + "y"), 0);
    std::string value;
    EXPECT_EQ(key.read("Longest", value), 0);
    EXPECT_EQ(value, longest);
    value = "stale";
    EXPECT_EQ(key.read("TooLong", value), -1);
    EXPECT_EQ(value, "");
}

TEST(OpenUrl, RefusesAMissingAddress)
{
    // Both a null and an empty address are refused with -1.
    EXPECT_EQ(sys::open_url(nullptr), -1);
    EXPECT_EQ(sys::open_url(""), -1);
}

TEST(ErrorText, IsBoundedAndTerminated)
{
    char text[sys::k_error_text_size];
    // The returned length must match the text up to its terminator.
    const std::size_t len = sys::format_error_text(2, text, sizeof(text));  // "file not found" on both systems
    EXPECT_GT(len, 0u);
    EXPECT_EQ(std::string(text).size(), len);

    char small[8];
    // Filled with 'z' so that any NUL found below must come from the call.
    std::memset(small, 'z', sizeof(small));
    EXPECT_LE(sys::format_error_text(2, small, sizeof(small)), 7u);
    // A terminator lies inside the 8 bytes, so the text was cut to fit.
    EXPECT_LT(std::string(small, sizeof(small)).find('\0'), sizeof(small));
    // A size of 0 answers 0.
    EXPECT_EQ(sys::format_error_text(2, small, 0), 0u);
}

}  // namespace
