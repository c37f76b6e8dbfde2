/*
 * Reads an open instance's identity answers and prints them as fixed-order text, builds the stereo
 * check signal from seeded noise, and renders it through one program of a fresh instance.
 * render_program splits the signal into per-channel buffers for a MemorySource, sends a chord
 * before rendering, and switches notes from the sink that collects each output block. The file
 * helpers store renders unchanged, and compare_samples reports where two renders first and most
 * part.
 */
#include "tools/wintest/plugin_check.h"

#include "tools/render/render_engine.h"
#include "tools/render/vst2_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace host {

namespace {

// Together 66150 frames, so the signal holds 132300 interleaved floats, the last 44100 of them
// zero.
constexpr std::size_t k_signal_frames = 44100;  // one second of sound
constexpr std::size_t k_tail_frames = 22050;  // then half a second of silence

// Fixed-seed noise in -1..1.
class CheckNoise {
public:
    float next()
    {
        // Linear congruential step modulo 2^32 through unsigned wraparound; the top 24 bits are
        // divided by 2^23 and shifted, so 0 gives -1.0, 8388608 gives 0.0, and 1.0 is never
        // reached.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(state_ >> 8) / 8388608.0 - 1.0);
    }

private:
    // Each CheckNoise starts from this seed, so every call of make_check_signal yields the same
    // noise.
    std::uint32_t state_ = 0x6b657374u;
};

// A sine-like wave from its phase in 0..1: two parabolas.
double parabolic(double phase)
{
    const double x = phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0;  // triangle -1..1
    // Phase 0, 0.25, 0.5 and 0.75 give x = -1, 0, 1, 0; the cubic keeps -1 and 1 in place with
    // zero slope there, and x = 0.5 maps to 0.6875.
    return 1.5 * x - 0.5 * x * x * x;
}

// Sends MIDI note messages (status, key, velocity) to the instance, all at the start of
// the next block. Programs that play the comb from MIDI notes sound only with them.
void send_notes(Vst2Host& h, unsigned char status, const std::vector<unsigned char>& keys, unsigned char velocity)
{
    std::vector<VstMidiEvent> events(keys.size());
    std::vector<VstEvent*> pointers(keys.size(), nullptr);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        VstMidiEvent& e = events[k];
        // Value-initializing zeroes every field not set below, the frame offset included, so each
        // note falls on the block's first frame.
        e = VstMidiEvent{};
        e.type = kVstMidiType;
        e.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(keys[k]);
        e.midiData[2] = static_cast<char>(velocity);
        pointers[k] = reinterpret_cast<VstEvent*>(&e);
    }
    // The list's array is declared with two entries and really holds numEvents.
    std::vector<unsigned char> list(sizeof(VstEvents) + keys.size() * sizeof(VstEvent*));
    // With three keys the buffer holds the header plus three pointers, room for events[0..2] past
    // the two declared; no keys sends numEvents 0.
    auto* header = reinterpret_cast<VstEvents*>(list.data());
    header->numEvents = static_cast<VstInt32>(keys.size());
    header->reserved = 0;
    std::copy(pointers.begin(), pointers.end(), header->events);
    // events and list are locals freed on return, so the pointers handed over stay valid only
    // during this dispatch.
    h.dispatch(effProcessEvents, 0, 0, header);
}

}  // namespace

PluginIdentity read_identity(Vst2Host& h)
{
    PluginIdentity id;
    const AEffect* e = h.effect();
    id.magic = e->magic;
    id.unique_id = e->uniqueID;
    id.version = e->version;
    id.flags = e->flags;
    id.num_inputs = e->numInputs;
    id.num_outputs = e->numOutputs;
    id.num_params = e->numParams;
    id.num_programs = e->numPrograms;
    id.effect_name = h.effect_name();
    id.vendor = h.vendor_string();
    id.product = h.product_string();
    id.vendor_version = h.dispatch(effGetVendorVersion);
    id.vst_version = h.dispatch(effGetVstVersion);
    id.category = h.dispatch(effGetPlugCategory);
    // effCanDo takes a writable void pointer, so the query string is copied into a char array
    // instead of passed as a literal.
    char time_info[] = "receiveVstTimeInfo";
    id.can_do_time_info = h.dispatch(effCanDo, 0, 0, time_info);
    for (VstInt32 p = 0; p < id.num_programs; ++p) {
        id.program_names.push_back(h.program_name(p));
    }
    for (VstInt32 i = 0; i < id.num_params; ++i) {
        id.params.push_back(h.param_name(i) + "|" + h.param_label(i) + "|" + h.param_display(i));
    }
    return id;
}

std::string to_text(const PluginIdentity& id)
{
    std::ostringstream out;
    // One field per line in a fixed order, so two identities give equal text exactly when every
    // printed answer matches.
    out << "magic=" << id.magic << "\nunique_id=" << id.unique_id << "\nversion=" << id.version
        << "\nflags=" << id.flags << "\nnum_inputs=" << id.num_inputs << "\nnum_outputs=" << id.num_outputs
        << "\nnum_params=" << id.num_params << "\nnum_programs=" << id.num_programs
        << "\neffect_name=" << id.effect_name << "\nvendor=" << id.vendor << "\nproduct=" << id.product
        << "\nvendor_version=" << id.vendor_version << "\nvst_version=" << id.vst_version
        << "\ncategory=" << id.category << "\ncan_do_time_info=" << id.can_do_time_info << "\n";
    for (std::size_t p = 0; p < id.program_names.size(); ++p) {
        out << "program." << p << "=" << id.program_names[p] << "\n";
    }
    for (std::size_t i = 0; i < id.params.size(); ++i) {
        out << "param." << i << "=" << id.params[i] << "\n";
    }
    return out.str();
}

std::vector<float> make_check_signal()
{
    std::vector<float> out((k_signal_frames + k_tail_frames) * 2, 0.0f);
    CheckNoise noise;
    // Hits every 0.125 s, alternating sides, decaying by a constant factor per sample.
    const std::size_t hit_every = k_signal_frames / 8;
    double envelope = 0.0;
    // A chord of three notes (A3, C#4, E4) entering at a third of the way, in both sides.
    // Steps per sample at 44.1 kHz (the pitch moves up with a higher rate: the same samples).
    const double steps[] = {220.0 / 44100.0, 277.1826 / 44100.0, 329.6276 / 44100.0};
    double phases[] = {0.0, 0.25, 0.5};
    for (std::size_t i = 0; i < k_signal_frames; ++i) {
        if (i % hit_every == 0) {
            envelope = 0.45;
        }
        // Multiplied right after the reset, the first hit sample has envelope 0.44964; after 5512
        // samples 0.45 has shrunk to about 0.0055.
        envelope *= 0.9992;
        const double hit = envelope * noise.next();
        const bool left_hit = (i / hit_every) % 2 == 0;
        double chord = 0.0;
        // The chord starts at frame 14700; until then the phases stay at 0, 0.25 and 0.5, so the
        // notes enter a quarter period apart.
        if (i >= k_signal_frames / 3) {
            for (int n = 0; n < 3; ++n) {
                chord += 0.08 * parabolic(phases[n]);
                phases[n] += steps[n];
                if (phases[n] >= 1.0) {
                    phases[n] -= 1.0;
                }
            }
        }
        out[2 * i] = static_cast<float>((left_hit ? hit : 0.3 * hit) + chord);
        out[2 * i + 1] = static_cast<float>((left_hit ? 0.3 * hit : hit) + chord);
    }
    return out;
}

std::vector<float> render_program(const PluginLibrary& library, VstInt32 program, double sample_rate)
{
    Vst2Host h;
    if (library.entry() == nullptr || h.open(library.entry(), library.directory()) != 0) {
        return {};
    }
    // Rate, block size and program are set before resume so the instance starts processing with
    // them.
    h.set_sample_rate(sample_rate);
    h.set_block_size(k_check_block_size);
    h.set_program(program);
    h.resume();

    const std::vector<float> signal = make_check_signal();
    std::vector<float> left(signal.size() / 2);
    std::vector<float> right(signal.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = signal[2 * i];
        right[i] = signal[2 * i + 1];
    }
    MemorySource source({left, right});
    std::vector<float> out;
    out.reserve(signal.size());
    RenderJob job;
    job.source = &source;
    job.out_channels = 2;
    // A chord held for the first 0.6 s, then one note to the end of the signal.
    const std::vector<unsigned char> chord = {57, 61, 64};
    const std::vector<unsigned char> last = {52};
    send_notes(h, 0x90, chord, 100);
    bool chord_off = false;
    job.sink = [&](const float* data, std::int64_t frames) {
        out.insert(out.end(), data, data + frames * 2);
        const std::size_t done = out.size() / 2;
        // The switch waits for a sink call, so it lands at the first block boundary at or after
        // frame 26460 (0.6 of 44100); chord_off makes it fire once.
        if (!chord_off && done >= k_signal_frames * 6 / 10) {
            send_notes(h, 0x80, chord, 64);
            send_notes(h, 0x90, last, 90);
            chord_off = true;
        }
        // The window is one block size wide, so with blocks of k_check_block_size frames one sink
        // call falls in it: 500-frame blocks end at 44500, sending the note-off once.
        if (chord_off && done >= k_signal_frames && done < k_signal_frames + k_check_block_size) {
            send_notes(h, 0x80, last, 64);
        }
        return 0;
    };
    RenderStats stats;
    if (render(h, job, stats) != 0 || stats.non_finite != 0) {
        // Non-finite samples were written as 0 by the renderer: report them as a failure.
        return {};
    }
    h.close();
    return out;
}

int write_floats(const std::string& path, const std::vector<float>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    const std::size_t written = std::fwrite(samples.data(), sizeof(float), samples.size(), f);
    // Success needs the full count written and fclose to succeed, since buffered data is flushed
    // only on close.
    return std::fclose(f) == 0 && written == samples.size() ? 0 : -1;
}

bool read_floats(const std::string& path, std::vector<float>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // Cleared only after the file opens, so a failed open leaves the caller's samples as they
    // were; a trailing partial float is not read.
    samples.clear();
    float buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, sizeof(float), 4096, f)) > 0) {
        samples.insert(samples.end(), buffer, buffer + n);
    }
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

int write_text(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0 && written == text.size() ? 0 : -1;
}

bool read_text(const std::string& path, std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    text.clear();
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
        text.append(buffer, n);
    }
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

Difference compare_samples(const std::vector<float>& a, const std::vector<float>& b)
{
    Difference d;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double diff = std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
        // Only the common prefix is compared, so callers check sizes. E.g. a = {0, 0.5, 0.2}, b =
        // {0, 0.4, 0.6}: first 1 with onset 0.1, largest 0.4 at 2; strict comparison keeps the
        // earliest index on ties.
        if (diff > 0.0 && !d.any) {
            d.any = true;
            d.first = i;
            d.onset = diff;
        }
        if (diff > d.largest) {
            d.largest = diff;
            d.at = i;
        }
    }
    return d;
}

}  // namespace host
