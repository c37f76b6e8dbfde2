// kestrel-render as a user runs it: exit codes, messages and the files it writes.
#include "tools/render/audio_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct CliResult {
    int exit_code;
    std::string out;  // standard output and error together
};

class RenderCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path()
              / ("kestrel_render_test_" + std::to_string(::getpid()) + "_"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    CliResult run(const std::string& args)
    {
        const fs::path log = dir / "log.txt";
        const std::string command = std::string(KESTREL_RENDER) + " " + args + " >" + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A test tone file: `channels` channels at `rate`, 0.5 s, amplitude 0.5.
    void write_tone(const std::string& name, int channels, int rate)
    {
        host::AudioFileWriter w;
        ASSERT_EQ(w.open(path(name), channels, rate, host::SampleFormat::float32), 0) << w.error();
        std::vector<float> data(static_cast<std::size_t>(rate / 2) * channels);
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i / channels)));
        }
        ASSERT_EQ(w.write(data.data(), rate / 2), 0);
        ASSERT_EQ(w.close(), 0);
    }

    // Reads a file whole: channels, rate and samples.
    std::vector<float> read_all(const std::string& name, int& channels, int& rate)
    {
        host::AudioFileReader r;
        EXPECT_EQ(r.open(path(name)), 0) << r.error();
        channels = r.channels();
        rate = r.sample_rate();
        std::vector<float> data(static_cast<std::size_t>(r.frames()) * channels);
        EXPECT_EQ(r.read(data.data(), r.frames()), r.frames());
        return data;
    }

    fs::path dir;
    const std::string plugin = TEST_GAIN_PLUGIN;
};

TEST_F(RenderCli, FailuresHaveTheirExitCodeAndSayWhy)
{
    write_tone("tone.wav", 2, 44100);
    write_tone("low.wav", 1, 22050);
    write_tone("three.wav", 3, 48000);
    std::ofstream(path("text.wav")) << "not audio";
    const struct {
        std::string args;
        int exit_code;
        const char* says;
    } cases[] = {
        {"--frobnicate " + plugin + " " + path("o.wav"), 1, "unknown option"},
        {"", 1, "usage"},
        {path("missing.so") + " " + path("o.wav"), 2, "no plug-in library"},
        {std::string(TEST_NO_ENTRY_LIBRARY) + " " + path("o.wav"), 2, "neither VSTPluginMain nor main"},
        {plugin + " " + path("absent.wav") + " " + path("o.wav"), 3, "cannot read"},
        {plugin + " " + path("text.wav") + " " + path("o.wav"), 3, "cannot read"},
        {plugin + " " + path("low.wav") + " " + path("o.wav"), 3, "22050 Hz"},
        {plugin + " " + path("three.wav") + " " + path("o.wav"), 3, "mono or stereo"},
        {"--program Loud " + plugin + " " + path("o.wav"), 4, "no program 'Loud'"},
        {"--program 2 " + plugin + " " + path("o.wav"), 4, "no program '2'"},
        {"--param Volume=3 " + plugin + " " + path("o.wav"), 4, "no parameter 'Volume'"},
        {"--param Gain=loud " + plugin + " " + path("o.wav"), 5, "does not take 'loud'"},
        {"--tempo fast " + plugin + " " + path("o.wav"), 5, "--tempo"},
        {"--block 0 " + plugin + " " + path("o.wav"), 5, "--block"},
        {"--load-state " + path("absent.bank") + " " + plugin + " " + path("o.wav"), 6, "cannot read the state"},
        {"--load-state " + path("tone.wav") + " " + plugin + " " + path("o.wav"), 5, "refused the state"},
        {plugin + " " + path("tone.wav") + " " + path("o.mp3"), 6, "unknown output type"},
        {plugin + " " + path("tone.wav") + " " + path("no/such/dir/o.wav"), 6, "cannot write"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(RenderCli, RendersAFileWithProgramAndTypedParameters)
{
    write_tone("mono48.wav", 1, 48000);
    // Program 1 is -24 dB inverted; the typed gain then overrides its level.
    const CliResult r = run("--program \"Quiet Invert\" --param gain=-6 --block 333 " + plugin + " " + path("mono48.wav") + " "
                      + path("out.flac"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    int channels = 0;
    int rate = 0;
    const std::vector<float> in = read_all("mono48.wav", channels, rate);
    const std::vector<float> out = read_all("out.flac", channels, rate);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(out.size(), in.size());
    const float gain = -std::pow(10.0f, -6.0f / 20.0f);
    for (std::size_t i = 0; i < in.size(); i += 97) {
        ASSERT_NEAR(out[i], in[i] * gain, 2e-6) << i;  // 24-bit FLAC
    }
}

TEST_F(RenderCli, DemoWithoutInputIsFloatStereo)
{
    const CliResult r = run("--rate 96000 --tail 0.5 " + plugin + " " + path("demo.wav"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("peak"), std::string::npos);
    host::AudioFileReader reader;
    ASSERT_EQ(reader.open(path("demo.wav")), 0);
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sample_rate(), 96000);
    EXPECT_EQ(reader.frames(), static_cast<std::int64_t>(6.5 * 96000 + 0.5 * 96000));
}

TEST_F(RenderCli, ListShowsProgramsAndParameterTexts)
{
    const CliResult r = run("--list --param polarity=invert " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    for (const char* text : {"Test Gain", "2 in, 2 out, 2 programs, 2 parameters", "0  Unity  (current)", "Quiet Invert",
                             "Gain", "dB", "invert"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
}

TEST_F(RenderCli, SavedStateComesBack)
{
    ASSERT_EQ(run("--param Gain=-12 --save-state " + path("s.bank") + " " + plugin).exit_code, 0);
    ASSERT_TRUE(fs::exists(path("s.bank")));
    const CliResult r = run("--list --load-state " + path("s.bank") + " " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("-12.0"), std::string::npos) << r.out;
}

TEST_F(RenderCli, DemoAllWritesOneFilePerProgramWithLevels)
{
    const CliResult r = run("--demo-all " + plugin + " " + path("demo"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "demo" / "00_Unity.wav"));
    EXPECT_TRUE(fs::exists(dir / "demo" / "01_Quiet_Invert.wav"));
    // The demo peaks at -6 dBFS; program 1 takes 24 dB off.
    EXPECT_NE(r.out.find("Unity                    peak   -6.02 dBFS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Quiet Invert             peak  -30.02 dBFS"), std::string::npos) << r.out;
}

}  // namespace
