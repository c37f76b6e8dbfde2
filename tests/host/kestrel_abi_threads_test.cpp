// The built plug-in library called through its AEffect record from four threads at once,
// each making the calls a host makes on it: host automation, the user interface, MIDI
// input and audio. Run under ThreadSanitizer (the tsan preset), a data race anywhere in
// the plug-in fails the test; in every build the audio must stay finite and every thread
// must have been at work while the audio ran.
#include "tests/host/abi_host.h"
#include "tools/render/plugin_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Sample rate handed to the plug-in when the instance is opened; it stays fixed for the whole run.
constexpr double k_rate = 48000.0;
// Largest block the audio loop asks for; each block takes a random length from 1 up to this, so
// the plug-in also sees short and uneven blocks.
constexpr VstInt32 k_block = 256;
// Number of audio blocks; all three other threads keep calling until this many blocks have been
// processed.
constexpr int k_blocks = 12000;

// Short MIDI messages from the host's MIDI input thread to its audio thread, one
// producer and one consumer, as a host queues what its MIDI ports receive.
class MidiInputQueue {
public:
    // Producer side, only ever called from the MIDI thread; returns false when all 256 slots hold
    // unread messages, and the caller then yields and tries again with a new message.
    bool push(std::uint32_t message)
    {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        // Unsigned subtraction keeps the fill count right across wrap-around: head 5 after
        // wrapping with tail 4294967045 gives 256, so the queue counts as full.
        if (head - tail_.load(std::memory_order_acquire) == k_size) {
            return false;
        }
        // The slot is written before the release store of head below, so a consumer that acquires
        // the new head also sees this message.
        slots_[head % k_size] = message;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side, only ever called from the audio thread; returns false on an empty queue
    // without touching the message.
    bool pop(std::uint32_t& message)
    {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        // Indexing with % 256 stays consistent across wrap-around because 256 divides 2^32.
        message = slots_[tail % k_size];
        // The release store hands the slot back only after it has been read, so the producer never
        // overwrites a message that has not yet been taken.
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    // Capacity in messages; also the full-queue difference checked in push.
    static constexpr std::uint32_t k_size = 256;
    std::array<std::uint32_t, k_size> slots_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
};

// Status goes in the low byte, data1 in bits 8 to 15 and data2 in bits 16 to 23, e.g. pack(0x90,
// 60, 100) is 0x00643C90; the audio loop unpacks the bytes in that order.
std::uint32_t pack(int status, int data1, int data2)
{
    return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8
           | static_cast<std::uint32_t>(data2) << 16;
}

TEST(KestrelAbiThreads, AutomationInterfaceMidiAndAudioAtOnce)
{
    host::PluginLibrary library;
    ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error();
    abi_test::BareHost host;
    // Opens the instance at the fixed rate and largest block; later process calls never exceed
    // k_block frames.
    AEffect* effect = host.open(library.entry(), k_rate, k_block);
    ASSERT_NE(effect, nullptr);
    const VstInt32 params = effect->numParams;
    const VstInt32 programs = effect->numPrograms;
    ASSERT_GT(params, 0);
    ASSERT_GT(programs, 0);

    // What the interface thread restores: a bank and a program chunk saved beforehand.
    auto save_chunk = [&](bool program) {
        void* data = nullptr;
        // Index 1 asks for the current program's chunk and 0 for the whole bank; the plug-in
        // answers with the size and sets data to its own buffer.
        const VstIntPtr size = host.dispatch(effGetChunk, program ? 1 : 0, 0, &data);
        std::vector<std::uint8_t> copy;
        if (size > 0 && data != nullptr) {
            // The bytes are copied into a vector the test owns, so the interface thread can later
            // replay them through effSetChunk.
            copy.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        }
        return copy;
    };
    std::vector<std::uint8_t> bank = save_chunk(false);
    std::vector<std::uint8_t> program_chunk = save_chunk(true);
    // The bank must exist, but the program chunk may be empty, which case 2 of the interface
    // thread allows for.
    ASSERT_FALSE(bank.empty());

    // All threads spin until this flag is set just before the first audio block, so their calls
    // overlap the audio rather than running before it.
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::atomic<long> automation_calls{0};
    std::atomic<long> interface_calls{0};
    std::atomic<long> midi_sent{0};
    MidiInputQueue midi_in;
    auto wait_for_go = [&] {
        while (!go.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    };

    std::thread automation([&] {
        wait_for_go();
        // Each thread gets its own fixed seed, so every run makes the same sequence of calls from
        // each thread even though the interleaving differs.
        std::mt19937 random(11);
        char text[64];
        while (!done.load(std::memory_order_acquire)) {
            const auto index = static_cast<VstInt32>(random() % static_cast<unsigned>(params));
            effect->setParameter(effect, index, std::uniform_real_distribution<float>(0.0f, 1.0f)(random));
            // Another thread may load a program between the write and this read, so only the 0 to
            // 1 range is checked, not the value just written.
            const float value = effect->getParameter(effect, index);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << index << " " << value;
            const VstInt32 texts[] = {effGetParamDisplay, effGetParamName, effGetParamLabel};
            for (VstInt32 opcode : texts) {
                // Filling with 'x' before each call means a text the plug-in leaves unterminated
                // is caught by the memchr check.
                std::memset(text, 'x', sizeof(text));
                host.dispatch(opcode, index, 0, text);
                EXPECT_NE(std::memchr(text, '\0', sizeof(text)), nullptr);
            }
            automation_calls.fetch_add(1, std::memory_order_relaxed);
        }
    });

    std::thread interface([&] {
        wait_for_go();
        std::mt19937 random(22);
        char name[80];
        int round = 0;
        while (!done.load(std::memory_order_acquire)) {
            // Cycles through six host actions; round is incremented before case 3 runs, so the
            // first rename is "Renamed 4".
            switch (round++ % 6) {
            case 0:
                host.dispatch(effSetProgram, 0, static_cast<VstIntPtr>(random() % static_cast<unsigned>(programs)));
                break;
            case 1:
                host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), bank.data());
                break;
            case 2:
                if (!program_chunk.empty()) {
                    host.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(program_chunk.size()), program_chunk.data());
                }
                break;
            case 3:
                std::snprintf(name, sizeof(name), "Renamed %d", round);
                host.dispatch(effSetProgramName, 0, 0, name);
                host.dispatch(effGetProgramName, 0, 0, name);
                host.dispatch(effGetProgramNameIndexed, static_cast<VstInt32>(random() % static_cast<unsigned>(programs)), 0,
                              name);
                break;
            case 4:
                // The chunk is discarded; the point is reading the state out while the audio
                // thread and the other writers are changing it.
                save_chunk(random() % 2 == 0);
                break;
            default:
                host.dispatch(effEditIdle);
                break;
            }
            // Sent after every action, as a host's editor timer would, in addition to the idle
            // call in the default case.
            host.dispatch(effEditIdle);
            interface_calls.fetch_add(1, std::memory_order_relaxed);
        }
    });

    // A host's MIDI input thread: what its ports receive reaches the plug-in in the event
    // list of the next block (the plug-in's own system ports are not reachable through the
    // record, and a build machine has no MIDI device).
    std::thread midi([&] {
        wait_for_go();
        std::mt19937 random(33);
        while (!done.load(std::memory_order_acquire)) {
            // Notes from 36 to 83; kind picks note on, note off, a controller from 1 to 100, pitch
            // bend with the note as its high byte, or a program change from 0 to 7.
            const int note = 36 + static_cast<int>(random() % 48);
            const int kind = static_cast<int>(random() % 5);
            const std::uint32_t message = kind == 0   ? pack(0x90, note, 100)
                                          : kind == 1 ? pack(0x80, note, 0)
                                          : kind == 2 ? pack(0xB0, 1 + static_cast<int>(random() % 100), note)
                                          : kind == 3 ? pack(0xE0, 0, note)
                                                      : pack(0xC0, static_cast<int>(random() % 8), 0);
            if (midi_in.push(message)) {
                midi_sent.fetch_add(1, std::memory_order_relaxed);
            } else {
                // A full queue means the audio thread is behind; the message is dropped and not
                // counted, so midi_sent counts only queued messages.
                std::this_thread::yield();
            }
        }
    });

    std::vector<float> in_l(k_block), in_r(k_block), out_l(k_block), out_r(k_block);
    float* ins[] = {in_l.data(), in_r.data()};
    float* outs[] = {out_l.data(), out_r.data()};
    abi_test::MidiList<16> events;
    std::mt19937 random(44);
    bool finite = true;
    long midi_received = 0;
    go.store(true, std::memory_order_release);
    for (int b = 0; b < k_blocks; ++b) {
        // A block length from 1 to 256 frames, so the plug-in sees uneven blocks rather than only
        // full ones.
        const auto frames = static_cast<VstInt32>(1 + random() % k_block);
        events.clear();
        std::uint32_t message = 0;
        // At most 16 messages per block, the capacity of the event list; anything left stays
        // queued for later blocks.
        while (events.numEvents < 16 && midi_in.pop(message)) {
            // Each event gets a random offset inside the block, from 0 up to frames - 1, and its
            // bytes are unpacked in the order pack stored them.
            events.add(static_cast<VstInt32>(random() % static_cast<unsigned>(frames)), message & 0xFF,
                       (message >> 8) & 0xFF, (message >> 16) & 0xFF);
            ++midi_received;
        }
        // The events go to the plug-in before the block they belong to is processed, as a host
        // sends them.
        host.dispatch(effProcessEvents, 0, 0, events.list());
        for (VstInt32 i = 0; i < frames; ++i) {
            in_l[static_cast<std::size_t>(i)] = std::sin(0.01f * static_cast<float>(b * k_block + i));
            in_r[static_cast<std::size_t>(i)] = 0.5f * in_l[static_cast<std::size_t>(i)];
        }
        // The host tempo alternates between 120 and 90 BPM every 1000 blocks: block 1500, for
        // example, runs at 90.
        host.process(ins, outs, frames, b % 2000 < 1000 ? 120.0 : 90.0);
        for (VstInt32 i = 0; i < frames; ++i) {
            // Only the frames written in this block are checked; a single non-finite sample
            // anywhere makes the whole result false.
            finite = finite && std::isfinite(out_l[static_cast<std::size_t>(i)])
                     && std::isfinite(out_r[static_cast<std::size_t>(i)]);
        }
    }
    // Set only after the last audio block, so the other threads keep working for the whole audio
    // run and stop at their next loop check.
    done.store(true, std::memory_order_release);
    automation.join();
    interface.join();
    midi.join();

    EXPECT_TRUE(finite);
    EXPECT_GT(automation_calls.load(), 100);
    EXPECT_GT(interface_calls.load(), 100);
    EXPECT_GT(midi_received, 100);
    // Every message taken from the queue was counted when it was pushed, and messages still queued
    // at the end count only as sent, hence sent is at least received.
    EXPECT_GE(midi_sent.load(), midi_received);
    // Still answering sensibly afterwards.
    for (VstInt32 i = 0; i < params; ++i) {
        const float value = effect->getParameter(effect, i);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i;
    }
    host.close();
}

}  // namespace
