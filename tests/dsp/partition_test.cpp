// The output must not depend on how the host cuts the stream into process calls: the
// control-rate grid and the note events sit at sample positions counted from the reset,
// so any partition of the same input (and the same events) gives the same samples.
#include "tests/dsp/dsp_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using dsptest::DspDriver;

// 12288 frames, a whole number of 64-frame grid steps.
constexpr int k_stream = 3 * 4096;

// An event at an absolute frame from the reset. value is the velocity for ON and the bend amount
// for BEND; OFF does not use it.
struct NoteEvent {
    int pos;  // frames from the reset
    enum { ON, OFF, BEND } kind;
    int note;
    float value;
};

// Events at fixed positions, some on, some off the 64-frame grid.
const NoteEvent EVENTS[] = {
    {0, NoteEvent::ON, 57, 0.9f},     {300, NoteEvent::ON, 60, 0.8f},   {1000, NoteEvent::ON, 67, 0.6f},
    {1024, NoteEvent::ON, 64, 0.7f},  {2000, NoteEvent::OFF, 60, 0.f},  {2500, NoteEvent::BEND, 0, 2.0f},
    {3101, NoteEvent::OFF, 67, 0.f},  {3101, NoteEvent::ON, 55, 1.0f},  {5000, NoteEvent::OFF, 57, 0.f},
    {7777, NoteEvent::ON, 72, 0.5f},  {9000, NoteEvent::BEND, 0, -1.f}, {11000, NoteEvent::OFF, 72, 0.f},
};

// The frame counts of the process calls, repeated until the stream is covered.
std::vector<int> partition(const std::vector<int>& pattern)
{
    std::vector<int> calls;
    int total = 0;
    // Walks the pattern cyclically. The pattern needs at least one positive entry for the loop to
    // end; zero entries become empty process calls.
    for (std::size_t k = 0; total < k_stream; ++k) {
        // Clips the last call to what is left: with {511}, 24 calls cover 12264 frames and a final
        // call of 24 ends the stream.
        const int len = std::min(pattern[k % pattern.size()], k_stream - total);
        calls.push_back(len);
        total += len;
    }
    return calls;
}

std::vector<float> render(int program, bool with_events, const std::vector<int>& calls)
{
    DspDriver drv;
    EXPECT_EQ(drv.apply_builtin_program(program), 0);
    std::vector<float> in_l(k_stream), in_r(k_stream), out_l(k_stream), out_r(k_stream);
    // The same seed on every render keeps the input identical across partitions.
    std::uint32_t seed = 99;
    for (int i = 0; i < k_stream; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        in_l[i] = 0.3f * noise + 0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 330.0 * i / 44100.0));
        in_r[i] = 0.3f * noise;
    }
    KestrelDsp& dsp = drv.dsp();
    int pos = 0;
    std::size_t next = 0;
    for (int len : calls) {
        // Sends, in list order, each event that falls before this call's end, stamped relative to
        // the call's start. The event at 300 goes before the first call with stamp 300 when calls
        // are 511 frames, but before the fourth call with stamp 0 when calls are 100 frames.
        for (; with_events && next < std::size(EVENTS) && EVENTS[next].pos < pos + len; ++next) {
            const NoteEvent& ev = EVENTS[next];
            dsp.set_time_stamp(ev.pos - pos);
            if (ev.kind == NoteEvent::ON) {
                dsp.note_on(0, ev.note, static_cast<float>(ev.note), 0.02f, ev.value, 0);
            } else if (ev.kind == NoteEvent::OFF) {
                dsp.note_off(0, ev.note, 0.5f);
            } else {
                dsp.pitch_bend(0, ev.value);
            }
        }
        // Pointers into the whole-stream arrays at this call's offset, so the calls fill the
        // output back to back.
        float* ins[2] = {in_l.data() + pos, in_r.data() + pos};
        float* outs[2] = {out_l.data() + pos, out_r.data() + pos};
        dsp.process_replacing(outs, ins, len);
        pos += len;
    }
    // Left then right, so an index of k_stream or more lies in the right channel.
    std::vector<float> out(out_l);
    out.insert(out.end(), out_r.begin(), out_r.end());
    return out;
}

TEST(Partition, AnyCallSizesGiveTheSameSamples)
{
    const struct {
        const char* name;
        std::vector<int> pattern;
    } partitions[] = {
        {"1", {1}},
        {"37", {37}},
        {"100", {100}},
        {"511", {511}},
        {"mixed", {150, 1, 0, 63, 64, 65, 3, 511, 200, 17, 0, 1024, 128, 31, 33, 1706}},
    };
    const int nbr = DspDriver::count_builtin_programs();
    // Keeps the program loop pinned to all eight built-in programs.
    ASSERT_EQ(nbr, 8);
    for (int program = 0; program < nbr; ++program) {
        for (bool with_events : {false, true}) {
            // The reference uses 512-frame calls, a multiple of the 64-frame grid.
            const std::vector<float> reference = render(program, with_events, partition({512}));
            for (const auto& p : partitions) {
                const std::vector<float> got = render(program, with_events, partition(p.pattern));
                int first = -1;
                for (std::size_t i = 0; i < got.size() && first < 0; ++i) {
                    // A bitwise comparison, so even a sign-of-zero difference counts.
                    if (std::memcmp(&got[i], &reference[i], sizeof(float)) != 0) {
                        first = static_cast<int>(i);
                    }
                }
                // first % k_stream gives the frame within its channel.
                EXPECT_EQ(first, -1) << "program " << program << (with_events ? " with" : " without")
                                     << " events, calls of " << p.name << ": first differing sample "
                                     << first % k_stream << (first >= k_stream ? " (right)" : " (left)");
            }
        }
    }
}

}  // namespace
