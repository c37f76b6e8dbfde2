/*
 * These tests check the platform separator, join_path's rule of one separator between the parts,
 * and that get_module_dir names the running test program's folder without a trailing separator.
 */
#include "sys/module_dir.h"
#include "sys/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Path, SeparatorOfThePlatform)
{
#ifdef _WIN32
    EXPECT_EQ(sys::path_separator(), '\\');
#else
    EXPECT_EQ(sys::path_separator(), '/');
#endif
}

TEST(Path, JoinPutsOneSeparatorBetween)
{
    // Built from path_separator so the same expected strings hold on every platform.
    const std::string s(1, sys::path_separator());
    const struct {
        std::string dir;
        std::string name;
        std::string joined;
    } cases[] = {
        {"/plugins", "Tessarine", "/plugins" + s + "Tessarine"},
        {"/plugins" + s, "Tessarine", "/plugins" + s + "Tessarine"},
        {"/plugins/", "Tessarine", "/plugins/Tessarine"},  // '/' is a separator on every platform
        {"/", "x", "/x"},
        {"", "Tessarine", "Tessarine"},
        {"/plugins", "", "/plugins"},
        {"", "", ""},
        {"a b", "c d", "a b" + s + "c d"},
    };
    // The streamed text quotes both inputs, so a failing case can be told apart from the others.
    for (const auto& c : cases) {
        EXPECT_EQ(sys::join_path(c.dir, c.name), c.joined) << '"' << c.dir << "\" + \"" << c.name << '"';
    }
    // Nested joins add one separator at each level.
    EXPECT_EQ(sys::join_path(sys::join_path("/plugins", "Tessarine"), "Kestrel VST2"),
              "/plugins" + s + "Tessarine" + s + "Kestrel VST2");
}

TEST(ModuleDir, IsTheFolderOfThisProgram)
{
    const std::string dir = sys::get_module_dir();
    ASSERT_FALSE(dir.empty());
    // The folder is returned without a trailing separator.
    EXPECT_NE(dir.back(), sys::path_separator());
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
#ifndef _WIN32
    // The test program is linked with the code, so its own file lies in that folder.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::read_symlink("/proc/self/exe").parent_path(), dir))
        << dir;
#endif
}

}  // namespace
