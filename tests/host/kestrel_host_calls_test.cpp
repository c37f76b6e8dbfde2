// The built plug-in library through the binary interface: the host's tempo handed to the
// plug-in, host writes against host program changes, and calls the plug-in must refuse
// without changing anything.
#include "tests/host/host_fixtures.h"
#include "tools/render/plugin_library.h"
#include "tools/render/render_engine.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class KestrelHostCalls : public host_test::LoadedLibraryTest<host_test::kestrel_plugin_path> {
protected:
    // One block of a quiet signal through the instance.
    static void run_block(host::Vst2Host& h, VstInt32 frames = 64)
    {
        std::vector<float> in(static_cast<std::size_t>(frames), 0.1f);
        std::vector<float> left(static_cast<std::size_t>(frames));
        std::vector<float> right(static_cast<std::size_t>(frames));
        float* ins[] = {in.data(), in.data()};
        float* outs[] = {left.data(), right.data()};
        h.process(ins, outs, frames);
    }

    static std::vector<float> all_params(host::Vst2Host& h)
    {
        std::vector<float> values;
        for (VstInt32 i = 0; i < h.num_params(); ++i) {
            values.push_back(h.get_param(i));
        }
        return values;
    }

    static std::vector<std::string> program_names(host::Vst2Host& h)
    {
        std::vector<std::string> names;
        for (VstInt32 p = 0; p < 64; ++p) {
            char buffer[128] = {};
            if (h.dispatch(effGetProgramNameIndexed, p, 0, buffer) == 0) {
                break;
            }
            names.emplace_back(buffer);
        }
        return names;
    }

    // Two seconds of a pulse train through the current program, left channel.
    static std::vector<float> render_pulses(host::Vst2Host& h)
    {
        h.set_sample_rate(44100.0);
        h.set_block_size(256);
        h.resume();
        std::vector<float> pulses(88200, 0.0f);
        for (std::size_t i = 0; i < pulses.size(); i += 2205) {
            pulses[i] = 0.8f;
        }
        host::MemorySource source({pulses, pulses});
        std::vector<float> left;
        host::RenderJob job;
        job.source = &source;
        job.sink = [&](const float* data, std::int64_t frames) {
            for (std::int64_t i = 0; i < frames; ++i) {
                left.push_back(data[2 * i]);
            }
            return 0;
        };
        host::RenderStats stats;
        EXPECT_EQ(host::render(h, job, stats), 0);
        return left;
    }
};

// A host tempo reaches the plug-in's tempo (folded into 60..240 BPM) at the next block
// once the host has shown on resume that it gives time information; a host without it
// leaves the plug-in's own tempo alone, and a host that stops giving it leaves the last.
TEST_F(KestrelHostCalls, HostTempoReplacesTheOwnTempo)
{
    const struct {
        double host_tempo;
        const char* shown;
    } cases[] = {{150.0, "150.000"}, {300.0, "150.000"}, {30.0, "60.000"}, {1000.0, "125.000"}, {61.5, "61.500"}};
    for (const auto& c : cases) {
        auto h = open_instance();
        const VstInt32 tempo = h->find_param("Tempo");
        ASSERT_GE(tempo, 0);
        h->set_tempo(c.host_tempo);
        h->resume();
        run_block(*h);
        EXPECT_EQ(h->param_display(tempo), c.shown) << c.host_tempo;

        h->behaviour().time_info = false;
        run_block(*h);
        EXPECT_EQ(h->param_display(tempo), c.shown) << c.host_tempo << ", then no time information";
    }

    host::HostBehaviour no_time;
    no_time.time_info = false;
    auto h = open_instance(no_time);
    const VstInt32 tempo = h->find_param("Tempo");
    h->set_tempo(150.0);
    h->resume();
    run_block(*h);
    EXPECT_EQ(h->param_display(tempo), "120.000");
    ASSERT_TRUE(h->set_param_text(tempo, "90"));
    run_block(*h);
    EXPECT_EQ(h->param_display(tempo), "90.000");
}

// Program 1 runs an LFO whose period is in beats: the host's 150 BPM must sound exactly as
// the plug-in's own tempo set to 150 under a host without time information.
TEST_F(KestrelHostCalls, HostTempoSoundsLikeTheSameOwnTempo)
{
    auto synced = open_instance();
    synced->set_program(1);
    synced->set_tempo(150.0);
    const std::vector<float> by_host = render_pulses(*synced);

    host::HostBehaviour no_time;
    no_time.time_info = false;
    auto own = open_instance(no_time);
    own->set_program(1);
    ASSERT_TRUE(own->set_param_text(own->find_param("Tempo"), "150"));
    const std::vector<float> by_own = render_pulses(*own);

    auto other = open_instance(no_time);
    other->set_program(1);
    ASSERT_TRUE(other->set_param_text(other->find_param("Tempo"), "100"));
    const std::vector<float> by_other = render_pulses(*other);

    ASSERT_EQ(by_host.size(), by_own.size());
    EXPECT_EQ(by_host, by_own);
    EXPECT_NE(by_host, by_other);  // the tempo matters to this program at all
}

// The host's own writers: automation (priority 100), program changes (200, released right
// after writing) and bank chunks (which re-apply the current program as a change does).
// All steps follow one another within the half second a write holds its parameter, so
// each is taken only if the arbitration lets it: the last writer must win every time.
TEST_F(KestrelHostCalls, HostWritesAgainstProgramChanges)
{
    enum Step { kWrite, kOtherWrite, kProgram, kChunk };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"write, program change", {kWrite, kProgram}},
        {"program change, write", {kProgram, kWrite}},
        {"write, other write", {kWrite, kOtherWrite}},
        {"write, bank chunk", {kWrite, kChunk}},
        {"bank chunk, write", {kChunk, kWrite}},
        {"program change, write, program change, write", {kProgram, kWrite, kProgram, kWrite}},
    };
    for (const auto& c : cases) {
        auto h = open_instance();
        const VstInt32 volume = h->find_param("Master Volume");
        ASSERT_GE(volume, 0);
        h->set_program(3);
        const float program3 = h->get_param(volume);
        h->set_program(2);
        const float program2 = h->get_param(volume);
        const std::vector<std::uint8_t> bank = h->get_chunk();
        const float write = 0.25f;
        const float other_write = 0.75f;
        ASSERT_NE(program2, write);
        ASSERT_NE(program3, write);
        float expected = program2;
        for (Step step : c.steps) {
            if (step == kWrite) {
                h->set_param(volume, expected = write);
            } else if (step == kOtherWrite) {
                h->set_param(volume, expected = other_write);
            } else if (step == kProgram) {
                h->set_program(h->current_program() == 2 ? 3 : 2);
                expected = h->current_program() == 2 ? program2 : program3;
            } else {
                EXPECT_NE(h->set_chunk(bank), 0) << c.name;
                expected = h->current_program() == 2 ? program2 : program3;
            }
        }
        EXPECT_FLOAT_EQ(h->get_param(volume), expected) << c.name;
    }
}

// Calls that must be refused change neither the current program, nor a parameter, nor the
// program list. A bank chunk is a count, a record size and the records (big-endian).
TEST_F(KestrelHostCalls, RefusedCallsLeaveTheState)
{
    auto reference = open_instance();
    const std::vector<std::uint8_t> bank = reference->get_chunk();
    ASSERT_GT(bank.size(), 8u);
    const std::size_t record = static_cast<std::size_t>(bank[4]) << 24 | static_cast<std::size_t>(bank[5]) << 16
                               | static_cast<std::size_t>(bank[6]) << 8 | bank[7];
    std::vector<std::uint8_t> three(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(8 + 3 * record));
    three[3] = 3;

    const struct {
        const char* name;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        const std::vector<std::uint8_t>* data;
    } cases[] = {
        {"program -1", effSetProgram, 0, -1, nullptr},
        {"program 8", effSetProgram, 0, 8, nullptr},
        {"program 1 << 40", effSetProgram, 0, static_cast<VstIntPtr>(1) << 40, nullptr},
        {"bank of 3 while program 5 is current", effSetChunk, 0, static_cast<VstIntPtr>(three.size()), &three},
        {"bank with a size one byte short", effSetChunk, 0, static_cast<VstIntPtr>(bank.size() - 1), &bank},
        {"bank with a negative size", effSetChunk, 0, -1, &bank},
        {"null bank", effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), nullptr},
    };
    for (const auto& c : cases) {
        auto h = open_instance();
        h->set_program(5);
        h->set_param(3, 0.3f);  // an edit of the current program, which must stay too
        const std::vector<float> before = all_params(*h);
        const std::vector<std::string> names = program_names(*h);
        std::vector<std::uint8_t> copy = c.data != nullptr ? *c.data : std::vector<std::uint8_t>{};
        const VstIntPtr answer = h->dispatch(c.opcode, c.index, c.value, c.data != nullptr ? copy.data() : nullptr);
        if (c.opcode == effSetChunk) {
            EXPECT_EQ(answer, 0) << c.name;
        }
        EXPECT_EQ(h->current_program(), 5) << c.name;
        EXPECT_EQ(all_params(*h), before) << c.name;
        EXPECT_EQ(program_names(*h), names) << c.name;
    }

    // The same short bank is taken while the current program stays inside it.
    auto h = open_instance();
    h->set_program(1);
    EXPECT_NE(h->set_chunk(three), 0);
    EXPECT_EQ(program_names(*h).size(), 3u);
    EXPECT_EQ(h->current_program(), 1);
}

}  // namespace
