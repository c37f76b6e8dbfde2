// The audio thread's calls on the built plug-in library, made through its AEffect record
// as a host makes them (effProcessEvents, setParameter, getParameter, processReplacing),
// allocate nothing: not with operator new in any form, not with the malloc family. The
// program replaces the allocation functions (tests/support/counting_allocator.h) and
// exports them, so the loaded library allocates through them.
#include "tests/host/abi_host.h"
#include "tests/support/counting_allocator.h"
#include "tools/render/plugin_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double k_rate = 48000.0;
constexpr VstInt32 k_block = 512;

class AbiNoAlloc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error();
        effect = host.open(library.entry(), k_rate, k_block);
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->numInputs, 2);
        ASSERT_EQ(effect->numOutputs, 2);
    }

    void TearDown() override { host.close(); }

    // One block as a busy host sends it: MIDI (notes, controllers, pitch bend, the odd
    // program change), automation of any parameter, then audio of any length up to the
    // block size. Answers false when the output was not finite.
    bool block(std::mt19937& random, double tempo)
    {
        auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        const VstInt32 frames = pick(0, 3) == 0 ? pick(1, 8) : pick(1, k_block);
        midi.clear();
        for (int i = pick(0, 6); i > 0; --i) {
            const auto offset = static_cast<VstInt32>(pick(0, frames - 1));
            const auto note = static_cast<unsigned char>(pick(24, 96));
            switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2:
                midi.add(offset, 0x90, note, static_cast<unsigned char>(pick(1, 127)));
                break;
            case 3:
            case 4:
                midi.add(offset, 0x80, note, 0);
                break;
            case 5:
            case 6:
                midi.add(offset, 0xB0, static_cast<unsigned char>(pick(0, 119)), static_cast<unsigned char>(pick(0, 127)));
                break;
            case 7:
                midi.add(offset, 0xE0, static_cast<unsigned char>(pick(0, 127)), static_cast<unsigned char>(pick(0, 127)));
                break;
            case 8:
                midi.add(offset, 0xC0, static_cast<unsigned char>(pick(0, effect->numPrograms + 2)), 0);
                break;
            default:
                midi.add(offset, 0x90, note, 0);  // a note-off by velocity 0
                break;
            }
        }
        host.dispatch(effProcessEvents, 0, 0, midi.list());
        for (int i = pick(0, 4); i > 0; --i) {
            const auto index = static_cast<VstInt32>(pick(0, effect->numParams - 1));
            effect->setParameter(effect, index, std::uniform_real_distribution<float>(0.0f, 1.0f)(random));
            if (!std::isfinite(effect->getParameter(effect, index))) {
                return false;
            }
        }
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i) {
                in[c][static_cast<std::size_t>(i)] = std::uniform_real_distribution<float>(-0.5f, 0.5f)(random);
            }
        }
        float* ins[] = {in[0].data(), in[1].data()};
        float* outs[] = {out[0].data(), out[1].data()};
        host.process(ins, outs, frames, tempo);
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i) {
                if (!std::isfinite(out[c][static_cast<std::size_t>(i)])) {
                    return false;
                }
            }
        }
        return true;
    }

    host::PluginLibrary library;
    abi_test::BareHost host;
    AEffect* effect = nullptr;
    abi_test::MidiList<8> midi;
    std::vector<std::vector<float>> in = std::vector<std::vector<float>>(2, std::vector<float>(k_block));
    std::vector<std::vector<float>> out = std::vector<std::vector<float>>(2, std::vector<float>(k_block));
};

TEST_F(AbiNoAlloc, AudioThreadCallsAllocateNothingInAnyProgram)
{
    for (VstInt32 program = 0; program < effect->numPrograms; ++program) {
        host.dispatch(effSetProgram, 0, program);  // the user-interface thread, before counting
        std::mt19937 random(1234u + static_cast<unsigned>(program));
        // Every path once before counting: nothing may be built lazily on the audio thread,
        // but a first call may still touch memory the loader maps.
        for (int b = 0; b < 50; ++b) {
            ASSERT_TRUE(block(random, 120.0));
        }
        test_support::start_counting_allocations();
        bool finite = true;
        for (int b = 0; b < 1500; ++b) {
            // The host's tempo moves now and then, as with a tempo map.
            finite = block(random, b % 300 < 150 ? 120.0 : 97.5) && finite;
        }
        EXPECT_EQ(test_support::stop_counting_allocations(), 0) << "program " << program;
        EXPECT_TRUE(finite) << "program " << program;
    }
}

// The counter is only worth its zero if it sees every way to allocate, in this program
// and in a loaded library.
void* volatile g_sink = nullptr;

TEST_F(AbiNoAlloc, TheCounterSeesEveryAllocationFunction)
{
    struct Case {
        const char* what;
        bool malloc_family;
        void (*run)();
    };
    const Case cases[] = {
        {"new", false, [] { g_sink = ::operator new(24); ::operator delete(g_sink); }},
        {"new[]", false, [] { g_sink = ::operator new[](24); ::operator delete[](g_sink); }},
        {"nothrow new", false, [] { g_sink = ::operator new(24, std::nothrow); ::operator delete(g_sink); }},
        {"aligned new", false,
         [] {
             g_sink = ::operator new(24, std::align_val_t{64});
             ::operator delete(g_sink, std::align_val_t{64});
         }},
        {"aligned new[]", false,
         [] {
             g_sink = ::operator new[](24, std::align_val_t{128});
             ::operator delete[](g_sink, std::align_val_t{128});
         }},
        {"malloc", true, [] { g_sink = std::malloc(24); std::free(g_sink); }},
        {"calloc", true, [] { g_sink = std::calloc(3, 8); std::free(g_sink); }},
        {"realloc", true, [] { g_sink = std::realloc(nullptr, 24); std::free(g_sink); }},
        {"aligned_alloc", true, [] { g_sink = std::aligned_alloc(64, 64); std::free(g_sink); }},
        {"posix_memalign", true,
         [] {
             void* p = nullptr;
             if (posix_memalign(&p, 64, 24) == 0) {
                 g_sink = p;
                 std::free(p);
             }
         }},
        // Inside the C library: a shared library's own calls reach the replacement too.
        {"strdup", true, [] { g_sink = strdup("kestrel"); std::free(g_sink); }},
    };
    for (const Case& c : cases) {
        if (c.malloc_family && !test_support::k_counts_malloc_family) {
            continue;  // a sanitizer owns malloc in this build
        }
        test_support::start_counting_allocations();
        c.run();
        EXPECT_GE(test_support::stop_counting_allocations(), 1) << c.what;
    }
    // And the plug-in's own allocations: saving the bank builds a chunk.
    void* data = nullptr;
    test_support::start_counting_allocations();
    const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
    const long counted = test_support::stop_counting_allocations();
    ASSERT_GT(size, 0);
    EXPECT_GE(counted, 1) << "the library's allocations do not reach the counter";
}

}  // namespace
