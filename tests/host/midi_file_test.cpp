// The MIDI file reader on hand-built files, the render loop's event timing, and
// kestrel-render --midi as a user runs it.
#include "tests/host/host_fixtures.h"
#include "tools/render/audio_file.h"
#include "tools/render/midi_file.h"
#include "tools/render/render_engine.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put_be(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A whole file: the header, then one MTrk chunk per track body (bodies given raw).
Bytes smf(int format, int division, const std::vector<Bytes>& tracks)
{
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    put_be(out, static_cast<std::uint32_t>(format), 2);
    put_be(out, static_cast<std::uint32_t>(tracks.size()), 2);
    put_be(out, static_cast<std::uint32_t>(division), 2);
    for (const Bytes& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put_be(out, static_cast<std::uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

int parse(const Bytes& file, std::vector<host::MidiMessage>& messages, std::string& error)
{
    return host::parse_midi_file(file.data(), file.size(), messages, error);
}

void expect_message(const host::MidiMessage& m, double seconds, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2)
{
    EXPECT_NEAR(m.seconds, seconds, 1e-9);
    EXPECT_EQ(m.bytes[0], b0);
    EXPECT_EQ(m.bytes[1], b1);
    EXPECT_EQ(m.bytes[2], b2);
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Format 1, 96 ticks per quarter. Track 1 is the tempo map: 120 BPM, then 240 BPM from
// tick 96 (0.5 s). Track 2 plays notes around the change; track 3 a controller at tick 48.
Bytes format1_file()
{
    const Bytes tempo = cat({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us per quarter
                             0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},  // tick 96: 250000
                            kEnd);
    const Bytes notes = cat({0x30, 0x91, 0x39, 0x64,  // tick 48: note on ch 2, 57
                             0x30, 0xF0, 0x03, 0x7E, 0x01, 0xF7,  // tick 96: system exclusive, skipped
                             0x00, 0xFF, 0x01, 0x02, 'h', 'i',  // a text event, skipped
                             0x60, 0x91, 0x45, 0x50,  // tick 192: note on 69
                             0x81, 0x00, 0x45, 0x00},  // tick 320 (two-byte delta), running status
                            kEnd);
    const Bytes controller = cat({0x30, 0xB0, 0x07, 0x40}, kEnd);
    return smf(1, 96, {tempo, notes, controller});
}

TEST(MidiFileReader, Format0RunningStatusAndTwoByteMessages)
{
    const Bytes file = smf(0, 96,
                           {cat({0x00, 0x90, 0x3C, 0x40,  // note on 60
                                 0x60, 0x3C, 0x00,  // running status: note on velocity 0, a quarter later
                                 0x00, 0xC0, 0x05,  // program change: one data byte
                                 0x00, 0x07,  // running status on a one-byte message
                                 0x30, 0xE3, 0x00, 0x40},  // pitch bend, ch 4
                                kEnd)});
    std::vector<host::MidiMessage> m;
    std::string error;
    ASSERT_EQ(parse(file, m, error), 0) << error;
    ASSERT_EQ(m.size(), 5u);
    expect_message(m[0], 0.0, 0x90, 0x3C, 0x40);
    expect_message(m[1], 0.5, 0x90, 0x3C, 0x00);
    expect_message(m[2], 0.5, 0xC0, 0x05, 0x00);
    expect_message(m[3], 0.5, 0xC0, 0x07, 0x00);
    expect_message(m[4], 0.75, 0xE3, 0x00, 0x40);
}

TEST(MidiFileReader, Format1TracksMergeByTimeAndTempoChangesTiming)
{
    std::vector<host::MidiMessage> m;
    std::string error;
    ASSERT_EQ(parse(format1_file(), m, error), 0) << error;
    ASSERT_EQ(m.size(), 4u);
    expect_message(m[0], 0.25, 0x91, 0x39, 0x64);  // same tick: track order
    expect_message(m[1], 0.25, 0xB0, 0x07, 0x40);
    expect_message(m[2], 0.5 + 96 * 0.25 / 96, 0x91, 0x45, 0x50);  // after the change: 0.25 s per quarter
    expect_message(m[3], 0.5 + 224 * 0.25 / 96, 0x91, 0x45, 0x00);
}

// Longer header, unknown chunk between tracks, a track without its end event, bytes after
// the end event: all taken as the format allows.
TEST(MidiFileReader, ToleratesWhatTheFormatAllows)
{
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 1, 0, 2, 0, 96, 0xAA, 0xBB};
    file.insert(file.end(), {'X', 'y', 'z', 'w', 0, 0, 0, 2, 0x90, 0x90});
    const Bytes t1 = {0x00, 0x90, 0x40, 0x7F, 0x00, 0xFF, 0x2F, 0x00, 0x99, 0x99};
    const Bytes t2 = {0x60, 0x80, 0x40, 0x00};
    for (const Bytes* t : {&t1, &t2}) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        put_be(file, static_cast<std::uint32_t>(t->size()), 4);
        file.insert(file.end(), t->begin(), t->end());
    }
    std::vector<host::MidiMessage> m;
    std::string error;
    ASSERT_EQ(parse(file, m, error), 0) << error;
    ASSERT_EQ(m.size(), 2u);
    expect_message(m[0], 0.0, 0x90, 0x40, 0x7F);
    expect_message(m[1], 0.5, 0x80, 0x40, 0x00);
}

TEST(MidiFileReader, RejectsDamagedAndForeignFiles)
{
    const Bytes note = {0x00, 0x90, 0x3C, 0x40};
    const struct {
        const char* name;
        Bytes file;
        const char* says;
    } cases[] = {
        {"empty", {}, "MThd"},
        {"a WAV header", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0}, "MThd"},
        {"header length past the end", {'M', 'T', 'h', 'd', 0, 0, 0, 60, 0, 0, 0, 1, 0, 96}, "length"},
        {"SMPTE division", smf(0, 0xE728, {cat(note, kEnd)}), "SMPTE"},
        {"format 2", smf(2, 96, {cat(note, kEnd)}), "format 2"},
        {"zero division", smf(0, 0, {cat(note, kEnd)}), "division"},
        {"format 0 with two tracks", smf(0, 96, {kEnd, kEnd}), "tracks"},
        {"fewer tracks than announced", [] {
             Bytes f = smf(1, 96, {kEnd, kEnd});
             f.erase(f.end() - 12, f.end());
             return f;
         }(), "tracks"},
        {"chunk longer than the file", [&] {
             Bytes f = smf(0, 96, {cat(note, kEnd)});
             f.pop_back();
             return f;
         }(), "cut off"},
        {"five-byte delta time", smf(0, 96, {cat({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}, kEnd)}), "four"},
        {"data without a status", smf(0, 96, {cat({0x00, 0x3C, 0x40}, kEnd)}), "status"},
        {"running status after system exclusive",
         smf(0, 96, {cat(cat(note, {0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00}), kEnd)}), "status"},
        {"channel message cut off", smf(0, 96, {{0x00, 0x90, 0x3C}}), "cut off"},
        {"data byte above 127", smf(0, 96, {cat({0x00, 0x90, 0x3C, 0x80}, kEnd)}), "127"},
        {"meta event longer than the track", smf(0, 96, {{0x00, 0xFF, 0x01, 0x10, 'a'}}), "longer"},
        {"meta length of five bytes", smf(0, 96, {{0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}}), "four"},
        {"real-time byte in a track", smf(0, 96, {cat({0x00, 0xF8}, kEnd)}), "0xF8"},
    };
    for (const auto& c : cases) {
        std::vector<host::MidiMessage> m = {host::MidiMessage{}};
        std::string error;
        EXPECT_EQ(parse(c.file, m, error), -1) << c.name;
        EXPECT_TRUE(m.empty()) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// Each shorter prefix of a good file cuts a chunk short and must be refused cleanly
// (never read past the bytes given: run under the asan preset to see that too).
TEST(MidiFileReader, EveryTruncationIsRejected)
{
    const Bytes file = format1_file();
    for (std::size_t size = 0; size < file.size(); ++size) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        std::vector<host::MidiMessage> m;
        std::string error;
        EXPECT_EQ(parse(prefix, m, error), -1) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

// ---- the render loop: a minimal effect that records where events land

struct Recorded {
    std::int64_t block_start;
    VstInt32 delta;
    std::uint8_t status;
    std::uint8_t data1;
};

struct RecordingEffect {
    AEffect effect{};
    std::int64_t processed = 0;
    std::vector<Recorded> events;
    int bad_events = 0;
};

RecordingEffect* recording = nullptr;

VstIntPtr KESTREL_VST_CALL recording_dispatcher(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode == effProcessEvents && ptr != nullptr) {
        const auto* list = static_cast<const VstEvents*>(ptr);
        for (VstInt32 i = 0; i < list->numEvents; ++i) {
            const auto* e = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
            if (e->type != kVstMidiType || e->byteSize != static_cast<VstInt32>(sizeof(VstMidiEvent))) {
                ++recording->bad_events;
            }
            recording->events.push_back({recording->processed, e->deltaFrames, static_cast<std::uint8_t>(e->midiData[0]),
                                         static_cast<std::uint8_t>(e->midiData[1])});
        }
        return 1;
    }
    return 0;
}

void KESTREL_VST_CALL recording_process(AEffect*, float**, float** outputs, VstInt32 frames)
{
    for (VstInt32 i = 0; i < frames; ++i) {
        outputs[0][i] = 0.0f;
    }
    recording->processed += frames;
}

AEffect* KESTREL_VST_CALL recording_entry(audioMasterCallback)
{
    AEffect& e = recording->effect;
    e.magic = k_effect_magic;
    e.dispatcher = recording_dispatcher;
    e.processReplacing = recording_process;
    e.numInputs = 1;
    e.numOutputs = 1;
    e.flags = effFlagsCanReplacing;
    return &e;
}

TEST(RenderMidi, EventsReachTheBlockHoldingTheirSampleWithItsOffset)
{
    RecordingEffect effect;
    recording = &effect;
    host::Vst2Host h;
    ASSERT_EQ(h.open(recording_entry), 0);
    h.set_sample_rate(1000.0);
    h.set_block_size(64);
    h.resume();
    host::MemorySource source({std::vector<float>(200, 0.0f)});
    host::RenderJob job;
    job.source = &source;
    job.out_channels = 1;
    job.tail_frames = 100;  // the tail plays events too
    // Blocks start at 0, 64, 128, 192 (8 frames: the source ends), 200 and 264 (the tail).
    // Frames 0, 63 (last of block 0), 64 (first of block 1), 64 again, 127.6 -> 128, 250
    // (tail), 300 (past the end: not sent).
    std::vector<host::MidiMessage> messages;
    for (const auto& [seconds, note] : std::vector<std::pair<double, int>>{
             {0.0, 1}, {0.063, 2}, {0.064, 3}, {0.064, 4}, {0.1276, 5}, {0.25, 6}, {0.3, 7}}) {
        host::MidiMessage m;
        m.seconds = seconds;
        m.bytes[0] = 0x90;
        m.bytes[1] = static_cast<std::uint8_t>(note);
        m.bytes[2] = 100;
        messages.push_back(m);
    }
    // A dense burst: 1000 controllers on frame 70, all in one block.
    for (int i = 0; i < 1000; ++i) {
        host::MidiMessage m;
        m.seconds = 0.07;
        m.bytes[0] = 0xB0;
        m.bytes[1] = static_cast<std::uint8_t>(i % 128);
        messages.push_back(m);
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const host::MidiMessage& a, const host::MidiMessage& b) { return a.seconds < b.seconds; });
    job.midi = host::midi_file_frames(messages, h.sample_rate());
    host::RenderStats stats;
    ASSERT_EQ(host::render(h, job, stats), 0);
    h.close();
    recording = nullptr;
    EXPECT_EQ(stats.frames, 300);
    EXPECT_EQ(effect.bad_events, 0);
    std::vector<Recorded> notes;
    int burst = 0;
    for (const Recorded& r : effect.events) {
        if (r.status == 0xB0) {
            burst += r.block_start == 64 && r.delta == 6 ? 1 : 1000;
        } else {
            notes.push_back(r);
        }
    }
    EXPECT_EQ(burst, 1000);
    const std::vector<Recorded> expected = {{0, 0, 0x90, 1},  {0, 63, 0x90, 2},  {64, 0, 0x90, 3},
                                            {64, 0, 0x90, 4}, {128, 0, 0x90, 5}, {200, 50, 0x90, 6}};
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notes[i].block_start, expected[i].block_start) << i;
        EXPECT_EQ(notes[i].delta, expected[i].delta) << i;
        EXPECT_EQ(notes[i].data1, expected[i].data1) << i;
    }
}

// ---- kestrel-render --midi

class RenderMidiCli : public host_test::RenderCliTest {
protected:
    int run(const std::string& args, std::string& out)
    {
        const host_test::CliResult r = RenderCliTest::run(args);
        out = r.out;
        return r.exit_code;
    }
};

TEST_F(RenderMidiCli, NotAMidiFileFailsWithAMessage)
{
    write("noise.mid", Bytes{'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 5, 6, 7, 8, 9});
    std::string out;
    const int code = run("--quiet --midi " + path("noise.mid") + " " + TEST_GAIN_PLUGIN + " " + path("out.wav"), out);
    EXPECT_EQ(code, 8) << out;
    EXPECT_NE(out.find("noise.mid"), std::string::npos) << out;
    EXPECT_NE(out.find("MIDI"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(path("out.wav")));

    EXPECT_NE(run("--quiet --midi " + path("missing.mid") + " " + TEST_GAIN_PLUGIN + " " + path("out.wav"), out), 0);
    EXPECT_NE(out.find("missing.mid"), std::string::npos) << out;
}

#ifdef KESTREL_PLUGIN
// Notes 57 and 69 in "MIDI Poly": the output is sound, finite, differs from the same
// render of a MIDI file without notes (which replaces the demo's own notes too), and lasts
// until the --tail of 1 s after the last message (the demo repeats).
TEST_F(RenderMidiCli, PolyNotesPlayIntoTheCombs)
{
    // 480 ticks per quarter at 120 BPM: 57 at 0, 69 at 0.25 s, both off at 7.5 s.
    write("notes.mid", smf(0, 480,
                           {cat({0x00, 0x90, 0x39, 0x64, 0x81, 0x70, 0x90, 0x45, 0x64,  // 240 ticks
                                 0xB6, 0x30, 0x80, 0x39, 0x40,  // 6960 ticks later: 7.5 s
                                 0x00, 0x45, 0x40},
                                kEnd)}));
    const std::string settings = std::string("--quiet --tail 1 --param \"Comb Mode=MIDI Poly\" ") + KESTREL_PLUGIN + " ";
    std::string out;
    ASSERT_EQ(run("--midi " + path("notes.mid") + " " + settings + path("midi.wav"), out), 0) << out;
    write("empty.mid", smf(0, 480, {kEnd}));
    ASSERT_EQ(run("--midi " + path("empty.mid") + " " + settings + path("plain.wav"), out), 0) << out;

    host::AudioFileReader with_notes;
    ASSERT_EQ(with_notes.open(path("midi.wav")), 0) << with_notes.error();
    EXPECT_EQ(with_notes.frames(), static_cast<std::int64_t>(std::ceil(8.5 * 44100)));
    const int channels = with_notes.channels();
    std::vector<float> a(static_cast<std::size_t>(with_notes.frames()) * channels);
    ASSERT_EQ(with_notes.read(a.data(), with_notes.frames()), with_notes.frames());
    host::AudioFileReader plain;
    ASSERT_EQ(plain.open(path("plain.wav")), 0) << plain.error();
    std::vector<float> b(static_cast<std::size_t>(plain.frames()) * plain.channels());
    ASSERT_EQ(plain.read(b.data(), plain.frames()), plain.frames());

    double peak = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(std::isfinite(a[i])) << i;
        peak = std::max(peak, static_cast<double>(std::fabs(a[i])));
        if (i < b.size()) {
            difference = std::max(difference, static_cast<double>(std::fabs(a[i] - b[i])));
        }
    }
    EXPECT_GT(peak, 1e-3);
    EXPECT_GT(difference, 1e-3);  // the notes were heard
}
#endif

}  // namespace
