// kestrel_dsprender: drives the DSP engine directly (both pins connected, tempo 120),
// applies built-in programs from the bank resource and writes 32-bit float WAV files.
//
//   kestrel_dsprender [-p program] [-r rate] [-s seconds] [-i input.wav] [-c notes] output
//
// Without -p every built-in program is rendered into the directory `output` as
// program_<n>.wav; with -p one program is rendered into the file `output`. Without -i
// a built-in demo signal is used (plucks over a quiet drone, and a few MIDI notes for
// the programs in the MIDI comb modes). With -c N the program runs in "MIDI Poly" with
// a chord of N held notes (1..10, from A2 up in minor thirds) instead of the melody:
// the engine's heaviest load, for listening and for instruction counts.

#include "tests/dsp/dsp_driver.h"
#include "tools/render/number_text.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Frames rendered per engine call. The melody timing below places each note inside one such block.
constexpr int k_block = 256;

// The parsed command line. A program of -1 means every built-in program, and a chord of 0 means
// the melody instead of held notes.
struct Options {
    int program = -1;
    double rate = 44100.0;
    double seconds = 6.0;
    int chord = 0;
    std::string input;
    std::string output;
};

void usage()
{
    std::fprintf(stderr, "usage: kestrel_dsprender [-p program] [-r rate] [-s seconds] [-i input.wav] [-c notes] output\n");
}

// A whole number from `low` to `high`, read whatever the locale.
bool whole(const char* text, int low, int high, int& value)
{
    double v = 0.0;
    // Fractions and values out of range are refused rather than truncated or clamped, so "3.5", or
    // "0" given for -c, fails the parse.
    if (!host::parse_number(text, v) || v != std::floor(v) || v < low || v > high) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool parse(int argc, char** argv, Options& opt)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag whose value would lie past the last argument skips every branch, reaches the
        // final else and fails the parse.
        const bool has_value = i + 1 < argc;
        if (a == "-p" && has_value) {
            if (!whole(argv[++i], 0, 9999, opt.program)) {
                std::fprintf(stderr, "kestrel_dsprender: -p needs a program number, not '%s'\n", argv[i]);
                return false;
            }
        } else if (a == "-r" && has_value) {
            if (!host::parse_number(argv[++i], opt.rate) || opt.rate < 44100.0 || opt.rate > 384000.0) {
                std::fprintf(stderr, "kestrel_dsprender: -r needs a sample rate from 44100 to 384000 Hz\n");
                return false;
            }
        } else if (a == "-s" && has_value) {
            if (!host::parse_number(argv[++i], opt.seconds)) {
                std::fprintf(stderr, "kestrel_dsprender: -s needs seconds\n");
                return false;
            }
        } else if (a == "-c" && has_value) {
            // -c prints no message of its own; main prints the usage on any false answer.
            if (!whole(argv[++i], 1, SynthCore::k_nbr_voices, opt.chord)) {
                return false;
            }
        } else if (a == "-i" && has_value) {
            opt.input = argv[++i];
        } else if (!a.empty() && a[0] != '-' && opt.output.empty()) {
            opt.output = a;
        } else {
            return false;
        }
    }
    // -s is range-checked only here, after all flags, so the seconds must end up in (0, 3600]
    // whatever order the flags came in.
    return !opt.output.empty() && opt.seconds > 0.0 && opt.seconds <= 3600.0;
}

// Two channels of equal length at one rate; the engine reads and writes them as separate arrays.
struct Stereo {
    std::vector<float> l, r;
    double rate = 44100.0;
};

Stereo demo_signal(double rate, double seconds)
{
    Stereo s;
    s.rate = rate;
    const std::size_t n = static_cast<std::size_t>(rate * seconds);
    s.l.resize(n);
    s.r.resize(n);
    // A fixed seed gives the same demo on every run. After each linear congruential step, seed >>
    // 8 keeps 24 bits (0..16777215), and dividing by 8388608 and subtracting 1 gives noise in [-1,
    // 1).
    std::uint32_t seed = 12345;
    // A noise burst restarts every half second (22050 samples at 44100 Hz), because t counts from
    // the last restart. exp(-40t) has fallen to about 0.018 after 0.1 s.
    const std::size_t pluck = static_cast<std::size_t>(rate * 0.5);
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double t = static_cast<double>(i % pluck) / rate;
        // A quiet 55 Hz sine under the plucks, the same in both channels; the right burst is 0.8
        // of the left one.
        const double drone = 0.03 * std::sin(2.0 * std::numbers::pi * 55.0 * static_cast<double>(i) / rate);
        const double burst = 0.6 * noise * std::exp(-t * 40.0);
        s.l[i] = static_cast<float>(burst + drone);
        s.r[i] = static_cast<float>(0.8 * burst + drone);
    }
    return s;
}

bool read_input(const std::string& path, Stereo& s)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) {
        std::fprintf(stderr, "kestrel_dsprender: cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Files longer than one hour at their own rate are refused, matching the limit on -s.
    if (info.channels < 1 || info.frames <= 0 || info.frames > 3600LL * info.samplerate) {
        std::fprintf(stderr, "kestrel_dsprender: %s has no usable audio\n", path.c_str());
        sf_close(f);
        return false;
    }
    std::vector<float> inter(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, inter.data(), info.frames);
    sf_close(f);
    s.rate = info.samplerate;
    // The signal is as long as sf_readf_float actually delivered, which may be fewer frames than
    // the header gave.
    s.l.resize(static_cast<std::size_t>(got));
    s.r.resize(static_cast<std::size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = inter.data() + i * info.channels;
        s.l[static_cast<std::size_t>(i)] = frame[0];
        // A mono file feeds its one channel to both sides; channels past the second are ignored.
        s.r[static_cast<std::size_t>(i)] = frame[info.channels > 1 ? 1 : 0];
    }
    return true;
}

bool write_output(const std::string& path, const Stereo& s)
{
    SF_INFO info{};
    // The rate is truncated to a whole number of Hz.
    info.samplerate = static_cast<int>(s.rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        std::fprintf(stderr, "kestrel_dsprender: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<float> inter(s.l.size() * 2);
    for (std::size_t i = 0; i < s.l.size(); ++i) {
        inter[2 * i] = s.l[i];
        inter[2 * i + 1] = s.r[i];
    }
    const sf_count_t put = sf_writef_float(f, inter.data(), static_cast<sf_count_t>(s.l.size()));
    sf_close(f);
    // Only a complete write counts as success.
    return put == static_cast<sf_count_t>(s.l.size());
}

// Renders `in` through program `program`; a short melody plays for the MIDI modes, or
// `chord` notes are held from the start in "MIDI Poly".
int render(int program, int chord, const Stereo& in, Stereo& out, float& peak)
{
    // A new driver for each program, so no engine state carries over from one render to the next.
    dsptest::DspDriver drv(static_cast<float>(in.rate));
    const int ret = drv.apply_builtin_program(program);
    if (ret != 0) {
        return ret;
    }
    // With a chord, parameter 1 is set to MIDI Poly and every note starts at time 0 and is never
    // released. For example, -c 3 holds notes 45, 48 and 51.
    if (chord > 0) {
        drv.set_real(1, static_cast<double>(SynthCore::MODE_MIDI_POLY));  // "Comb Mode"
        for (int k = 0; k < chord; ++k) {
            drv.dsp().note_on(0, 45 + 3 * k, 45.0f + 3.0f * k, 0.0f, 1.0f, 1);
        }
    }
    static const int melody[] = {45, 52, 57, 60, 64, 57, 52, 48};
    const std::size_t n = in.l.size();
    const std::size_t note_len = static_cast<std::size_t>(in.rate * 0.5);
    out.rate = in.rate;
    out.l.assign(n, 0.0f);
    out.r.assign(n, 0.0f);
    int playing = -1;
    std::size_t step = 0;
    // Each note goes to the engine before the block it falls in is rendered. Its time stamp is the
    // note's offset inside that block.
    for (std::size_t p = 0; p < n; p += k_block) {
        const int len = static_cast<int>(std::min<std::size_t>(k_block, n - p));
        // The next note of the melody starts within this block, at its own sample.
        const std::size_t start = step * note_len;
        // At most one note can start per block, because notes are half a second apart and a block
        // is 256 frames. At 44100 Hz note 1 starts at frame 22050, which falls in the block at
        // 22016, so its stamp is 34.
        if (chord == 0 && start >= p && start < p + static_cast<std::size_t>(len)) {
            // The eight-note melody repeats for as long as the input lasts, and it is sent
            // whatever mode the program uses.
            const int note = melody[step % (sizeof(melody) / sizeof(melody[0]))];
            drv.dsp().set_time_stamp(static_cast<long>(start - p));
            // The previous note is released at the same stamp, just before the new one starts.
            if (playing >= 0) {
                drv.dsp().note_off(0, playing, 0.0f);
            }
            drv.dsp().note_on(0, note, static_cast<float>(note), 0.05f, 1.0f, 1);
            playing = note;
            ++step;
        }
        drv.render(in.l.data() + p, in.r.data() + p, out.l.data() + p, out.r.data() + p, len, len);
    }
    // Any NaN or infinite sample fails the render with -2. Otherwise peak is the largest absolute
    // value over both channels.
    peak = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(out.l[i]) || !std::isfinite(out.r[i])) {
            return -2;
        }
        peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    // The exit code is 2 for a bad command line and 1 for every other failure.
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    Stereo in;
    if (!opt.input.empty()) {
        if (!read_input(opt.input, in)) {
            return 1;
        }
    } else {
        in = demo_signal(opt.rate, opt.seconds);
    }
    // Checked again here because a file given with -i brings its own rate, which parse never saw.
    if (in.rate < 44100.0 || in.rate > 384000.0) {
        std::fprintf(stderr, "kestrel_dsprender: the engine runs at 44100 to 384000 Hz, not %g\n", in.rate);
        return 1;
    }
    const int nbr = dsptest::DspDriver::count_builtin_programs();
    if (nbr <= 0) {
        std::fprintf(stderr, "kestrel_dsprender: the built-in bank cannot be read\n");
        return 1;
    }
    int first = 0;
    int last = nbr - 1;
    if (opt.program >= 0) {
        if (opt.program >= nbr) {
            std::fprintf(stderr, "kestrel_dsprender: program %d does not exist (0..%d)\n", opt.program, nbr - 1);
            return 1;
        }
        // A single program is written to `output` as a file; otherwise `output` is a directory.
        first = last = opt.program;
    } else {
        std::error_code ec;
        // Errors are ignored here. A directory that cannot be made shows up below as a failed
        // write.
        std::filesystem::create_directories(opt.output, ec);
    }
    int status = 0;
    for (int p = first; p <= last; ++p) {
        Stereo out;
        float peak = 0.0f;
        const int ret = render(p, opt.chord, in, out, peak);
        // A failing program does not stop the others; it only sets the exit status to 1.
        if (ret != 0) {
            std::fprintf(stderr, "kestrel_dsprender: program %d failed (%d)\n", p, ret);
            status = 1;
            continue;
        }
        const std::string path =
            opt.program >= 0 ? opt.output : (std::filesystem::path(opt.output) / ("program_" + std::to_string(p) + ".wav")).string();
        if (!write_output(path, out)) {
            status = 1;
            continue;
        }
        std::printf("%s: program %d, %zu frames at %g Hz, peak %.3f\n", path.c_str(), p, out.l.size(), out.rate, peak);
    }
    return status;
}
