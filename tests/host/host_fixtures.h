#pragma once
// Fixtures the host-level tests share: a plug-in library loaded through its entry, with
// instances opened by the command-line host's code, and a scratch folder per test in
// which kestrel-render runs as a user runs it.

#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace host_test {

// Loads the library at `path` once per test.
template <const char* path>
class LoadedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(library.open(path), 0) << library.error(); }

    std::unique_ptr<host::Vst2Host> open_instance(host::HostBehaviour behaviour = {})
    {
        auto h = std::make_unique<host::Vst2Host>(behaviour);
        EXPECT_EQ(h->open(library.entry(), library.directory()), 0);
        return h;
    }

    host::PluginLibrary library;
};

#ifdef KESTREL_PLUGIN
inline constexpr char kestrel_plugin_path[] = KESTREL_PLUGIN;
#endif
inline constexpr char gain_plugin_path[] = TEST_GAIN_PLUGIN;

struct CliResult {
    int exit_code;
    std::string out;  // standard output and error together
};

// A fresh folder per test, removed afterwards, and kestrel-render run in it.
class RenderCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path()
              / ("kestrel_render_test_" + std::to_string(::getpid()) + "_"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // kestrel-render with `args`, its standard output and error together.
    CliResult run(const std::string& args)
    {
        const std::string command = std::string(KESTREL_RENDER) + " " + args + " >" + path("log.txt") + " 2>&1";
        const int status = std::system(command.c_str());
        return {exit_code(status), contents("log.txt")};
    }
    // Standard output alone (standard error goes to `err`).
    int run_split(const std::string& args, std::string& out, std::string& err)
    {
        const std::string command = std::string(KESTREL_RENDER) + " " + args + " >" + path("stdout.txt") + " 2>"
                                    + path("stderr.txt");
        const int status = std::system(command.c_str());
        out = contents("stdout.txt");
        err = contents("stderr.txt");
        return exit_code(status);
    }
    std::string contents(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    template <typename Bytes>
    void write(const std::string& name, const Bytes& data)
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    std::filesystem::path dir;

private:
    static int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

}  // namespace host_test
