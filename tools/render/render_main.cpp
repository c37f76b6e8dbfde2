// kestrel-render: a command-line VST 2.0 host. Loads a plug-in library through its
// exported entry as a DAW does and renders audio files (or a built-in demo) through it.

#include "tools/render/audio_file.h"
#include "tools/render/demo_signal.h"
#include "tools/render/midi_file.h"
#include "tools/render/plugin_library.h"
#include "tools/render/render_engine.h"
#include "tools/render/terminal.h"
#include "tools/render/vst2_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Exit codes, one per kind of failure, so scripts can tell them apart.
enum Exit {
    kOk = 0,
    kUsage = 1,
    kPluginFailed = 2,  // missing, unloadable or not a VST 2.x plug-in
    kAudioInFailed = 3,  // unreadable or unsupported input
    kUnknownName = 4,  // unknown program or parameter
    kBadValue = 5,  // a value the plug-in or this tool cannot parse
    kOutputFailed = 6,  // output audio or state file
    kBadOutput = 7,  // the plug-in produced NaN or infinite samples
    kMidiFailed = 8,  // unreadable or invalid MIDI file
};

constexpr int kMinRate = 44100;
constexpr int kMaxRate = 384000;
constexpr int kMaxBlock = 8192;
// Rendering goes on this long after the last MIDI message, so released notes ring out.
constexpr double kMidiTailSeconds = 1.0;
// Longer MIDI files are taken for damaged ones (a render would run for days).
constexpr double kMaxMidiSeconds = 3600.0;

const char* const kUsageText =
    "usage: kestrel-render [options] PLUGIN [INPUT] OUTPUT\n"
    "       kestrel-render --list PLUGIN\n"
    "       kestrel-render --demo-all PLUGIN OUTDIR\n"
    "\n"
    "Renders INPUT (WAV, AIFF or FLAC; mono or stereo; 44.1 to 384 kHz) through the VST 2.0\n"
    "plug-in library PLUGIN into OUTPUT (.wav, .aiff or .flac). Without INPUT a built-in\n"
    "demo signal is rendered (drum hits, a plucked chord and a noise sweep), with MIDI\n"
    "notes played along for effects that follow MIDI.\n"
    "\n"
    "options:\n"
    "  --program N|NAME     select a program (number from 0, or its name)\n"
    "  --param NAME=TEXT    set a parameter from a typed text, as in the plug-in's own\n"
    "                       display (\"-6\", \"1/4\", \"peak\"); may be repeated\n"
    "  --tempo BPM          host tempo sent as time information (default 120)\n"
    "  --block N            block size in frames, 1 to 8192 (default 512)\n"
    "  --rate HZ            sample rate of the demo signal (default 44100)\n"
    "  --format F           output samples: float (default), 24 or 16; FLAC is 24-bit\n"
    "  --tail SECONDS       render this much silence after the input (default 0)\n"
    "  --midi FILE.mid      play a Standard MIDI File (format 0 or 1) into the plug-in,\n"
    "                       notes and controllers at their exact samples; the render lasts\n"
    "                       at least until 1 s after the last message (without INPUT the demo\n"
    "                       signal repeats for as long as that; the file's notes replace\n"
    "                       the demo's own)\n"
    "  --load-state FILE    restore the plug-in's bank from a state file first\n"
    "  --save-state FILE    save the plug-in's bank after the settings are applied\n"
    "  --list               list the programs and parameters and exit\n"
    "  --demo-all           render the demo through every program into OUTDIR\n"
    "  --quiet              no progress bar\n"
    "\n"
    "exit codes: 0 done, 1 usage, 2 plug-in failed to load, 3 input audio unreadable or\n"
    "unsupported, 4 unknown program or parameter, 5 unparsable value, 6 cannot write\n"
    "output or state, 7 the plug-in produced invalid samples, 8 MIDI file unreadable or\n"
    "invalid\n";

struct Options {
    std::vector<std::string> positional;
    std::string program;
    std::vector<std::string> params;
    double tempo = 120.0;
    long block = 512;
    long rate = kMinRate;
    host::SampleFormat format = host::SampleFormat::float32;
    double tail_seconds = 0.0;
    std::string midi;
    std::string load_state;
    std::string save_state;
    bool list = false;
    bool demo_all = false;
    bool quiet = false;
};

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "kestrel-render: %s\n", message.c_str());
    return code;
}

bool parse_number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
}

// Answers kOk or an exit code (after printing why).
int parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double number = 0.0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageText, stdout);
            std::exit(kOk);
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--demo-all") {
            o.demo_all = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--program") {
            if (!value(o.program)) {
                return fail(kUsage, "--program needs a number or a name");
            }
        } else if (arg == "--param") {
            if (!value(v) || v.find('=') == std::string::npos || v.front() == '=') {
                return fail(kUsage, "--param needs NAME=TEXT");
            }
            o.params.push_back(v);
        } else if (arg == "--tempo") {
            if (!value(v) || !parse_number(v, number) || number < 1.0 || number > 999.0) {
                return fail(kBadValue, "--tempo needs beats per minute between 1 and 999");
            }
            o.tempo = number;
        } else if (arg == "--block") {
            if (!value(v) || !parse_number(v, number) || number != std::floor(number) || number < 1 || number > kMaxBlock) {
                return fail(kBadValue, "--block needs a whole number of frames from 1 to 8192");
            }
            o.block = static_cast<long>(number);
        } else if (arg == "--rate") {
            if (!value(v) || !parse_number(v, number) || number != std::floor(number) || number < kMinRate
                || number > kMaxRate) {
                return fail(kBadValue, "--rate needs a sample rate from 44100 to 384000 Hz");
            }
            o.rate = static_cast<long>(number);
        } else if (arg == "--format") {
            if (!value(v) || !host::parse_sample_format(v, o.format)) {
                return fail(kBadValue, "--format needs float, 24 or 16");
            }
        } else if (arg == "--tail") {
            if (!value(v) || !parse_number(v, number) || number < 0.0 || number > 600.0) {
                return fail(kBadValue, "--tail needs seconds from 0 to 600");
            }
            o.tail_seconds = number;
        } else if (arg == "--midi") {
            if (!value(o.midi)) {
                return fail(kUsage, "--midi needs a MIDI file");
            }
        } else if (arg == "--load-state") {
            if (!value(o.load_state)) {
                return fail(kUsage, "--load-state needs a file");
            }
        } else if (arg == "--save-state") {
            if (!value(o.save_state)) {
                return fail(kUsage, "--save-state needs a file");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail(kUsage, "unknown option " + arg + " (see --help)");
        } else {
            o.positional.push_back(arg);
        }
    }
    return kOk;
}

// The plug-in library and one open instance of it.
struct Plugin {
    host::PluginLibrary library;
    host::Vst2Host host;
};

int open_plugin(const std::string& path, Plugin& plugin)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return fail(kPluginFailed, "no plug-in library at '" + path + "'");
    }
    if (plugin.library.open(path) != 0) {
        return fail(kPluginFailed, "cannot load '" + path + "': " + plugin.library.error());
    }
    const int opened = plugin.host.open(plugin.library.entry(), plugin.library.directory());
    if (opened == -1) {
        return fail(kPluginFailed, "'" + path + "' made no plug-in instance (its entry answered null)");
    }
    if (opened != 0) {
        return fail(kPluginFailed, "'" + path + "' is not a VST 2.x plug-in");
    }
    return kOk;
}

std::string display_name(host::Vst2Host& h)
{
    std::string name = h.effect_name();
    return name.empty() ? "(unnamed)" : name;
}

int list_plugin(host::Vst2Host& h)
{
    std::printf("%s", display_name(h).c_str());
    const std::string product = h.product_string();
    const std::string vendor = h.vendor_string();
    if (!product.empty() || !vendor.empty()) {
        std::printf(" (%s%s%s)", product.c_str(), product.empty() || vendor.empty() ? "" : ", ", vendor.c_str());
    }
    std::printf(": %d in, %d out, %d programs, %d parameters\n", h.num_inputs(), h.num_outputs(), h.num_programs(),
                h.num_params());
    std::printf("\nPrograms:\n");
    const VstInt32 current = h.current_program();
    for (VstInt32 p = 0; p < h.num_programs(); ++p) {
        std::printf("  %3d  %s%s\n", p, h.program_name(p).c_str(), p == current ? "  (current)" : "");
    }
    std::printf("\nParameters (name, value as displayed, unit):\n");
    for (VstInt32 i = 0; i < h.num_params(); ++i) {
        std::printf("  %3d  %-24s %-14s %s\n", i, h.param_name(i).c_str(), h.param_display(i).c_str(),
                    h.param_label(i).c_str());
    }
    return kOk;
}

int load_state(host::Vst2Host& h, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(kOutputFailed, "cannot read the state file '" + path + "'");
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        return fail(kBadValue, "the state file '" + path + "' is empty");
    }
    if (h.set_chunk(data) == 0) {
        return fail(kBadValue, "the plug-in refused the state in '" + path + "'");
    }
    return kOk;
}

int save_state(host::Vst2Host& h, const std::string& path)
{
    const std::vector<std::uint8_t> data = h.get_chunk();
    if (data.empty()) {
        return fail(kOutputFailed, "the plug-in has no state to save");
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) {
        return fail(kOutputFailed, "cannot write the state file '" + path + "'");
    }
    return kOk;
}

// Program, then parameters, in the order given.
int apply_settings(host::Vst2Host& h, const Options& o)
{
    if (!o.program.empty()) {
        const VstInt32 program = h.find_program(o.program);
        if (program < 0) {
            return fail(kUnknownName, "no program '" + o.program + "' (see --list)");
        }
        h.set_program(program);
    }
    for (const std::string& setting : o.params) {
        const std::size_t eq = setting.find('=');
        const std::string name = setting.substr(0, eq);
        const std::string text = setting.substr(eq + 1);
        const VstInt32 index = h.find_param(name);
        if (index < 0) {
            return fail(kUnknownName, "no parameter '" + name + "' (see --list)");
        }
        if (!h.set_param_text(index, text)) {
            return fail(kBadValue, "parameter '" + h.param_name(index) + "' does not take '" + text + "'");
        }
    }
    return kOk;
}

class ProgressBar {
public:
    ProgressBar(std::int64_t total, bool enabled) : total_(total), enabled_(enabled && total > 0) {}
    void update(std::int64_t done)
    {
        if (!enabled_) {
            return;
        }
        const int percent = static_cast<int>(std::min<std::int64_t>(100, done * 100 / total_));
        if (percent == shown_) {
            return;
        }
        shown_ = percent;
        const int width = 40;
        const int filled = percent * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
                     percent);
        std::fflush(stderr);
    }
    void finish()
    {
        if (enabled_ && shown_ >= 0) {
            std::fputc('\n', stderr);
        }
    }

private:
    std::int64_t total_;
    bool enabled_;
    int shown_ = -1;
};

// Sets rate and block size (suspended), then resumes with the tempo in place.
void start(host::Vst2Host& h, double rate, long block, double tempo)
{
    h.set_tempo(tempo);
    h.set_sample_rate(rate);
    h.set_block_size(static_cast<VstInt32>(block));
    h.resume();
}

void print_levels(const host::RenderStats& stats)
{
    std::printf("peak %7.2f dBFS  RMS %7.2f dBFS", host::to_dbfs(stats.peak), host::to_dbfs(stats.rms));
}

int render_one(const Options& o)
{
    if (o.positional.size() < 2 || o.positional.size() > 3) {
        if (o.positional.size() == 1 && !o.save_state.empty()) {
            // Only the state is wanted: no audio.
        } else {
            std::fputs(kUsageText, stderr);
            return kUsage;
        }
    }
    std::vector<host::MidiMessage> midi;
    double midi_end = 0.0;  // seconds the render must reach to play the whole MIDI file
    if (!o.midi.empty()) {
        std::string error;
        if (host::load_midi_file(o.midi, midi, error) != 0) {
            return fail(kMidiFailed, "cannot read '" + o.midi + "' as a MIDI file: " + error);
        }
        if (!midi.empty() && midi.back().seconds > kMaxMidiSeconds) {
            return fail(kMidiFailed, "'" + o.midi + "' runs longer than an hour");
        }
        midi_end = (midi.empty() ? 0.0 : midi.back().seconds) + kMidiTailSeconds;
    }
    Plugin plugin;
    if (const int r = open_plugin(o.positional[0], plugin); r != kOk) {
        return r;
    }
    host::Vst2Host& h = plugin.host;

    host::AudioFileReader reader;
    std::unique_ptr<host::MemorySource> demo;
    host::SampleSource* source = nullptr;
    class FileSource : public host::SampleSource {
    public:
        explicit FileSource(host::AudioFileReader& r) : r_(r) {}
        int channels() const override { return r_.channels(); }
        std::int64_t total_frames() const override { return r_.frames(); }
        std::int64_t read(float* interleaved, std::int64_t frames) override { return r_.read(interleaved, frames); }

    private:
        host::AudioFileReader& r_;
    } file_source(reader);

    double rate = static_cast<double>(o.rate);
    if (o.positional.size() == 3) {
        const std::string& input = o.positional[1];
        if (reader.open(input) != 0) {
            return fail(kAudioInFailed, "cannot read '" + input + "' as audio: " + reader.error());
        }
        if (reader.channels() < 1 || reader.channels() > 2) {
            return fail(kAudioInFailed, "'" + input + "' has " + std::to_string(reader.channels())
                                            + " channels; mono or stereo files only");
        }
        if (reader.sample_rate() < kMinRate || reader.sample_rate() > kMaxRate) {
            return fail(kAudioInFailed, "'" + input + "' runs at " + std::to_string(reader.sample_rate())
                                            + " Hz; 44100 to 384000 Hz only");
        }
        rate = reader.sample_rate();
        source = &file_source;
    } else if (o.positional.size() == 2) {
        host::StereoSignal signal = host::make_demo_signal(rate);
        // Repeated to cover the MIDI file, so the notes have something to filter.
        const auto needed = static_cast<std::size_t>(std::ceil(midi_end * rate));
        const std::size_t once = signal.left.size();
        for (std::size_t i = once; once > 0 && i < needed; ++i) {
            signal.left.push_back(signal.left[i % once]);
            signal.right.push_back(signal.right[i % once]);
        }
        demo = std::make_unique<host::MemorySource>(
            std::vector<std::vector<float>>{std::move(signal.left), std::move(signal.right)});
        source = demo.get();
    }

    h.set_sample_rate(rate);
    h.set_block_size(static_cast<VstInt32>(o.block));
    if (!o.load_state.empty()) {
        if (const int r = load_state(h, o.load_state); r != kOk) {
            return r;
        }
    }
    if (const int r = apply_settings(h, o); r != kOk) {
        return r;
    }
    if (!o.save_state.empty()) {
        if (const int r = save_state(h, o.save_state); r != kOk) {
            return r;
        }
    }
    if (source == nullptr) {
        return kOk;
    }

    const std::string& output = o.positional.back();
    host::AudioFileWriter writer;
    const int channels = source->channels();
    if (writer.open(output, channels, static_cast<int>(rate), o.format) != 0) {
        return fail(kOutputFailed, "cannot write '" + output + "': " + writer.error());
    }
    start(h, rate, o.block, o.tempo);
    const auto midi_frames = static_cast<std::int64_t>(std::ceil(midi_end * rate));
    const auto tail = std::max(static_cast<std::int64_t>(o.tail_seconds * rate), midi_frames - source->total_frames());
    ProgressBar bar(source->total_frames() + tail,
                    !o.quiet && host::is_terminal(stderr) && source->total_frames() > static_cast<std::int64_t>(5 * rate));
    host::RenderJob job;
    job.source = source;
    job.out_channels = channels;
    job.tail_frames = tail;
    if (!o.midi.empty()) {
        job.midi = host::midi_file_frames(midi, rate);  // in place of the demo's own notes
    } else if (demo != nullptr) {
        job.midi = host::demo_midi_frames(rate);
    }
    job.sink = [&](const float* data, std::int64_t frames) { return writer.write(data, frames); };
    job.progress = [&](std::int64_t done) { bar.update(done); };
    host::RenderStats stats;
    const int rendered = host::render(h, job, stats);
    bar.finish();
    if (!reader.error().empty()) {
        return fail(kAudioInFailed, "reading the input failed: " + reader.error());
    }
    if (rendered != 0 || writer.close() != 0) {
        return fail(kOutputFailed, "cannot write '" + output + "': " + writer.error());
    }
    if (!o.quiet) {
        std::printf("%s: %lld frames at %.0f Hz, ", output.c_str(), static_cast<long long>(stats.frames), rate);
        print_levels(stats);
        std::printf("\n");
    }
    if (stats.non_finite > 0) {
        return fail(kBadOutput, std::to_string(stats.non_finite) + " invalid samples (NaN or infinite), written as 0");
    }
    return kOk;
}

std::string file_safe(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-') {
            out.push_back(static_cast<char>(c));
        } else if (!out.empty() && out.back() != '_') {
            out.push_back('_');
        }
    }
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out.empty() ? "program" : out;
}

// The demo through every program, each in a fresh instance, one WAV per program.
int demo_all(const Options& o)
{
    if (o.positional.size() != 2) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    const std::string& library = o.positional[0];
    const std::filesystem::path outdir = o.positional[1];
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    if (!std::filesystem::is_directory(outdir, ec)) {
        return fail(kOutputFailed, "cannot create the directory '" + outdir.string() + "'");
    }
    const double rate = static_cast<double>(o.rate);
    const host::StereoSignal signal = host::make_demo_signal(rate);
    const double tail_seconds = o.tail_seconds > 0.0 ? o.tail_seconds : 1.0;

    Plugin first;
    if (const int r = open_plugin(library, first); r != kOk) {
        return r;
    }
    const VstInt32 programs = std::max<VstInt32>(1, first.host.num_programs());
    std::printf("%s: the demo (%.1f s at %.0f Hz, %.1f s tail) through %d programs into %s\n",
                display_name(first.host).c_str(), host::demo_signal_seconds(), rate, tail_seconds, programs,
                outdir.string().c_str());
    int result = kOk;
    for (VstInt32 p = 0; p < programs; ++p) {
        Plugin plugin;
        if (const int r = open_plugin(library, plugin); r != kOk) {
            return r;
        }
        host::Vst2Host& h = plugin.host;
        h.set_sample_rate(rate);
        h.set_block_size(static_cast<VstInt32>(o.block));
        h.set_program(p);
        const std::string name = h.program_name(p);
        char file[128];
        std::snprintf(file, sizeof(file), "%02d_%s.wav", p, file_safe(name).c_str());
        const std::filesystem::path path = outdir / file;
        host::AudioFileWriter writer;
        if (writer.open(path.string(), 2, static_cast<int>(rate), o.format) != 0) {
            return fail(kOutputFailed, "cannot write '" + path.string() + "': " + writer.error());
        }
        start(h, rate, o.block, o.tempo);
        host::MemorySource source({signal.left, signal.right});
        host::RenderJob job;
        job.source = &source;
        job.tail_frames = static_cast<std::int64_t>(tail_seconds * rate);
        job.midi = host::demo_midi_frames(rate);
        job.sink = [&](const float* data, std::int64_t frames) { return writer.write(data, frames); };
        host::RenderStats stats;
        if (host::render(h, job, stats) != 0 || writer.close() != 0) {
            return fail(kOutputFailed, "cannot write '" + path.string() + "': " + writer.error());
        }
        std::printf("  %2d  %-24s ", p, name.c_str());
        print_levels(stats);
        if (stats.non_finite > 0) {
            std::printf("  %lld INVALID SAMPLES", static_cast<long long>(stats.non_finite));
            result = kBadOutput;
        } else if (stats.peak == 0.0) {
            std::printf("  (silent)");
        }
        std::printf("  -> %s\n", path.string().c_str());
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (const int r = parse_options(argc, argv, o); r != kOk) {
        return r;
    }
    if (o.demo_all) {
        if (!o.midi.empty()) {
            return fail(kUsage, "--midi plays into one render, not --demo-all");
        }
        return demo_all(o);
    }
    if (o.list) {
        if (o.positional.size() != 1) {
            std::fputs(kUsageText, stderr);
            return kUsage;
        }
        Plugin plugin;
        if (const int r = open_plugin(o.positional[0], plugin); r != kOk) {
            return r;
        }
        // The listing shows the values after the state and settings given with it.
        if (!o.load_state.empty()) {
            if (const int r = load_state(plugin.host, o.load_state); r != kOk) {
                return r;
            }
        }
        if (const int r = apply_settings(plugin.host, o); r != kOk) {
            return r;
        }
        return list_plugin(plugin.host);
    }
    if (o.positional.empty()) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    return render_one(o);
}
