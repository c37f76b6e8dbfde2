// kestrel-render as a user runs it: exit codes, messages and the files it writes.
#include "tests/host/host_fixtures.h"
#include "tools/render/audio_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using host_test::CliResult;

// Test fixture for the render command line. The helpers write and read audio files in the folder
// the fixture gives as `dir`, and the tests launch the renderer through `run` and `run_split` and
// compare its messages, exit codes and output files.
class RenderCli : public host_test::RenderCliTest {
protected:
    // The files in the test's folder, hidden ones included, but for the logs.
    std::vector<std::string> files() const
    {
        // Lists the folder so tests can compare its contents against an exact list. The three log
        // names are skipped so that captured output never appears as a file the render left
        // behind.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != "log.txt" && name != "stdout.txt" && name != "stderr.txt") {
                names.push_back(name);
            }
        }
        // directory_iterator has no fixed order, and sorting makes the comparisons with
        // brace-initialised lists independent of it.
        std::sort(names.begin(), names.end());
        return names;
    }
    void write_samples(const std::string& name, int channels, int rate, const std::vector<float>& data,
                       host::SampleFormat format = host::SampleFormat::float32)
    {
        // `data` is interleaved, so the frame count is its size divided by `channels`. For
        // example, 1000 mono samples give 1000 frames. A failed ASSERT here returns only from this
        // helper, not from the calling test.
        host::AudioFileWriter w;
        ASSERT_EQ(w.open(path(name), channels, rate, format), 0) << w.error();
        ASSERT_EQ(w.write(data.data(), static_cast<std::int64_t>(data.size()) / channels), 0);
        ASSERT_EQ(w.close(), 0);
    }

    // A test tone file: `channels` channels at `rate`, 0.5 s, amplitude 0.5.
    void write_tone(const std::string& name, int channels, int rate)
    {
        host::AudioFileWriter w;
        ASSERT_EQ(w.open(path(name), channels, rate, host::SampleFormat::float32), 0) << w.error();
        // Half a second of frames times the channel count. At 44100 Hz stereo this is 22050 frames
        // and 44100 samples.
        std::vector<float> data(static_cast<std::size_t>(rate / 2) * channels);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // `i / channels` is the frame index, so every channel of a frame holds the same value.
            // The phase advances 0.01 rad per frame and first reaches the 0.5 peak near frame 157,
            // well inside even the shortest tone.
            data[i] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i / channels)));
        }
        ASSERT_EQ(w.write(data.data(), rate / 2), 0);
        ASSERT_EQ(w.close(), 0);
    }

    // Reads a file whole: channels, rate and samples.
    std::vector<float> read_all(const std::string& name, int& channels, int& rate)
    {
        // Uses EXPECT rather than ASSERT so the helper can still return a vector. The output
        // parameters are overwritten on every call, so a caller that reads two files keeps the
        // second file's channels and rate.
        host::AudioFileReader r;
        EXPECT_EQ(r.open(path(name)), 0) << r.error();
        channels = r.channels();
        rate = r.sample_rate();
        std::vector<float> data(static_cast<std::size_t>(r.frames()) * channels);
        EXPECT_EQ(r.read(data.data(), r.frames()), r.frames());
        return data;
    }

    // The test gain plug-in. Later tests show it has two programs, "Unity" and "Quiet Invert", and
    // two parameters, Gain and Polarity.
    const std::string plugin = TEST_GAIN_PLUGIN;
};

// Each failure class has its own exit code: 1 usage, 2 plug-in library, 3 input, 4 unknown program
// or parameter, 5 bad value, 6 output, 9 state file. Each message must also say why the run
// failed.
TEST_F(RenderCli, FailuresHaveTheirExitCodeAndSayWhy)
{
    write_tone("tone.wav", 2, 44100);
    write_tone("low.wav", 1, 22050);
    // Three channels is the smallest count the renderer refuses with "mono or stereo".
    write_tone("three.wav", 3, 48000);
    // A file with a .wav name but text inside, so the refusal must come from reading the content,
    // not from the extension.
    std::ofstream(path("text.wav")) << "not audio";
    // The "2" program case fails because the gain plug-in's programs are numbered 0 and 1. The "7"
    // parameter case fails because parameters are looked up by index as well as by name, and there
    // is no index 7.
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
        {plugin + " " + path("three.wav") + " " + path("o.wav"), 3, "mono or stereo"},
        {"--program Loud " + plugin + " " + path("o.wav"), 4, "no program 'Loud'"},
        {"--program 2 " + plugin + " " + path("o.wav"), 4, "no program '2'"},
        {"--param Volume=3 " + plugin + " " + path("o.wav"), 4, "no parameter 'Volume'"},
        {"--param Gain=loud " + plugin + " " + path("o.wav"), 5, "does not take 'loud' (range -48.0 dB to 12.0 dB)"},
        {"--param Gain=@1.5 " + plugin + " " + path("o.wav"), 5, "no normalized value"},
        {"--param 7=0 " + plugin + " " + path("o.wav"), 4, "no parameter '7'"},
        {"--tempo fast " + plugin + " " + path("o.wav"), 5, "--tempo"},
        {"--block 0 " + plugin + " " + path("o.wav"), 5, "--block"},
        {"--load-state " + path("absent.fxb") + " " + plugin + " " + path("o.wav"), 9, "cannot read the state"},
        {"--load-state " + path("tone.wav") + " " + plugin + " " + path("o.wav"), 9, "not a VST state file"},
        {"--load-state " + dir.string() + " " + plugin + " " + path("o.wav"), 9, "is a folder"},
        {"--save-state " + path("s.bank") + " " + plugin, 1, ".fxb"},
        {path("tone.wav") + " " + path("o.wav"), 2, "the first argument is the plug-in library, e.g. build/linux/kestrel.so"},
        {path("tone.wav") + " " + path("tone.wav") + " " + path("o.wav"), 2, "the first argument is the plug-in"},
        {plugin + " " + path("tone.wav") + " " + path("o.mp3"), 6, "unknown output type"},
        {plugin + " " + path("tone.wav") + " " + path("no/such/dir/o.wav"), 6, "cannot write"},
    };
    // Only a substring of the output is checked, so messages may carry more text. On failure the
    // arguments and the whole output are printed.
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// `--tail 0` keeps the output exactly as long as the input, which the size check relies on. The
// tone has 24000 frames, and 24000 / 333 leaves a partial final block of 24 frames, so the last
// short block is exercised too.
TEST_F(RenderCli, RendersAFileWithProgramAndTypedParameters)
{
    write_tone("mono48.wav", 1, 48000);
    // Program 1 is -24 dB inverted; the typed gain then overrides its level.
    const CliResult r = run("--tail 0 --program \"Quiet Invert\" --param gain=-6 --block 333 " + plugin + " " + path("mono48.wav") + " "
                      + path("out.flac"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    int channels = 0;
    int rate = 0;
    const std::vector<float> in = read_all("mono48.wav", channels, rate);
    // Only the second read's channels and rate survive, so the checks below are about out.flac.
    const std::vector<float> out = read_all("out.flac", channels, rate);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 48000);
    ASSERT_EQ(out.size(), in.size());
    // -6 dB is 10^(-0.3), about 0.501. The minus sign is the inversion the program keeps after the
    // typed gain replaces its level.
    const float gain = -std::pow(10.0f, -6.0f / 20.0f);
    for (std::size_t i = 0; i < in.size(); i += 97) {
        // Every 97th sample is compared. The 2e-6 margin is well above one 24-bit step, 2^-23
        // (about 1.2e-7).
        ASSERT_NEAR(out[i], in[i] * gain, 2e-6) << i;  // 24-bit FLAC
    }
}

// Without an input file a demo is rendered. Its expected length is 6.5 s of demo plus the 0.5 s
// tail: at 96000 Hz, 624000 + 48000 = 672000 frames.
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
    // The lower-case `polarity` checks that names match regardless of case. Its choice text
    // "invert" must then show in the listing.
    const CliResult r = run("--list --param polarity=invert " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    for (const char* text : {"Test Gain", "2 in, 2 out, 2 programs, 2 parameters", "0  Unity  (current)", "Quiet Invert",
                             "Gain", "dB", "invert"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
}

TEST_F(RenderCli, SavedStateComesBack)
{
    // With no output file the run only saves the state. The next run loads it and lists, so -12.0
    // can only come from the file.
    ASSERT_EQ(run("--param Gain=-12 --save-state " + path("s.fxb") + " " + plugin).exit_code, 0);
    ASSERT_TRUE(fs::exists(path("s.fxb")));
    const CliResult r = run("--list --load-state " + path("s.fxb") + " " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("-12.0"), std::string::npos) << r.out;
}

TEST_F(RenderCli, DemoAllWritesOneFilePerProgramWithLevels)
{
    // `--demo-all` takes a folder. Files are named by two-digit program index and name, with
    // spaces turned into underscores.
    const CliResult r = run("--demo-all " + plugin + " " + path("demo"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "demo" / "00_Unity.wav"));
    EXPECT_TRUE(fs::exists(dir / "demo" / "01_Quiet_Invert.wav"));
    // The demo peaks at -6 dBFS; program 1 takes 24 dB off.
    EXPECT_NE(r.out.find("Unity                    peak   -6.02 dBFS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Quiet Invert             peak  -30.02 dBFS"), std::string::npos) << r.out;
}


// ---- outputs that are inputs, and outputs that appear whole or not at all

TEST_F(RenderCli, RefusesToWriteOverAFileItReads)
{
    // Each case names an input as the output in a different way: the same path, a path through
    // ".", a symlink, the plug-in library, and the loaded state file. Every one must be refused
    // before a.wav changes by a single byte.
    write_tone("a.wav", 2, 44100);
    const std::string before = contents("a.wav");
    fs::create_symlink(path("a.wav"), path("link.wav"));
    // s.fxb holds only "x", yet the case that loads it expects exit 6, not 9. So the output check
    // must run before the state is read.
    std::ofstream(path("s.fxb")) << "x";
    const struct {
        std::string args;
    } cases[] = {
        {plugin + " " + path("a.wav") + " " + path("a.wav")},
        {plugin + " " + path("a.wav") + " " + (dir / "." / "a.wav").string()},
        {plugin + " " + path("a.wav") + " " + path("link.wav")},
        {plugin + " " + path("a.wav") + " " + plugin},
        {"--load-state " + path("s.fxb") + " " + plugin + " " + path("a.wav") + " " + path("s.fxb")},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, 6) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("would destroy it"), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(contents("a.wav"), before) << c.args;
    }
    // Updating the state file that was loaded is no destruction.
    ASSERT_EQ(run("--save-state " + path("t.fxb") + " " + plugin).exit_code, 0);
    // Saving to the state file that was loaded is allowed even though the same path is read and
    // written.
    const CliResult update = run("--load-state " + path("t.fxb") + " --param Gain=-3 --save-state " + path("t.fxb") + " "
                                 + plugin);
    EXPECT_EQ(update.exit_code, 0) << update.out;
}

// A full disk (here a file size limit) fails the render and leaves the older file of that
// name as it was, with no partial file beside it.
TEST_F(RenderCli, AFailedWriteLeavesNoPartialFile)
{
    write_tone("tone.wav", 2, 44100);
    // An older file under the output name, which must survive the failed render byte for byte.
    std::ofstream(path("out.wav")) << "the older render";
    // dash counts the limit in 512-byte blocks: 64 KB, a third of the output.
    const std::string command = "trap '' XFSZ; ulimit -f 128; " + std::string(KESTREL_RENDER) + " --tail 0 " + plugin
                                + " " + path("tone.wav") + " " + path("out.wav") + " >" + path("log.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    // A death by signal would mean the limit killed the renderer instead of the renderer failing
    // the write itself.
    ASSERT_TRUE(WIFEXITED(status)) << contents("log.txt");
    EXPECT_EQ(WEXITSTATUS(status), 6) << contents("log.txt");
    EXPECT_EQ(contents("out.wav"), "the older render");
    // Exactly the two files remain: no temporary or partial output lies beside out.wav.
    EXPECT_EQ(files(), (std::vector<std::string>{"out.wav", "tone.wav"}));
}

// SIGTERM in the middle of a render leaves no file that looks like a render.
TEST_F(RenderCli, TerminatedRenderLeavesNoFile)
{
    // A minute of input, rendered one frame per block: seconds of work.
    std::vector<float> data(44100 * 60);
    // 60 s at 44100 Hz mono is 2646000 frames. With `--block 1` that is one processing call per
    // frame, enough work to still be running when the signal arrives.
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = 0.25f * static_cast<float>(std::sin(0.02 * static_cast<double>(i)));
    }
    write_samples("long.wav", 1, 44100, data);
    const std::string out = path("out.wav");
    const std::string in = path("long.wav");
    // The child runs the renderer directly so the test can send it a signal. `_exit(127)` ends a
    // child whose exec failed without running any of the test's code in it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(KESTREL_RENDER, KESTREL_RENDER, "--quiet", "--block", "1", plugin.c_str(), in.c_str(), out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits until the render has written some audio.
    bool writing = false;
    // Polls up to 2000 times at 5 ms, about 10 s. Any file other than the input counts, so the
    // test does not depend on the name the render writes under. The error_code form keeps a file
    // that disappears between listing and sizing from throwing.
    for (int i = 0; i < 2000 && !writing; ++i) {
        for (const std::string& name : files()) {
            std::error_code ec;
            writing = writing || (name != "long.wav" && fs::file_size(dir / name, ec) > 100000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Without this, the signal could arrive before any audio exists and the test would prove
    // nothing.
    ASSERT_TRUE(writing);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The process must end by SIGTERM itself. Catching the signal and exiting with a code would
    // fail this check.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Only the input may remain: neither out.wav nor any partial file.
    EXPECT_EQ(files(), std::vector<std::string>{"long.wav"});
}

// ---- the tail

#ifdef KESTREL_PLUGIN
// Peak of the last `seconds` of a file, in dBFS.
double end_level_dbfs(const std::string& file, double seconds, std::int64_t& frames)
{
    host::AudioFileReader r;
    EXPECT_EQ(r.open(file), 0) << r.error();
    frames = r.frames();
    std::vector<float> data(static_cast<std::size_t>(r.frames()) * r.channels());
    EXPECT_EQ(r.read(data.data(), r.frames()), r.frames());
    // Samples in the window: 0.5 s of 44100 Hz stereo is 44100 samples. `std::min` keeps the start
    // at zero for files shorter than the window.
    const auto count = static_cast<std::size_t>(seconds * r.sample_rate()) * r.channels();
    double peak = 0.0;
    for (std::size_t i = data.size() - std::min(count, data.size()); i < data.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(data[i])));
    }
    // An all-zero window gives minus infinity, which passes any "below" check.
    return peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

// The demo through "Medium Comb" and "Female Turtle" still rings when the input ends; the
// file holds the whole ring-out and ends below -90 dBFS. --demo-all follows the same rule
// (a program that rings on for 30 s is cut there, with a warning), and --tail still fixes
// the length.
TEST_F(RenderCli, RingOutIsRenderedToTheEnd)
{
    // 6.5 s at 44100 Hz is 286650 frames, the demo's length without a tail.
    const std::int64_t demo_frames = static_cast<std::int64_t>(6.5 * 44100);
    for (const char* program : {"\"Medium Comb\"", "\"Female Turtle\""}) {
        ASSERT_EQ(run("--program " + std::string(program) + " " + KESTREL_PLUGIN + " " + path("o.wav")).exit_code, 0);
        std::int64_t frames = 0;
        EXPECT_LT(end_level_dbfs(path("o.wav"), 0.5, frames), -90.0) << program;
        // The file must run at least half a second past the demo, beyond 308700 frames, or the
        // ring-out was not rendered.
        EXPECT_GT(frames, demo_frames + 44100 / 2) << program;
    }

    const CliResult all = run("--demo-all " + std::string(KESTREL_PLUGIN) + " " + path("all"));
    ASSERT_EQ(all.exit_code, 0) << all.out;
    for (const auto& file : fs::directory_iterator(dir / "all")) {
        std::int64_t frames = 0;
        const double end = end_level_dbfs(file.path().string(), 0.5, frames);
        // A file of exactly the demo plus 30 s (286650 + 1323000 = 1609650 frames) was cut at the
        // cap. It must be named in the warning instead of ringing down below -90 dBFS.
        if (frames != demo_frames + 30 * 44100) {
            EXPECT_LT(end, -90.0) << file.path() << "\n" << all.out;
        } else {
            EXPECT_NE(all.out.find(file.path().filename().string() + "': the tail was cut at 30 s"), std::string::npos)
                << all.out;
        }
    }

    ASSERT_EQ(run("--tail 0.25 --program 3 " + std::string(KESTREL_PLUGIN) + " " + path("fixed.wav")).exit_code, 0);
    host::AudioFileReader fixed;
    ASSERT_EQ(fixed.open(path("fixed.wav")), 0);
    // A fixed `--tail` overrides the ring-out rule: 6.5 + 0.25 s is 297675 frames.
    EXPECT_EQ(fixed.frames(), static_cast<std::int64_t>(6.5 * 44100 + 0.25 * 44100));
}

// Full feedback never dies away: the tail stops at 30 s and says so.
TEST_F(RenderCli, EndlessRingIsCappedWithANotice)
{
    const CliResult r = run("--program \"Medium Comb\" --param \"Fdbk Amount=100\" " + std::string(KESTREL_PLUGIN)
                            + " " + path("ring.wav"));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("the tail was cut at 30 s"), std::string::npos) << r.out;
    host::AudioFileReader reader;
    ASSERT_EQ(reader.open(path("ring.wav")), 0);
    // 36.5 s at 44100 Hz is 1609650 frames: the demo plus the 30 s cap.
    EXPECT_EQ(reader.frames(), static_cast<std::int64_t>((6.5 + 30.0) * 44100));
}

// ---- parameters as a user types them

// Each text against what the plug-in then shows, and whether a warning says it was
// clamped or read only in part.
TEST_F(RenderCli, TypedValuesAreTakenOrWarnedAbout)
{
    // The table exercises matching by name regardless of case, by index ("10") and by normalized
    // value ("@1"). It also checks the "k" suffix, typed units, partly read text and values
    // clamped to the range ends.
    const struct {
        const char* setting;
        // The spacing after the name is the listing's column width. Cases that do not pin the
        // value check only "Comb ".
        const char* shows;  // the --list line of the parameter begins with this
        const char* warning;  // nullptr: none
    } cases[] = {
        {"Comb LFO WF=Triangle", "Comb LFO WF              Triangle", nullptr},
        {"comb lfo wf=red noise", "Comb LFO WF              Red Noise", nullptr},
        {"10=Square", "Fdbk Amount LFO WF       Square", nullptr},
        {"Filt LFO WF=@1", "Filt LFO WF              Red Noise", nullptr},
        {"Comb=1k", "Comb                     1000 Hz", nullptr},
        {"Comb=2.5k", "Comb                     2500 Hz", nullptr},
        {"Filt=2k", "Filt                     2000 Hz", nullptr},
        {"Comb=440 Hz", "Comb                     440.0 Hz", nullptr},
        {"Comb=200abc", "Comb                     199.9 Hz", "only the start of the text was read"},
        {"Comb=0x100", "Comb ", "only the start of the text was read"},
        {"Comb=1,5", "Comb ", "only the start of the text was read"},
        {"Comb=5", "Comb                     20.00 Hz", "(its range is 20.00 Hz to 20480 Hz)"},
        {"Comb=99999", "Comb                     20480 Hz", "(its range is 20.00 Hz to 20480 Hz)"},
    };
    for (const auto& c : cases) {
        std::string out;
        std::string err;
        // `run_split` keeps stdout and stderr apart. The listing is read from stdout and warnings
        // from stderr.
        const int code = run_split("--list --param \"" + std::string(c.setting) + "\" " + KESTREL_PLUGIN, out, err);
        ASSERT_EQ(code, 0) << c.setting << "\n" << err;
        EXPECT_NE(out.find(c.shows), std::string::npos) << c.setting << "\n" << out;
        if (c.warning == nullptr) {
            // Without a warning, stderr must be empty, so stray messages also fail the case.
            EXPECT_EQ(err, "") << c.setting;
        } else {
            EXPECT_NE(err.find(c.warning), std::string::npos) << c.setting << "\n" << err;
        }
    }
}
#endif

TEST_F(RenderCli, ListShowsRangesAndChoices)
{
    const CliResult r = run("--list " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Exact line text, including column padding, the current value and the range taken from the
    // plug-in's displayed ends.
    EXPECT_NE(r.out.find("    0  Gain                     0.0 dB           -48.0 dB to 12.0 dB"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("    1  Polarity                 normal           choices: normal, invert"), std::string::npos)
        << r.out;
}

// ---- state files

// The header every host reads: "CcnK", the size of the rest, the kind, the plug-in's id.
void expect_header(const std::string& bytes, const char* kind)
{
    // 60 bytes is the smallest header this function reads from. The size field counts the bytes
    // after the first 8, so a 300-byte file holds 292, which is 00 00 01 24 big-endian.
    ASSERT_GE(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(0, 4), "CcnK");
    const auto size = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4])) << 24)
                      | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[5])) << 16)
                      | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6])) << 8)
                      | static_cast<unsigned char>(bytes[7]);
    EXPECT_EQ(size + 8, bytes.size());
    // The kind sits at offset 8. "FBCh" and "FPCh" are the bank and program kinds these tests
    // expect.
    EXPECT_EQ(bytes.substr(8, 4), kind);
    // The plug-in id sits at offset 16. The damaged-state test changes its first byte.
    EXPECT_EQ(bytes.substr(16, 4), "Tgan");
}

TEST_F(RenderCli, StateFilesRoundTripWithTheCurrentProgram)
{
    // A bank file records the current program, so after loading, program 1 "Quiet Invert" is
    // current with the -12 dB set before saving.
    ASSERT_EQ(run("--program \"Quiet Invert\" --param Gain=-12 --save-state " + path("s.fxb") + " " + plugin).exit_code,
              0);
    expect_header(contents("s.fxb"), "FBCh");
    CliResult r = run("--list --load-state " + path("s.fxb") + " " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("1  Quiet Invert  (current)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Gain                     -12.0 dB"), std::string::npos) << r.out;

    // One program, loaded into the program selected.
    ASSERT_EQ(run("--param Gain=-7 --save-state " + path("p.fxp") + " " + plugin).exit_code, 0);
    expect_header(contents("p.fxp"), "FPCh");
    // A program file holds one program, Unity with Gain -7, and is loaded into the selected
    // program 1. Program 1 then takes the name Unity, as the listing shows.
    r = run("--list --program 1 --load-state " + path("p.fxp") + " " + plugin);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("1  Unity  (current)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Gain                     -7.0 dB"), std::string::npos) << r.out;
}

TEST_F(RenderCli, DamagedStateFilesAreRefusedWithTheReason)
{
    ASSERT_EQ(run("--save-state " + path("s.fxb") + " " + plugin).exit_code, 0);
    const std::string good = contents("s.fxb");
    // "trailing" is 8 bytes, the count the error message must give.
    std::ofstream(path("garbage.fxb"), std::ios::binary) << good << "trailing";
    // Three bytes short of the good file, so the data ends inside the state.
    std::ofstream(path("short.fxb"), std::ios::binary) << good.substr(0, good.size() - 3);
    std::string other = good;
    // Offset 16 is the first byte of the id, so "Tgan" becomes "Xgan".
    other[16] = 'X';
    std::ofstream(path("other.fxb"), std::ios::binary) << other;
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"garbage.fxb", "8 bytes of unknown data after the state"},
        {"short.fxb", "cut short"},
        {"other.fxb", "saved by the plug-in with id 'Xgan', this one is 'Tgan'"},
    };
    for (const auto& c : cases) {
        const CliResult r = run("--list --load-state " + path(c.file) + " " + plugin);
        // All three damage kinds share exit code 9 and differ only in the reason printed.
        EXPECT_EQ(r.exit_code, 9) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.file << "\n" << r.out;
    }
}

// ---- warnings about the input and the output

TEST_F(RenderCli, BadInputAndClippedOrSilentOutputAreReported)
{
    // A WAV cut short after its header was written: 22050 frames announced, fewer there.
    write_tone("cut.wav", 1, 44100);
    // 4000 bytes of mono float32 is 1000 frames, so the header's 22050 frames are backed by only
    // 21050.
    fs::resize_file(path("cut.wav"), fs::file_size(path("cut.wav")) - 4000);
    std::vector<float> holes(1000, 0.1f);
    // One NaN and one infinity: the two samples the message must count.
    holes[10] = std::numeric_limits<float>::quiet_NaN();
    holes[20] = std::numeric_limits<float>::infinity();
    write_samples("nan.wav", 1, 44100, holes);
    write_samples("silence.wav", 1, 44100, std::vector<float>(1000, 0.0f));
    write_tone("tone.wav", 1, 44100);
    const struct {
        std::string args;
        int exit_code;
        std::string says;
    } cases[] = {
        {plugin + " " + path("cut.wav") + " " + path("o.wav"), 0, "announces 22050 frames, it holds 21050"},
        // The gain plug-in passes them on, so its output is invalid too.
        {"--tail 0 " + plugin + " " + path("nan.wav") + " " + path("o.wav"), 7, "holds 2 samples that are not numbers"},
        {plugin + " " + path("silence.wav") + " " + path("o.wav"), 0,
         "'" + path("o.wav") + "' is silent (below -120 dBFS)"},
        // +12 dB on a tone of amplitude 0.5: every sample beyond 0.25 clips.
        {"--format 16 --param Gain=12 " + plugin + " " + path("tone.wav") + " " + path("o.wav"), 0,
         "samples beyond full scale were clipped"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // Float output keeps what lies beyond full scale: nothing to report.
    const CliResult r = run("--param Gain=12 " + plugin + " " + path("tone.wav") + " " + path("f.wav"));
    // Same gain with float output: nothing clips, so no warning appears.
    EXPECT_EQ(r.out.find("clipped"), std::string::npos) << r.out;
}

#ifdef KESTREL_PLUGIN
TEST_F(RenderCli, SilentMidiPolyProgramGetsAHint)
{
    write_tone("tone.wav", 2, 44100);
    // The tone goes through a program that stays silent without MIDI. The hint must name the
    // setting and both ways out.
    const CliResult r = run("--program Vibrato " + std::string(KESTREL_PLUGIN) + " " + path("tone.wav") + " " + path("o.wav"));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("is silent"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("'Comb Mode' is MIDI Poly"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pass --midi FILE.mid or set another 'Comb Mode'"), std::string::npos) << r.out;
}
#endif

// ---- the smaller points

TEST_F(RenderCli, InputIsConvertedToTheRateAsked)
{
    // 0.5 s tones: 24000 mono frames at 48000 Hz, and 11025 stereo frames at 22050 Hz.
    write_tone("t48.wav", 1, 48000);
    write_tone("t22.wav", 2, 22050);
    const struct {
        std::string args;
        int rate;
        std::int64_t frames;
        const char* says;
    } cases[] = {
        {"--tail 0 --rate 96000 " + plugin + " " + path("t48.wav") + " " + path("o.wav"), 96000, 48000,
         "runs at 48000 Hz: converted to 96000 Hz as --rate asks"},
        {"--tail 0 " + plugin + " " + path("t22.wav") + " " + path("o.wav"), 44100, 22050,
         "runs at 22050 Hz: converted to 44100 Hz"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        ASSERT_EQ(r.exit_code, 0) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        int channels = 0;
        int rate = 0;
        const std::vector<float> out = read_all("o.wav", channels, rate);
        EXPECT_EQ(rate, c.rate);
        // Two frames of slack allow for rounding at the edges of the conversion.
        EXPECT_NEAR(static_cast<double>(out.size() / channels), static_cast<double>(c.frames), 2.0) << c.args;
        // The tone comes through at the gain plug-in's unity (the step at its start rings a little).
        float peak = 0.0f;
        for (float v : out) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(peak, 0.5f, 0.05f) << c.args;
    }
}

TEST_F(RenderCli, QuietPrintsNothingAndDemoAllRefusesWhatItWouldIgnore)
{
    std::string out;
    std::string err;
    EXPECT_EQ(run_split("--quiet --tail 0 " + plugin + " " + path("o.wav"), out, err), 0) << err;
    // With `--quiet` both streams must be empty, not just stdout.
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(run_split("--quiet --demo-all " + plugin + " " + path("all"), out, err), 0) << err;
    EXPECT_EQ(out + err, "");
    // Each option applies to a single program or render, which `--demo-all` would not honour, so
    // each one is refused with exit 1.
    for (const std::string& option : {std::string("--program 1"), std::string("--param Gain=-6"),
                                      "--save-state " + path("s.fxb")}) {
        const CliResult r = run("--demo-all " + option + " " + plugin + " " + path("all2"));
        EXPECT_EQ(r.exit_code, 1) << option << "\n" << r.out;
        // Expects "takes no" followed by the option's flag, cut at its first space, e.g. "takes no
        // --program".
        EXPECT_NE(r.out.find("takes no " + option.substr(0, option.find(' '))), std::string::npos) << r.out;
        // The refusal comes before anything is written: the output folder must not exist.
        EXPECT_FALSE(fs::exists(path("all2"))) << option;
    }
}

TEST_F(RenderCli, IdenticalRendersAreIdenticalFiles)
{
    ASSERT_EQ(run("--tail 0 " + plugin + " " + path("a.wav")).exit_code, 0);
    // Waiting over a second means any second-resolution time stamp written into the file would
    // differ between the two renders.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // another second in any time stamp
    ASSERT_EQ(run("--tail 0 " + plugin + " " + path("b.wav")).exit_code, 0);
    // The files must match byte for byte.
    EXPECT_TRUE(contents("a.wav") == contents("b.wav"));
}

TEST_F(RenderCli, VersionAndDoubleDashAndHelp)
{
    CliResult r = run("--version");
    EXPECT_EQ(r.exit_code, 0);
    // `rfind(..., 0) == 0` is a prefix test: the output must begin with the program name.
    EXPECT_EQ(r.out.rfind("kestrel-render ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find('.'), std::string::npos) << r.out;

    write_tone("-in.wav", 1, 44100);
    // `--` ends the options, so the names beginning with "-" are taken as files.
    r = run("--tail 0 " + plugin + " -- " + path("-in.wav") + " " + path("-out.wav"));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(fs::exists(path("-out.wav")));

    r = run("--help");
    EXPECT_EQ(r.exit_code, 0);
    // The help must cover the newer options, the state file types, the normalized value form and
    // the exit code for state files.
    for (const char* text : {"--version", "--tail SECONDS", ".fxb", ".fxp", "NAME=@0.25", "9 state file"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
}

// The bar is for long input files, not for renders that a MIDI file makes long. It is
// drawn only on a terminal: `script` gives the render one.
TEST_F(RenderCli, ProgressBarOnlyForLongInput)
{
    // `script` supplies the pseudo-terminal. Without it the test cannot check the bar, so it is
    // skipped.
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script (util-linux) is not installed";
    }
    // One note for ten seconds: 480 ticks per quarter at 120 BPM, off after 9600 ticks.
    const unsigned char smf[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
                                 0x00, 0x90, 60, 100, 0xCB, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::ofstream(path("long.mid"), std::ios::binary).write(reinterpret_cast<const char*>(smf), sizeof(smf));
    // Eight seconds of constant 0.1 input, long enough to get a bar.
    std::vector<float> tone(44100 * 8, 0.1f);
    write_samples("long.wav", 1, 44100, tone);
    // `script -qec` runs the command on a pseudo-terminal and sends its typescript to /dev/null.
    // The redirection captures what the terminal showed into log.txt.
    auto on_terminal = [&](const std::string& args) {
        const std::string command = "script -qec '" + std::string(KESTREL_RENDER) + " --tail 0 " + args + "' /dev/null >"
                                    + path("log.txt") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << contents("log.txt");
        return contents("log.txt");
    };
    const std::string midi = on_terminal("--midi " + path("long.mid") + " " + plugin + " " + path("m.wav"));
    // The MIDI render is long only because of the note, so no percentage may appear.
    EXPECT_EQ(midi.find("%"), std::string::npos) << midi;
    const std::string input = on_terminal(plugin + " " + path("long.wav") + " " + path("i.wav"));
    // The long input file must show the bar, finished at 100%.
    EXPECT_NE(input.find("100%"), std::string::npos) << input;
}

}  // namespace
