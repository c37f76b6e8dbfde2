// The built plug-in library, loaded through its exported entry as a host loads it and
// driven through the binary interface only.
#include "tests/host/host_fixtures.h"
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The parameter and program counts the plug-in must report; the range tests use them as the first
// out-of-range index.
constexpr int k_nbr_param = 37;
constexpr int k_nbr_program = 8;

// Lists the library's defined dynamic symbols with nm; the set is empty if the command cannot be
// started, which makes the export test fail.
std::set<std::string> exported_functions(const char* library)
{
    const std::string command = std::string("nm -D --defined-only ") + library + " 2>/dev/null";
    std::set<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        char type = 0;
        char name[400] = {};
        // %*s skips the address column; only text, weak and data symbols count as exported, and
        // names are cut at 399 characters to fit the buffer.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W' || type == 'D')) {
            names.insert(name);
        }
    }
    pclose(pipe);
    return names;
}

// The values of a program record (big-endian): word, name field size N, count P, extra
// length, then the name and P floats.
std::vector<float> record_values(const std::vector<std::uint8_t>& r)
{
    // Reads a big-endian 16-bit field; r.at throws on a record too short for the offset asked for.
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(r.at(at) << 8 | r.at(at + 1)); };
    const std::size_t n = u16(4);
    const std::size_t p = u16(6);
    std::vector<float> values;
    for (std::size_t i = 0; i < p; ++i) {
        // The 12-byte header (word, N, P and the 4-byte extra length) and the N-byte name field
        // come before the values, so with N = 24 the third value starts at 12 + 24 + 8 = 44.
        const std::size_t at = 12 + n + 4 * i;
        const std::uint32_t bits = static_cast<std::uint32_t>(r.at(at)) << 24 | static_cast<std::uint32_t>(r.at(at + 1)) << 16
                                   | static_cast<std::uint32_t>(r.at(at + 2)) << 8 | r.at(at + 3);
        float v;
        // memcpy turns the assembled bits into a float without breaking aliasing rules.
        std::memcpy(&v, &bits, 4);
        values.push_back(v);
    }
    return values;
}

class KestrelPlugin : public host_test::LoadedLibraryTest<host_test::kestrel_plugin_path> {
protected:
    // The buffer starts zeroed, so the result is an empty string when the plug-in writes nothing.
    std::string text(host::Vst2Host& h, VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256] = {};
        h.dispatch(opcode, index, 0, buffer);
        return buffer;
    }
};

TEST_F(KestrelPlugin, ExportsOnlyTheEntries)
{
    // Only the two entry points may leave the library; any other exported function or data symbol
    // fails this.
    EXPECT_EQ(exported_functions(KESTREL_PLUGIN), (std::set<std::string>{"main", "VSTPluginMain"}));
}

TEST_F(KestrelPlugin, HostWithoutVersionGetsNothing)
{
    host::HostBehaviour old_host;
    // A host reporting version 0 must get no instance at all, so open returns -1.
    old_host.version = 0;
    host::Vst2Host h(old_host);
    EXPECT_EQ(h.open(library.entry()), -1);
}

TEST_F(KestrelPlugin, StartsWithProgramZeroApplied)
{
    auto h = open_instance();
    EXPECT_EQ(h->effect()->uniqueID, 0x4B737472);
    EXPECT_EQ(h->num_params(), k_nbr_param);
    EXPECT_EQ(h->num_programs(), k_nbr_program);
    EXPECT_EQ(h->current_program(), 0);
    // The values stored in the current program's record must equal what getParameter reports, one
    // for each of the 37 parameters.
    const std::vector<float> values = record_values(h->get_chunk(true));
    ASSERT_EQ(values.size(), static_cast<std::size_t>(k_nbr_param));
    for (int k = 0; k < k_nbr_param; ++k) {
        EXPECT_FLOAT_EQ(h->get_param(k), values[k]) << h->param_name(k);
    }
}

TEST_F(KestrelPlugin, InstancesShareNothing)
{
    auto a = open_instance();
    auto b = open_instance();
    const float before = b->get_param(36);
    // The new value is always on the far side of 0.5 from the old one, so a shared value in b
    // would show up as a change.
    a->set_param(36, before > 0.5f ? 0.1f : 0.9f);
    a->set_program(3);
    EXPECT_EQ(b->get_param(36), before);
    EXPECT_EQ(b->current_program(), 0);
}

TEST_F(KestrelPlugin, IdentityAnswers)
{
    auto h = open_instance();
    EXPECT_EQ(h->effect_name(), "Kestrel");
    EXPECT_EQ(h->vendor_string(), "Tessarine");
    EXPECT_EQ(h->product_string(), "Tessarine Kestrel 1.00");
    EXPECT_EQ(h->dispatch(effGetVendorVersion), 256);
    EXPECT_EQ(h->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(h->num_inputs(), 2);
    EXPECT_EQ(h->num_outputs(), 2);
    EXPECT_NE(h->effect()->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(h->effect()->flags & effFlagsCanMono, 0);
    EXPECT_EQ(h->effect()->flags & (effFlagsIsSynth | effFlagsProgramChunks), 0);
    // The product editor comes with an on-screen window back end (X11 here, Win32 once
    // its window exists): offered with its size, or not offered and the editor calls fail.
    ERect* rect = nullptr;
    // Whether the editor flag is set must follow the build's editor macro in both directions.
    ASSERT_EQ((h->effect()->flags & effFlagsHasEditor) != 0, KESTREL_PLUGIN_HAS_EDITOR != 0);
    if (KESTREL_PLUGIN_HAS_EDITOR != 0) {
        ASSERT_EQ(h->dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, 465);
        EXPECT_EQ(rect->bottom - rect->top, 322);
    } else {
        EXPECT_EQ(h->dispatch(effEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ(h->dispatch(effEditOpen, 0, 0, h.get()), 0);
    }
    // Each text is copied into a std::string because the dispatcher takes a writable pointer; an
    // empty query must be answered 0.
    for (const auto& [text, answer] : {std::pair{"receiveVstTimeInfo", 1}, {"offline", 0}, {"", 0}}) {
        std::string t = text;
        EXPECT_EQ(h->dispatch(effCanDo, 0, 0, t.data()), answer) << text;
    }
}

TEST_F(KestrelPlugin, OutOfRangeIndicesLeaveBuffersAlone)
{
    auto h = open_instance();
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramNameIndexed}) {
        // Below the range, one past the last valid index, and far out of range; for all three the
        // plug-in must write nothing.
        for (VstInt32 index : {-1, opcode == effGetProgramNameIndexed ? k_nbr_program : k_nbr_param, 1 << 30}) {
            char buffer[64];
            std::memset(buffer, '#', sizeof(buffer));
            h->dispatch(opcode, index, 0, buffer);
            EXPECT_EQ(buffer[0], '#') << opcode << " " << index;
        }
    }
    VstParameterProperties props;
    std::memset(&props, '#', sizeof(props));
    // The properties of index 37, one past the last parameter, are refused and the record is left
    // untouched.
    EXPECT_EQ(h->dispatch(effGetParameterProperties, k_nbr_param, 0, &props), 0);
    EXPECT_EQ(props.label[0], '#');
    // Copying into program 8, one past the last program, must be refused.
    EXPECT_EQ(h->dispatch(effCopyProgram, k_nbr_program), 0);
}

TEST_F(KestrelPlugin, TypedValues)
{
    auto h = open_instance();
    // Asking parameter 36 about text entry with a null string must answer 1.
    EXPECT_EQ(h->dispatch(effString2Parameter, 36, 0, nullptr), 1);
    const struct {
        const char* param;
        const char* text;
        bool taken;
        const char* display;
    } cases[] = {
        {"Master Volume", "-6", true, "-6.0"},
        {"Comb LFO per", "1/4", true, "1/4"},
        {"Comb Mode", "MIDI Poly", true, "MIDI Poly"},
        {"Master Volume", "loud", false, "-6.0"},
    };
    // The order of the cases matters: "loud" is refused and the display keeps the -6.0 that the
    // first case set.
    for (const auto& c : cases) {
        const VstInt32 index = h->find_param(c.param);
        ASSERT_GE(index, 0) << c.param;
        EXPECT_EQ(h->set_param_text(index, c.text), c.taken) << c.param << " " << c.text;
        EXPECT_EQ(h->param_display(index), c.display) << c.param;
    }
}

TEST_F(KestrelPlugin, ChunksAndRefusals)
{
    auto h = open_instance();
    const std::vector<std::uint8_t> bank = h->get_chunk();
    // The bank header holds a count of 8 and a record size of 0xE0 = 224 bytes, so 8 + 8 * 224 =
    // 1800 bytes in all.
    ASSERT_EQ(bank.size(), 1800u);
    EXPECT_EQ(std::vector<std::uint8_t>(bank.begin(), bank.begin() + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 8, 0, 0, 0, 0xE0}));
    EXPECT_EQ(h->get_chunk(true).size(), 224u);

    h->set_program(3);
    const std::vector<float> program3 = record_values(h->get_chunk(true));
    const std::vector<std::uint8_t> cut(bank.begin(), bank.end() - 1);
    // A bank one byte short is refused, as is a 4-byte chunk that has a count of 2 but no record
    // size or records.
    EXPECT_EQ(h->set_chunk(cut), 0);
    EXPECT_EQ(h->set_chunk({0, 0, 0, 2}), 0);
    // After both refusals the program and every parameter must be those of program 3 as saved
    // before them.
    EXPECT_EQ(h->current_program(), 3);
    for (int k = 0; k < k_nbr_param; ++k) {
        ASSERT_FLOAT_EQ(h->get_param(k), program3[k]) << k;
    }
    // The full bank is taken and the current program stays 3 rather than going back to 0.
    EXPECT_NE(h->set_chunk(bank), 0);
    EXPECT_EQ(h->current_program(), 3);
}

// 13 parameters have automation level 0, the 24 LFO parameters level 100.
TEST_F(KestrelPlugin, AutomationThresholdAfterResume)
{
    const struct {
        VstInt32 host_count;
        int automatable;
    } cases[] = {{0, 37}, {5, 37}, {20, 13}, {37, 37}, {100, 37}};
    for (const auto& c : cases) {
        host::HostBehaviour behaviour;
        behaviour.automatable_params = c.host_count;
        auto h = open_instance(behaviour);
        h->resume();
        int automatable = 0;
        for (int k = 0; k < k_nbr_param; ++k) {
            automatable += static_cast<int>(h->dispatch(effCanBeAutomated, k));
        }
        EXPECT_EQ(automatable, c.automatable) << c.host_count;
    }
}

// Thousands of host calls with valid and invalid arguments, fixed seed: nothing may crash
// or touch memory it was not given (run under the sanitizers).
TEST_F(KestrelPlugin, RandomHostCalls)
{
    auto h = open_instance();
    std::mt19937 random(20240613u);
    // Both bounds are inclusive, e.g. pick(-3, 40) can give -3 and 40.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const float odd_floats[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), 1e-30f};
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 384000.0f, 0.0f, -1.0f, 1e9f,
                           std::numeric_limits<float>::quiet_NaN()};
    std::vector<std::uint8_t> bank = h->get_chunk();
    std::vector<float> in(4096, 0.25f);
    std::vector<float> out_l(4096);
    std::vector<float> out_r(4096);
    float* ins[] = {in.data(), in.data()};
    float* outs[] = {out_l.data(), out_r.data()};
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    bool resumed = false;

    for (int step = 0; step < 6000; ++step) {
        const int kind = pick(0, 9);
        if (kind == 0) {
            // Indices from -3 to 40 cover out-of-range ones on both sides, and values include NaN,
            // infinity and values outside 0 to 1.
            h->set_param(pick(-3, k_nbr_param + 3), odd_floats[pick(0, 7)]);
        } else if (kind == 1) {
            (void)h->get_param(pick(-3, k_nbr_param + 3));
        } else if (kind == 2 && resumed) {
            // Up to 4096 frames, the size of the buffers; 0 frames is included.
            const int frames = pick(0, 4096);
            if (pick(0, 1) == 0) {
                h->effect()->processReplacing(h->effect(), ins, outs, frames);
            } else {
                h->effect()->process(h->effect(), ins, outs, frames);
            }
            // Every 97th left sample is sampled, which keeps the check cheap over 6000 steps.
            for (int i = 0; i < frames; i += 97) {
                ASSERT_TRUE(std::isfinite(out_l[i])) << "step " << step;
            }
        } else if (kind == 3) {
            std::vector<std::uint8_t> data = bank;
            // One time in three a single byte of the bank is inverted, and the size passed is cut
            // to anywhere from 0 to the full length.
            if (pick(0, 2) == 0) {
                data[static_cast<std::size_t>(pick(0, static_cast<int>(data.size()) - 1))] ^= 0xff;
            }
            const std::size_t size = static_cast<std::size_t>(pick(0, static_cast<int>(data.size())));
            h->dispatch(effSetChunk, pick(0, 1), static_cast<VstIntPtr>(size), data.data());
        } else if (kind == 4) {
            void* data = nullptr;
            h->dispatch(effGetChunk, pick(0, 1), 0, &data);
        } else if (kind == 5) {
            // Suspends or resumes at random; the sample rate, including 0, negative, huge and NaN
            // rates, is changed only while suspended.
            resumed = pick(0, 1) == 1;
            if (!resumed) {
                h->dispatch(effSetSampleRate, 0, 0, nullptr, rates[pick(0, 7)]);
            }
            h->dispatch(effMainsChanged, 0, resumed ? 1 : 0);
        } else if (kind == 6) {
            // Any status byte from 0x80 to 0xff with in-range data bytes, and offsets that may be
            // negative or beyond the block.
            note.midiData[0] = static_cast<char>(pick(0x80, 0xff));
            note.midiData[1] = static_cast<char>(pick(0, 127));
            note.midiData[2] = static_cast<char>(pick(0, 127));
            note.deltaFrames = pick(-5, 5000);
            h->dispatch(effProcessEvents, 0, 0, &events);
        } else {
            // Any opcode with a text-sized buffer: texts out, texts in.
            static const VstInt32 opcodes[] = {effSetProgram, effGetProgram, effSetProgramName, effGetProgramName,
                                               effGetParamLabel, effGetParamDisplay, effGetParamName,
                                               effString2Parameter, effGetProgramNameIndexed, effCopyProgram,
                                               effCanBeAutomated, effCanDo, effGetEffectName, effGetProductString,
                                               effGetVendorString, effGetVendorVersion, effGetPlugCategory,
                                               effGetParameterProperties, effGetInputProperties,
                                               effGetOutputProperties, effSetBlockSize, effGetVstVersion, 69, 100};
            const VstInt32 opcode = opcodes[pick(0, static_cast<int>(std::size(opcodes)) - 1)];
            char buffer[512];
            // The buffer is filled with one letter and terminated somewhere in its first 301
            // bytes, so text-taking opcodes get strings of varying length.
            std::memset(buffer, 'a' + pick(0, 25), sizeof(buffer));
            buffer[pick(0, 300)] = '\0';
            // One call in ten passes a null pointer instead of the buffer, with index and value
            // from -2 to 40.
            h->dispatch(opcode, pick(-2, 40), pick(-2, 40), pick(0, 9) == 0 ? nullptr : buffer, 0.0f);
        }
    }
    // After all the random calls the current program must still be a valid index.
    EXPECT_GE(h->current_program(), 0);
    EXPECT_LT(h->current_program(), h->num_programs());
}

}  // namespace
