// The host code against a plug-in library loaded through the binary interface only.
#include "tests/host/host_fixtures.h"
#include "tools/render/demo_signal.h"
#include "tools/render/plugin_library.h"
#include "tools/render/render_engine.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// Index for the plug-in's tempo report, which answers the last host tempo times 100.
constexpr VstInt32 k_tempo_query = vst_four_cc('t', 'm', 'p', 'o');

// The template argument selects the gain plug-in library; the tests use its library member and
// open_instance.
class HostTest : public host_test::LoadedLibraryTest<host_test::gain_plugin_path> {
protected:
};

TEST(PluginLibrary, LoadFailuresAreReported)
{
    host::PluginLibrary missing;
    // A missing file gives -1 and a library without the entry symbol gives -2; in both cases
    // error() is filled.
    EXPECT_EQ(missing.open("/nonexistent/plugin.so"), -1);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_EQ(missing.entry(), nullptr);

    host::PluginLibrary not_a_plugin;
    EXPECT_EQ(not_a_plugin.open(TEST_NO_ENTRY_LIBRARY), -2);
    EXPECT_NE(not_a_plugin.error().find("VSTPluginMain"), std::string::npos);
}

// The version script lets out the two entry names and nothing else.
TEST(PluginLibrary, ExportsOnlyTheEntries)
{
    // nm -D --defined-only lists the dynamic symbols the library defines; its error output is
    // discarded.
    const std::string command = std::string("nm -D --defined-only ") + TEST_GAIN_PLUGIN + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> functions;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        char type = 0;
        char name[400] = {};
        // Each line is "address type name"; only text, weak and initialised-data symbols are kept,
        // and %399s keeps the name inside its buffer.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W' || type == 'D')) {
            functions.insert(name);
        }
    }
    // pclose returns the command's status, so non-zero means nm failed and the list cannot be
    // trusted.
    ASSERT_EQ(pclose(pipe), 0) << "nm failed";
    // Comparing whole sets means any additional exported name fails the test as well.
    EXPECT_EQ(functions, (std::set<std::string>{"main", "VSTPluginMain"}));
}

TEST_F(HostTest, InstanceAnswersThroughTheRecord)
{
    auto h = open_instance();
    EXPECT_EQ(h->effect()->uniqueID, vst_four_cc('T', 'g', 'a', 'n'));
    EXPECT_EQ(h->effect_name(), "Test Gain");
    EXPECT_EQ(h->vendor_string(), "Kestrel Tests");
    EXPECT_EQ(h->num_inputs(), 2);
    EXPECT_EQ(h->num_outputs(), 2);
    EXPECT_EQ(h->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(h->dispatch(effGetVstVersion), 2200);
    ASSERT_EQ(h->num_programs(), 2);
    EXPECT_EQ(h->program_name(0), "Unity");
    EXPECT_EQ(h->program_name(1), "Quiet Invert");
    EXPECT_EQ(h->param_name(0), "Gain");
    EXPECT_EQ(h->param_label(0), "dB");
    // Program 0 stores 0.8, which displays as 0 dB.
    EXPECT_EQ(h->param_display(0), "0.0");
    EXPECT_EQ(h->param_display(1), "normal");

    VstPinProperties pin{};
    EXPECT_EQ(h->dispatch(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Right");
    // Pin 2 is beyond the plug-in's two pins, so pin() answers false, seen here as 0.
    EXPECT_EQ(h->dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    VstParameterProperties props{};
    EXPECT_EQ(h->dispatch(effGetParameterProperties, 1, 0, &props), 1);
    EXPECT_EQ(props.flags, kVstParameterIsSwitch);
    char can_do[] = "receiveVstTimeInfo";
    EXPECT_EQ(h->dispatch(effCanDo, 0, 0, can_do), 1);
}

TEST_F(HostTest, FindsProgramsAndParametersByNumberOrName)
{
    auto h = open_instance();
    const struct {
        const char* text;
        VstInt32 program;
    } programs[] = {{"0", 0}, {"1", 1}, {"2", -1}, {"quiet invert", 1}, {"Quiet-Invert", 1}, {"Loud", -1}, {"", -1},
                    {"99999999999", -1}};
    for (const auto& c : programs) {
        EXPECT_EQ(h->find_program(c.text), c.program) << c.text;
    }
    EXPECT_EQ(h->find_param("GAIN"), 0);
    EXPECT_EQ(h->find_param("polarity"), 1);
    EXPECT_EQ(h->find_param("volume"), -1);
}

TEST_F(HostTest, TypedValuesGoThroughThePlugin)
{
    auto h = open_instance();
    const struct {
        VstInt32 index;
        const char* text;
        bool taken;
        const char* display;
    } cases[] = {
        {0, "-6", true, "-6.0"}, {0, "12", true, "12.0"}, {0, "13", false, "12.0"}, {0, "loud", false, "12.0"},
        {1, "Invert", true, "invert"}, {1, "sideways", false, "invert"}, {1, "normal", true, "normal"},
    };
    // The cases share one instance and run in order: a refused text leaves the previous value, so
    // "13" and "loud" still show "12.0".
    for (const auto& c : cases) {
        EXPECT_EQ(h->set_param_text(c.index, c.text), c.taken) << c.text;
        EXPECT_EQ(h->param_display(c.index), c.display) << c.text;
    }
}

TEST_F(HostTest, HostThatAnswersNoVersionGetsNoInstance)
{
    host::HostBehaviour old_host;
    old_host.version = 0;
    host::Vst2Host h(old_host);
    // The entry function refuses a host whose audioMasterVersion answer is 0, so no effect is
    // created.
    EXPECT_EQ(h.open(library.entry()), -1);
    EXPECT_EQ(h.effect(), nullptr);
}

TEST_F(HostTest, InstancesShareNothing)
{
    auto a = open_instance();
    auto b = open_instance();
    a->set_param(0, 0.1f);
    a->set_program(1);
    // b still holds program 0's 0.8, so a's program change and parameter edit stayed inside a's
    // own instance.
    EXPECT_EQ(b->get_param(0), 0.8f);
    EXPECT_EQ(b->current_program(), 0);
}

TEST_F(HostTest, BankChunkCarriesTheStateToAnotherInstance)
{
    auto a = open_instance();
    ASSERT_TRUE(a->set_param_text(0, "-12"));
    char name[] = "Renamed";
    a->dispatch(effSetProgramName, 0, 0, name);
    const std::vector<std::uint8_t> bank = a->get_chunk();
    // 4 tag bytes, a 4-byte count and two 32-byte programs.
    ASSERT_EQ(bank.size(), 8u + 2 * 32u);

    auto b = open_instance();
    EXPECT_NE(b->set_chunk(bank), 0);
    EXPECT_EQ(b->program_name(0), "Renamed");
    EXPECT_EQ(b->param_display(0), "-12.0");

    // A damaged chunk is refused and changes nothing.
    std::vector<std::uint8_t> cut(bank.begin(), bank.end() - 1);
    auto c = open_instance();
    EXPECT_EQ(c->set_chunk(cut), 0);
    EXPECT_EQ(c->program_name(0), "Unity");
    EXPECT_EQ(c->param_display(0), "0.0");
}

TEST_F(HostTest, RendersThroughTheProgramWithTheHostTempo)
{
    auto h = open_instance();
    // Program 1 multiplies by about -0.063, so adding input * gain to the left output should leave
    // only float error.
    h->set_program(1);  // -24 dB, inverted
    h->set_tempo(133.0);
    h->set_sample_rate(48000.0);
    h->set_block_size(100);  // not a divisor of the length: a short last block
    h->resume();

    host::StereoSignal demo = host::make_demo_signal(48000.0);
    const std::vector<float> left = demo.left;
    host::MemorySource source({demo.left, demo.right});
    std::vector<float> out;
    host::RenderJob job;
    job.source = &source;
    // 250 frames are rendered past the end of the source; stats.frames includes them.
    job.tail_frames = 250;
    job.midi = host::demo_midi_frames(48000.0);
    job.sink = [&](const float* data, std::int64_t frames) {
        // The sink gets interleaved stereo, 2 * frames floats, so out[2 * i] is left frame i.
        out.insert(out.end(), data, data + frames * 2);
        return 0;
    };
    host::RenderStats stats;
    ASSERT_EQ(host::render(*h, job, stats), 0);

    ASSERT_EQ(stats.frames, static_cast<std::int64_t>(left.size()) + 250);
    const float gain = std::pow(10.0f, -24.0f / 20.0f);
    double worst = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        worst = std::max(worst, std::fabs(static_cast<double>(out[2 * i] + left[i] * gain)));
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_NEAR(stats.peak, 0.5 * gain, 1e-3);  // the demo peaks at -6 dBFS
    EXPECT_GT(stats.rms, 0.0);
    EXPECT_EQ(out.back(), 0.0f);  // the tail is silence through a gain
    EXPECT_EQ(h->dispatch(effVendorSpecific, k_tempo_query), 13300);
    EXPECT_EQ(h->dispatch(effVendorSpecific, vst_four_cc('n', 'o', 't', 'e')), 7);  // bass, 5 chord notes, low note
}

// Without time info, run never stores a tempo, so the report stays at tempo_'s initial 0.
TEST_F(HostTest, HostWithoutTimeInfo)
{
    host::HostBehaviour behaviour;
    behaviour.time_info = false;
    auto h = open_instance(behaviour);
    h->resume();
    float in[8] = {};
    float out[8] = {};
    // Both channels read one buffer and write one buffer; only the tempo answer is checked, not
    // the audio.
    float* ins[] = {in, in};
    float* outs[] = {out, out};
    h->process(ins, outs, 8);
    EXPECT_EQ(h->dispatch(effVendorSpecific, k_tempo_query), 0);
}

TEST(DemoSignal, SoundsAndRepeats)
{
    // Checked at a common rate and a very high one: the length is seconds * rate truncated, two
    // calls give identical samples, and the peak is 0.5.
    for (double rate : {44100.0, 384000.0}) {
        const host::StereoSignal a = host::make_demo_signal(rate);
        const host::StereoSignal b = host::make_demo_signal(rate);
        ASSERT_EQ(a.left.size(), static_cast<std::size_t>(host::demo_signal_seconds() * rate));
        EXPECT_EQ(a.left, b.left);
        float peak = 0.0f;
        for (std::size_t i = 0; i < a.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(a.left[i]) && std::isfinite(a.right[i]));
            peak = std::max({peak, std::fabs(a.left[i]), std::fabs(a.right[i])});
        }
        EXPECT_NEAR(peak, 0.5f, 1e-6);
        // Each section carries sound: drums, chord, sweep.
        for (double at : {0.1, 3.0, 5.5}) {
            float section = 0.0f;
            const auto from = static_cast<std::size_t>(at * rate);
            // Each window is 0.3 s from its start time; the last one begins at 5.5 s and must stay
            // inside the signal.
            for (std::size_t i = from; i < from + static_cast<std::size_t>(0.3 * rate); ++i) {
                section = std::max(section, std::fabs(a.left[i]));
            }
            EXPECT_GT(section, 0.02f) << "at " << at << " s, " << rate << " Hz";
        }
    }
}

}  // namespace
