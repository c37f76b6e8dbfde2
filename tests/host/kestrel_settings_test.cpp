// The setting file named in the per-user store is loaded when an instance starts, when
// autoload is on: its parameter order decides what the host sees at each index.
#include "sys/persistent_key_list.h"
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Fixture that points XDG_CONFIG_HOME at a directory of its own for each test and puts the
// previous value back afterwards.
class KestrelSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at once out of each other's directories; the
        // remove_all clears what an earlier run with the same id left behind.
        dir_ = fs::temp_directory_path() / ("kestrel_settings_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // had_old_ tells an unset variable from an empty one, so TearDown can unset it rather than
        // set it to an empty value.
        had_old_ = old != nullptr;
        old_ = had_old_ ? old : "";
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        ASSERT_EQ(library_.open(KESTREL_PLUGIN), 0) << library_.error();
    }
    void TearDown() override
    {
        if (had_old_) {
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(dir_);
    }

    void remember(const std::string& file, const char* autoload)
    {
        sys::PersistentKeyList key("Tessarine/Kestrel/Autoload", true);
        ASSERT_EQ(key.write("LatestConfigFile", file), 0);
        ASSERT_EQ(key.write("LatestConfigAutoload", autoload), 0);
    }

    std::string param_name(host::Vst2Host& h, int index)
    {
        // Zero-filled and far larger than the name the plug-in writes, so the result is terminated
        // whatever is written.
        char buffer[256] = {};
        h.dispatch(effGetParamName, index, 0, buffer);
        return buffer;
    }

    fs::path dir_;
    bool had_old_ = false;
    std::string old_;
    host::PluginLibrary library_;
};

TEST_F(KestrelSettings, AutoloadAppliesTheParameterOrderOfTheLatestFile)
{
    const fs::path file = dir_ / "order.cfg.txt";
    // The map places internal 2 ("Comb") at host 0 and internal 0 ("Tempo") at host 1.
    std::ofstream(file) << "Kestrel_config_section =\n{\n   version = 1.00\n"
                           "   parameter_reorder_map = { 2_Comb 0_Tempo }\n}\n";

    struct Case {
        const char* autoload;
        const char* host0;
        const char* host1;
        const char* host2;
    };
    // Host 2 is the first internal index the map left free (1, "Comb Mode").
    const Case cases[] = {{"1", "Comb", "Tempo", "Comb Mode"}, {"0", "Tempo", "Comb Mode", "Comb"}};
    // Each case writes the store first and then opens a new instance, because the file is read
    // when an instance starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoload);
        remember(file.string(), c.autoload);
        host::Vst2Host h;
        ASSERT_EQ(h.open(library_.entry(), library_.directory()), 0);
        EXPECT_EQ(param_name(h, 0), c.host0);
        EXPECT_EQ(param_name(h, 1), c.host1);
        EXPECT_EQ(param_name(h, 2), c.host2);
    }
}

TEST_F(KestrelSettings, AFileOfAnotherProductChangesNothing)
{
    const fs::path file = dir_ / "other.cfg.txt";
    std::ofstream(file) << "Other_config_section =\n{\n   parameter_reorder_map = { 2_Comb 0_Tempo }\n}\n";
    remember(file.string(), "1");
    host::Vst2Host h;
    ASSERT_EQ(h.open(library_.entry(), library_.directory()), 0);
    // Tempo still at host 0 means the map was not applied.
    EXPECT_EQ(param_name(h, 0), "Tempo");
}

}  // namespace
