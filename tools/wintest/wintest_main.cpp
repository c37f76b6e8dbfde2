// kestrel-wintest: a small host that loads the plug-in library through its exported
// entry, checks what it answers, renders a fixed test signal through every program and
// writes each result as raw floats. Built for Windows (run under Wine against the DLL)
// and natively (against the Linux library, giving the reference); given the native
// results, the Windows run compares its own with them sample by sample.
//
// usage: kestrel-wintest PLUGIN OUTDIR [NATIVE_DIR]

#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"
#include "tools/wintest/exported_symbol.h"
#include "tools/wintest/plugin_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace {

// The two builds share every line of the DSP and differ only in their C libraries'
// mathematics functions, which may round a result one ulp apart. Where that happens the
// renders part by a rounding step, and the feedback loops and glides carry the step
// along: the first difference must be of rounding size, and what it grows to over the
// whole render must stay below a bound. The largest difference seen is 0.0043 (programs
// played from MIDI notes, whose pitch and glide go through those functions); the other
// programs agree bit for bit. A real fault (a different code path, a lost or shifted
// block, a wrong coefficient) starts with a difference far above a rounding step.
constexpr double k_onset_tolerance = 1e-6;
constexpr double k_drift_bound = 1e-2;

struct Arguments {
    std::string plugin;
    std::string out_dir;
    std::string native_dir;  // empty: no comparison (the native run)
};
Arguments args;

std::string program_file(const std::string& dir, VstInt32 program, double rate)
{
    const std::string name = "program_" + std::to_string(program) + "_" + std::to_string(static_cast<int>(rate)) + ".f32";
    return (std::filesystem::path(dir) / name).string();
}

std::string identity_file(const std::string& dir)
{
    return (std::filesystem::path(dir) / "identity.txt").string();
}

// Loaded once and never unloaded, as hosts keep plug-in libraries: what the library's
// dependencies (the ALSA library) set up for the process stays reachable to the end.
host::PluginLibrary& library = *new host::PluginLibrary;

class LibraryCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(library.entry(), nullptr) << args.plugin << ": " << library.error(); }

    // Renders each program once per rate and run; later tests reuse the result.
    const std::vector<float>& rendered(VstInt32 program, double rate)
    {
        static std::map<std::pair<VstInt32, double>, std::vector<float>> cache;
        const auto key = std::make_pair(program, rate);
        auto it = cache.find(key);
        if (it == cache.end()) {
            it = cache.emplace(key, host::render_program(library, program, rate)).first;
        }
        return it->second;
    }

    VstInt32 program_count()
    {
        host::Vst2Host h;
        return h.open(library.entry(), library.directory()) == 0 ? h.num_programs() : 0;
    }
};

TEST_F(LibraryCheck, ExportsOnlyItsEntry)
{
    for (const std::string& name : host::platform_entry_names()) {
        EXPECT_TRUE(host::library_exports(args.plugin, name.c_str())) << name;
    }
    for (const std::string& name : host::foreign_entry_names()) {
        EXPECT_FALSE(host::library_exports(args.plugin, name.c_str())) << name;
    }
}

TEST_F(LibraryCheck, AnswersItsIdentity)
{
    host::Vst2Host h;
    ASSERT_EQ(h.open(library.entry(), library.directory()), 0);
    const host::PluginIdentity id = host::read_identity(h);
    EXPECT_EQ(id.magic, k_effect_magic);
    EXPECT_EQ(id.unique_id, vst_four_cc('K', 's', 't', 'r'));
    EXPECT_EQ(id.version, 1);
    EXPECT_EQ(id.num_inputs, 2);
    EXPECT_EQ(id.num_outputs, 2);
    EXPECT_EQ(id.num_params, 37);
    EXPECT_EQ(id.num_programs, 8);
    EXPECT_EQ(id.effect_name, "Kestrel");
    EXPECT_EQ(id.vendor, "Tessarine");
    EXPECT_EQ(id.product, "Tessarine Kestrel 1.00");
    EXPECT_EQ(id.vendor_version, 256);
    EXPECT_EQ(id.vst_version, 2200);
    EXPECT_EQ(id.category, kPlugCategEffect);
    EXPECT_EQ(id.can_do_time_info, 1);
    // Replacing and mono always; an effect, not a synthesizer; programs travel as
    // parameters (program 0 carries no opaque bytes). The editor flag follows the editor.
    EXPECT_NE(id.flags & effFlagsCanReplacing, 0);
    EXPECT_NE(id.flags & effFlagsCanMono, 0);
    EXPECT_EQ(id.flags & (effFlagsIsSynth | effFlagsProgramChunks), 0);
    EXPECT_EQ(id.flags & ~(effFlagsCanReplacing | effFlagsCanMono | effFlagsHasEditor), 0);
    ASSERT_EQ(id.program_names.size(), 8u);
    for (const std::string& name : id.program_names) {
        EXPECT_FALSE(name.empty());
    }
    std::filesystem::create_directories(args.out_dir);
    EXPECT_EQ(host::write_text(identity_file(args.out_dir), host::to_text(id)), 0);
}

TEST_F(LibraryCheck, RendersEveryProgram)
{
    const VstInt32 programs = program_count();
    ASSERT_GT(programs, 0);
    const std::size_t expected = host::make_check_signal().size();
    std::filesystem::create_directories(args.out_dir);
    // A program whose comb voices are MIDI notes ("MIDI Poly") is silent without them; the
    // check sends notes, but only a plug-in that takes MIDI input can hear them.
    host::Vst2Host h;
    ASSERT_EQ(h.open(library.entry(), library.directory()), 0);
    char receive_midi[] = "receiveVstMidiEvent";
    const bool takes_midi = h.dispatch(effCanDo, 0, 0, receive_midi) == 1;
    const VstInt32 comb_mode = h.find_param("Comb Mode");
    for (double rate : host::k_check_sample_rates) {
        for (VstInt32 p = 0; p < programs; ++p) {
            const std::vector<float>& out = rendered(p, rate);
            ASSERT_EQ(out.size(), expected) << "program " << p << " at " << rate
                                            << " Hz (empty: no instance or non-finite output)";
            float peak = 0.0f;
            for (float v : out) {
                peak = std::max(peak, std::fabs(v));
            }
            h.set_program(p);
            if (h.param_display(comb_mode) == "MIDI Poly" && !takes_midi) {
                std::printf("program %d at %g Hz has its voices from MIDI notes and the plug-in takes no MIDI: "
                            "peak %g\n", p, rate, peak);
            } else {
                EXPECT_GT(peak, 1e-3f) << "program " << p << " at " << rate << " Hz is silent";
            }
            EXPECT_LT(peak, 16.0f) << "program " << p << " at " << rate << " Hz";
            EXPECT_EQ(host::write_floats(program_file(args.out_dir, p, rate), out), 0);
        }
    }
}

// Registered only when the native results are given.
class MatchesNative : public LibraryCheck {
public:
    void TestBody() override
    {
        std::string native_identity;
        ASSERT_TRUE(host::read_text(identity_file(args.native_dir), native_identity))
            << "no native results in " << args.native_dir << ": run the native tests first";
        host::Vst2Host h;
        ASSERT_EQ(h.open(library.entry(), library.directory()), 0);
        EXPECT_EQ(host::to_text(host::read_identity(h)), native_identity);
        h.close();

        const VstInt32 programs = program_count();
        ASSERT_GT(programs, 0);
        double largest = 0.0;
        for (double rate : host::k_check_sample_rates) {
            for (VstInt32 p = 0; p < programs; ++p) {
                std::vector<float> native;
                ASSERT_TRUE(host::read_floats(program_file(args.native_dir, p, rate), native))
                    << "program " << p << " at " << rate << " Hz";
                const std::vector<float>& own = rendered(p, rate);
                ASSERT_EQ(own.size(), native.size()) << "program " << p << " at " << rate << " Hz";
                const host::Difference d = host::compare_samples(own, native);
                std::printf("program %d at %g Hz: largest difference %.3g at frame %zu", p, rate, d.largest, d.at / 2);
                if (d.any) {
                    std::printf("; first difference %.3g at frame %zu", d.onset, d.first / 2);
                }
                std::printf("\n");
                EXPECT_LE(d.onset, k_onset_tolerance) << "program " << p << " at " << rate << " Hz: the renders part by "
                                                    << d.onset << " at sample " << d.first;
                EXPECT_LE(d.largest, k_drift_bound) << "program " << p << " at " << rate << " Hz: largest difference "
                                                  << d.largest << " at sample " << d.at;
                largest = std::max(largest, d.largest);
            }
        }
        std::printf("largest difference from the native library over all programs: %.3g (first differences at "
                    "most %.0e, bound %.0e)\n", largest, k_onset_tolerance, k_drift_bound);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kestrel-wintest PLUGIN OUTDIR [NATIVE_DIR]\n");
        return 2;
    }
    args.plugin = argv[1];
    args.out_dir = argv[2];
    if (argc == 4) {
        args.native_dir = argv[3];
        ::testing::RegisterTest("LibraryCheck", "MatchesTheNativeLibrary", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> LibraryCheck* { return new MatchesNative; });
    }
    library.open(args.plugin);  // a failure is reported by every test
    return RUN_ALL_TESTS();
}
