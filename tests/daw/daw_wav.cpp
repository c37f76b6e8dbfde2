// daw_wav: the audio side of the DAW render test. Writes the input a session plays and
// checks the files a host exported, so the shell script that drives the host stays free
// of sample arithmetic.
//
//   daw_wav input OUT.wav RATE SECONDS [LEAD]
//       the built-in demo signal cut to SECONDS, after LEAD frames of silence (default
//       none), as a stereo 32-bit float WAV at RATE Hz
//   daw_wav audible FILE MIN_RMS
//       every sample finite and every channel's rms at least MIN_RMS
//   daw_wav same A B MAX_DIFF [SKIP]
//       A without its first SKIP frames (default none) and B have the same channels,
//       rate and length, and no sample of B is further than MAX_DIFF from A's
//   daw_wav differs A B MIN_DIFF
//       the same shape, and some sample at least MIN_DIFF apart
// Each prints what it measured and exits 0 when the check holds, 1 when it does not,
// 2 on a usage or file error.

#include "tools/render/audio_file.h"
#include "tools/render/demo_signal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int k_held = 0;
constexpr int k_failed = 1;
constexpr int k_error = 2;

struct Audio {
    int channels = 0;
    int rate = 0;
    std::int64_t frames = 0;
    std::vector<float> samples;  // interleaved
};

bool parse_number(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool load(const std::string& path, Audio& audio)
{
    host::AudioFileReader reader;
    if (reader.open(path) != 0) {
        std::fprintf(stderr, "daw_wav: cannot read %s: %s\n", path.c_str(), reader.error().c_str());
        return false;
    }
    audio.channels = reader.channels();
    audio.rate = reader.sample_rate();
    audio.frames = reader.frames();
    audio.samples.assign(static_cast<std::size_t>(audio.frames * audio.channels), 0.0f);
    std::int64_t done = 0;
    while (done < audio.frames) {
        const std::int64_t got = reader.read(audio.samples.data() + done * audio.channels, audio.frames - done);
        if (got <= 0) {
            std::fprintf(stderr, "daw_wav: %s ends after %lld of %lld frames\n", path.c_str(),
                         static_cast<long long>(done), static_cast<long long>(audio.frames));
            return false;
        }
        done += got;
    }
    return true;
}

int write_input(const std::string& path, double rate, double seconds, double lead)
{
    if (rate < 44100.0 || rate > 384000.0 || !(seconds > 0.0) || seconds > host::demo_signal_seconds()
        || !(lead >= 0.0 && lead <= rate * 60.0)) {
        std::fprintf(stderr, "daw_wav: rate 44100..384000, 0 < seconds <= %.1f, a lead of up to a minute\n",
                     host::demo_signal_seconds());
        return k_error;
    }
    const host::StereoSignal demo = host::make_demo_signal(rate);
    const auto signal = static_cast<std::size_t>(std::llround(seconds * rate));
    const auto silent = static_cast<std::size_t>(lead);
    const std::size_t frames = silent + signal;
    std::vector<float> interleaved(frames * 2, 0.0f);
    for (std::size_t i = 0; i < signal; ++i) {
        interleaved[2 * (silent + i)] = demo.left[i];
        interleaved[2 * (silent + i) + 1] = demo.right[i];
    }
    host::AudioFileWriter writer;
    if (writer.open(path, 2, static_cast<int>(rate), host::SampleFormat::float32) != 0
        || writer.write(interleaved.data(), static_cast<std::int64_t>(frames)) != 0 || writer.close() != 0) {
        std::fprintf(stderr, "daw_wav: cannot write %s: %s\n", path.c_str(), writer.error().c_str());
        return k_error;
    }
    std::printf("%s: %zu stereo frames at %.0f Hz\n", path.c_str(), frames, rate);
    return k_held;
}

int audible(const std::string& path, double min_rms)
{
    Audio a;
    if (!load(path, a) || a.channels < 1 || a.frames < 1) {
        return k_error;
    }
    int verdict = k_held;
    for (int c = 0; c < a.channels; ++c) {
        double sum = 0.0;
        std::int64_t bad = 0;
        for (std::int64_t i = 0; i < a.frames; ++i) {
            const double x = a.samples[static_cast<std::size_t>(i * a.channels + c)];
            if (!std::isfinite(x)) {
                ++bad;
                continue;
            }
            sum += x * x;
        }
        const double rms = std::sqrt(sum / static_cast<double>(a.frames));
        std::printf("%s channel %d: %lld frames, rms %.3g, %lld non-finite samples\n", path.c_str(), c,
                    static_cast<long long>(a.frames), rms, static_cast<long long>(bad));
        if (bad != 0 || !(rms >= min_rms)) {
            verdict = k_failed;
        }
    }
    return verdict;
}

// The largest difference between A from frame `skip` on and B, or -1 when their shapes
// differ.
double max_difference(const std::string& path_a, const std::string& path_b, std::int64_t skip, bool& error)
{
    Audio a;
    Audio b;
    error = !load(path_a, a) || !load(path_b, b);
    if (error) {
        return -1.0;
    }
    if (skip > 0 && skip <= a.frames) {
        a.samples.erase(a.samples.begin(), a.samples.begin() + skip * a.channels);
        a.frames -= skip;
    }
    if (a.channels != b.channels || a.frames != b.frames || a.rate != b.rate) {
        std::printf("shapes differ: %s %d ch %lld frames %d Hz, %s %d ch %lld frames %d Hz\n", path_a.c_str(),
                    a.channels, static_cast<long long>(a.frames), a.rate, path_b.c_str(), b.channels,
                    static_cast<long long>(b.frames), b.rate);
        return -1.0;
    }
    double worst = 0.0;
    double peak = 0.0;
    std::int64_t where = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const double d = std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]);
        peak = std::max(peak, std::fabs(static_cast<double>(a.samples[i])));
        if (!(d <= worst)) {  // a NaN on either side counts as the worst
            worst = std::isnan(d) ? INFINITY : d;
            where = static_cast<std::int64_t>(i) / a.channels;
        }
    }
    std::printf("%s (from frame %lld) vs %s: %lld frames, peak %.4g, largest difference %.3g at frame %lld\n",
                path_a.c_str(), static_cast<long long>(skip), path_b.c_str(), static_cast<long long>(a.frames), peak,
                worst, static_cast<long long>(where));
    return worst;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: daw_wav input OUT.wav RATE SECONDS [LEAD]\n"
                 "       daw_wav audible FILE MIN_RMS\n"
                 "       daw_wav same A B MAX_DIFF [SKIP]\n"
                 "       daw_wav differs A B MIN_DIFF\n");
    return k_error;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if ((args.size() == 4 || args.size() == 5) && args[0] == "input" && parse_number(args[2], x)
        && parse_number(args[3], y) && (args.size() == 4 || parse_number(args[4], z))) {
        return write_input(args[1], x, y, z);
    }
    if (args.size() == 3 && args[0] == "audible" && parse_number(args[2], x)) {
        return audible(args[1], x);
    }
    const bool same = args.size() >= 4 && args[0] == "same";
    if (((same && args.size() <= 5) || (args.size() == 4 && args[0] == "differs")) && parse_number(args[3], x)
        && (args.size() == 4 || (parse_number(args[4], z) && z >= 0.0))) {
        bool error = false;
        const double d = max_difference(args[1], args[2], static_cast<std::int64_t>(z), error);
        if (error) {
            return k_error;
        }
        if (d < 0.0) {
            return k_failed;
        }
        return (same ? d <= x : d >= x) ? k_held : k_failed;
    }
    return usage();
}
