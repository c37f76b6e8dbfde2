// A long random sequence of host calls on the built plug-in library, valid and invalid,
// with a fixed seed. Every buffer the plug-in is given is a heap block of exactly the size
// the interface allows (texts, records, chunks, audio, event lists), so that under the
// address sanitizer a single byte written or read past it stops the test.
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The text sizes the plug-in promises, terminator included.
constexpr std::size_t k_param_text = 23;  // parameter name, label, display
constexpr std::size_t k_program_name = 23;  // effGetProgramName
constexpr std::size_t k_indexed_name = 64;  // effGetProgramNameIndexed
constexpr std::size_t k_effect_name = 31;
constexpr std::size_t k_long_text = 64;  // vendor and product

class RandomCalls {
public:
    RandomCalls(host::Vst2Host& h, std::uint32_t seed) : h_(h), random_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    // An index around the valid range of `count`, sometimes far outside it.
    VstInt32 index_near(VstInt32 count)
    {
        const int kind = pick(0, 9);
        if (kind == 0) {
            return pick(0, 1) == 0 ? std::numeric_limits<VstInt32>::min() : std::numeric_limits<VstInt32>::max();
        }
        return pick(-2, count + 2);
    }

    float odd_float()
    {
        const float values[] = {0.0f,
                                1.0f,
                                -1.0f,
                                2.0f,
                                1e-30f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
        return pick(0, 3) == 0 ? values[pick(0, 7)] : std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
    }

    // A terminated text of random length and characters, in a block of exactly its size.
    std::unique_ptr<char[]> text_in(std::size_t max_length)
    {
        const std::size_t n = static_cast<std::size_t>(pick(0, static_cast<int>(max_length)));
        auto text = std::make_unique<char[]>(n + 1);
        for (std::size_t i = 0; i < n; ++i) {
            text[i] = static_cast<char>(pick(1, 255));
        }
        text[n] = '\0';
        return text;
    }

    // A text answer into a block of exactly `size` bytes; it must come back terminated
    // inside the block.
    void text_out(VstInt32 opcode, VstInt32 index, std::size_t size)
    {
        auto buffer = std::make_unique<char[]>(size);
        std::memset(buffer.get(), 'x', size);
        buffer[size - 1] = '\0';
        h_.dispatch(opcode, index, 0, buffer.get());
        EXPECT_NE(std::memchr(buffer.get(), '\0', size), nullptr) << opcode;
    }

    // A chunk the host saved, possibly damaged or cut, handed over in a block of exactly
    // the size passed.
    void set_chunk(const std::vector<std::uint8_t>& saved, bool program)
    {
        std::vector<std::uint8_t> data = saved;
        const int damage = pick(0, 3);
        if (damage == 1 && !data.empty()) {
            data[static_cast<std::size_t>(pick(0, static_cast<int>(data.size()) - 1))] ^=
                static_cast<std::uint8_t>(pick(1, 255));
        } else if (damage == 2 && data.size() >= 8) {
            // The counts and sizes at the front, where a reader learns how far to read.
            data[static_cast<std::size_t>(pick(0, 7))] = static_cast<std::uint8_t>(pick(0, 255));
        }
        const std::size_t size = damage == 3 ? static_cast<std::size_t>(pick(0, static_cast<int>(data.size())))
                                             : data.size();
        auto block = std::make_unique<std::uint8_t[]>(size + (size == 0 ? 1 : 0));
        if (size > 0) {
            std::memcpy(block.get(), data.data(), size);
        }
        h_.dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(size), block.get());
    }

    void process(bool replacing)
    {
        // Never more frames than the block size the host announced.
        const int frames = pick(0, 2) == 0 ? pick(0, std::min(4, block_size_)) : pick(1, block_size_);
        const std::size_t n = static_cast<std::size_t>(frames);
        std::vector<std::vector<float>> ins(2, std::vector<float>(n));
        std::vector<std::vector<float>> outs(2, std::vector<float>(n, 0.0f));
        for (auto& c : ins) {
            for (float& v : c) {
                v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
            }
        }
        float* in_ptrs[] = {ins[0].data(), ins[1].data()};
        float* out_ptrs[] = {outs[0].data(), outs[1].data()};
        AEffect* e = h_.effect();
        if (replacing) {
            e->processReplacing(e, in_ptrs, out_ptrs, frames);
        } else {
            e->process(e, in_ptrs, out_ptrs, frames);
        }
        for (const auto& c : outs) {
            for (float v : c) {
                ASSERT_TRUE(std::isfinite(v));
            }
        }
    }

    void events()
    {
        const int count = pick(0, 5);
        std::vector<VstMidiEvent> midi(static_cast<std::size_t>(count));
        // The list is declared with two entries and holds numEvents; allocate what it holds.
        const std::size_t bytes = offsetof(VstEvents, events) + static_cast<std::size_t>(std::max(count, 2)) * sizeof(VstEvent*);
        auto block = std::make_unique<std::uint8_t[]>(bytes);
        auto* list = reinterpret_cast<VstEvents*>(block.get());
        list->numEvents = count;
        list->reserved = 0;
        VstEvent** slots = reinterpret_cast<VstEvent**>(block.get() + offsetof(VstEvents, events));
        for (int i = 0; i < count; ++i) {
            VstMidiEvent& m = midi[static_cast<std::size_t>(i)];
            m = VstMidiEvent{};
            m.type = pick(0, 4) == 0 ? kVstSysExType : kVstMidiType;
            m.byteSize = sizeof(VstMidiEvent);
            m.deltaFrames = pick(-8, 4096);
            m.midiData[0] = static_cast<char>(pick(0x80, 0xff));
            m.midiData[1] = static_cast<char>(pick(0, 255));
            m.midiData[2] = static_cast<char>(pick(0, 255));
            slots[i] = reinterpret_cast<VstEvent*>(&m);
        }
        h_.dispatch(effProcessEvents, 0, 0, list);
    }

    void step()
    {
        const VstInt32 params = h_.num_params();
        const VstInt32 programs = h_.num_programs();
        switch (pick(0, 15)) {
        case 0:
            h_.set_param(index_near(params), odd_float());
            break;
        case 1: {
            const VstInt32 index = index_near(params);
            EXPECT_TRUE(std::isfinite(h_.get_param(index))) << "parameter " << index;
            break;
        }
        case 2:
            if (resumed_) {
                process(pick(0, 3) != 0);
            }
            break;
        case 3:
            text_out(pick(0, 2) == 0 ? effGetParamName : pick(0, 1) == 0 ? effGetParamLabel : effGetParamDisplay,
                     index_near(params), k_param_text);
            break;
        case 4: {
            auto name = text_in(300);
            h_.dispatch(effSetProgramName, 0, 0, name.get());
            text_out(effGetProgramName, 0, k_program_name);
            text_out(effGetProgramNameIndexed, index_near(programs), k_indexed_name);
            break;
        }
        case 5:
            h_.dispatch(effSetProgram, 0, index_near(programs));
            break;
        case 6:
            h_.dispatch(effCopyProgram, index_near(programs));
            break;
        case 7: {
            auto text = text_in(40);
            h_.dispatch(effString2Parameter, index_near(params), 0, pick(0, 9) == 0 ? nullptr : text.get());
            break;
        }
        case 8: {
            const bool program = pick(0, 1) == 1;
            void* data = nullptr;
            const VstIntPtr size = h_.dispatch(effGetChunk, program ? 1 : 0, 0, &data);
            if (size > 0 && data != nullptr) {
                const auto* bytes = static_cast<const std::uint8_t*>(data);
                (program ? saved_program_ : saved_bank_).assign(bytes, bytes + size);
            }
            break;
        }
        case 9:
            set_chunk(pick(0, 1) == 0 ? saved_bank_ : saved_program_, pick(0, 1) == 1);
            break;
        case 10: {
            auto props = std::make_unique<VstParameterProperties>();
            h_.dispatch(effGetParameterProperties, index_near(params), 0, props.get());
            EXPECT_NE(std::memchr(props->label, '\0', sizeof(props->label)), nullptr);
            auto pin = std::make_unique<VstPinProperties>();
            h_.dispatch(pick(0, 1) == 0 ? effGetInputProperties : effGetOutputProperties, index_near(2), 0, pin.get());
            break;
        }
        case 11: {
            auto text = text_in(30);
            h_.dispatch(effCanDo, 0, 0, text.get());
            h_.dispatch(effCanBeAutomated, index_near(params));
            break;
        }
        case 12:
            text_out(effGetEffectName, 0, k_effect_name);
            text_out(pick(0, 1) == 0 ? effGetVendorString : effGetProductString, 0, k_long_text);
            break;
        case 13:
            events();
            break;
        case 14:
            // Set-up happens while suspended, as hosts do it.
            if (resumed_) {
                h_.dispatch(effMainsChanged, 0, 0);
                resumed_ = false;
            } else {
                const float rates[] = {44100.0f, 48000.0f, 96000.0f, 384000.0f, 8000.0f, 0.0f, -1.0f, 1e9f};
                h_.dispatch(effSetSampleRate, 0, 0, nullptr, rates[pick(0, 7)]);
                block_size_ = pick(0, 3) == 0 ? pick(1, 16) : pick(1, 4096);
                h_.dispatch(effSetBlockSize, 0, block_size_);
                h_.dispatch(effMainsChanged, 0, 1);
                resumed_ = true;
            }
            break;
        default: {
            // Opcodes the plug-in does not take, and the editor ones without an editor.
            const VstInt32 opcode = pick(0, 1) == 0 ? pick(69, 200) : pick(-3, -1);
            h_.dispatch(opcode, pick(-2, 2), pick(-2, 2), nullptr, 0.0f);
            break;
        }
        }
    }

private:
    host::Vst2Host& h_;
    std::mt19937 random_;
    bool resumed_ = false;
    int block_size_ = 1024;
    std::vector<std::uint8_t> saved_bank_;
    std::vector<std::uint8_t> saved_program_;
};

TEST(KestrelRandomCalls, ExactBuffersThroughThousandsOfCalls)
{
    host::PluginLibrary library;
    ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error();
    for (std::uint32_t seed : {1u, 20261212u}) {
        host::Vst2Host h;
        ASSERT_EQ(h.open(library.entry(), library.directory()), 0);
        RandomCalls calls(h, seed);
        for (int i = 0; i < 4000 && !::testing::Test::HasFatalFailure(); ++i) {
            calls.step();
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        EXPECT_GE(h.current_program(), 0);
        EXPECT_LT(h.current_program(), h.num_programs());
        // Normalized values outside 0..1 are kept (the value types clamp what they compute
        // from them), but nothing may be left that is not a number.
        for (VstInt32 i = 0; i < h.num_params(); ++i) {
            EXPECT_TRUE(std::isfinite(h.get_param(i))) << "parameter " << i;
        }
    }
}

}  // namespace
