// kestrel-render: a command-line VST 2.0 host. Loads a plug-in library through its
// exported entry as a DAW does and renders audio files (or a built-in demo) through it.

#include "tools/render/audio_file.h"
#include "tools/render/demo_signal.h"
#include "tools/render/file_source.h"
#include "tools/render/midi_file.h"
#include "tools/render/number_text.h"
#include "tools/render/output_file.h"
#include "tools/render/param_text.h"
#include "tools/render/plugin_library.h"
#include "tools/render/plugin_state.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_engine.h"
#include "tools/render/render_options.h"
#include "tools/render/resampled_source.h"
#include "tools/render/terminal.h"
#include "tools/render/vst2_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef KESTREL_VERSION
// Builds that do not define the version print "unknown" for --version.
#define KESTREL_VERSION "unknown"
#endif

namespace {

using namespace host;
namespace fs = std::filesystem;

// Longer MIDI files are taken for damaged ones (a render would run for days).
constexpr double k_max_midi_seconds = 3600.0;
// Inputs longer than this get a progress bar on a terminal.
constexpr double k_progress_seconds = 5.0;
// Output below this level is silence to a listener.
constexpr double k_silent_dbfs = -120.0;
// State files beyond this are not states.
constexpr std::uintmax_t k_max_state_bytes = 256u << 20;

// Appended to each message where the first argument is not a loadable library.
const char* const kPluginHint = " (the first argument is the plug-in library, e.g. build/linux/kestrel.so)";

// The plug-in library and one open instance of it.
struct Plugin {
    PluginLibrary library;
    // Declared after the library, so this instance is destroyed before the library is unloaded, as
    // PluginLibrary::close requires.
    Vst2Host host;
};

int open_plugin(const std::string& path, Plugin& plugin)
{
    std::error_code ec;
    // Checked before loading, so that a wrong path gets this plain message rather than the
    // loader's own reason.
    if (!fs::is_regular_file(path, ec)) {
        return render_fail(kExitPluginFailed, "no plug-in library at '" + path + "'" + kPluginHint);
    }
    if (plugin.library.open(path) != 0) {
        return render_fail(kExitPluginFailed, "cannot load '" + path + "': " + plugin.library.error() + kPluginHint);
    }
    const int opened = plugin.host.open(plugin.library.entry(), plugin.library.directory());
    if (opened == -1) {
        return render_fail(kExitPluginFailed, "'" + path + "' made no plug-in instance (its entry answered null)");
    }
    if (opened != 0) {
        return render_fail(kExitPluginFailed, "'" + path + "' is not a VST 2.x plug-in");
    }
    return kExitOk;
}

std::string display_name(Vst2Host& h)
{
    std::string name = h.effect_name();
    // An empty name prints as "(unnamed)" in the listing and in the --demo-all heading.
    return name.empty() ? "(unnamed)" : name;
}

std::string padded(std::string text, std::size_t width)
{
    // Longer text is kept whole and pushes the following columns to the right.
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

int list_plugin(Vst2Host& h)
{
    std::printf("%s", display_name(h).c_str());
    const std::string product = h.product_string();
    const std::string vendor = h.vendor_string();
    if (!product.empty() || !vendor.empty()) {
        // The comma appears only when both are given. A product "X" with no vendor prints " (X)".
        std::printf(" (%s%s%s)", product.c_str(), product.empty() || vendor.empty() ? "" : ", ", vendor.c_str());
    }
    std::printf(": %d in, %d out, %d programs, %d parameters\n", h.num_inputs(), h.num_outputs(), h.num_programs(),
                h.num_params());
    std::printf("\nPrograms:\n");
    // Read once, to mark that program in the list.
    const VstInt32 current = h.current_program();
    for (VstInt32 p = 0; p < h.num_programs(); ++p) {
        std::printf("  %3d  %s%s\n", p, h.program_name(p).c_str(), p == current ? "  (current)" : "");
    }
    std::printf("\nParameters (number, name, value as displayed, range or choices):\n");
    for (VstInt32 i = 0; i < h.num_params(); ++i) {
        const std::string label = h.param_label(i);
        // The unit is added after the display with one space, for example "2.50 kHz" from "2.50"
        // and "kHz".
        const std::string value = h.param_display(i) + (label.empty() ? "" : " " + label);
        // describe_param puts the value back after walking the range, so the listing leaves the
        // parameters as they were.
        const ParamRange range = describe_param(h, i);
        std::string span;
        // A parameter with named choices lists them. A number shows its lowest and highest
        // display.
        if (!range.choices.empty()) {
            span = "choices:";
            for (std::size_t c = 0; c < range.choices.size(); ++c) {
                span += (c == 0 ? " " : ", ") + range.choices[c];
            }
        } else {
            span = range.lowest + " to " + range.highest;
        }
        std::printf("  %3d  %s %s %s\n", i, padded(h.param_name(i), 24).c_str(), padded(value, 16).c_str(),
                    span.c_str());
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------
// State files

int read_state_file(const std::string& path, StateFile& state)
{
    std::error_code ec;
    // A folder is caught first so that it gets its own message.
    if (fs::is_directory(path, ec)) {
        return render_fail(kExitStateFailed, "the state file '" + path + "' is a folder");
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // A missing or unreadable file fails here, before any bytes are read.
    if (ec) {
        return render_fail(kExitStateFailed, "cannot read the state file '" + path + "': " + ec.message());
    }
    // The size is checked before the file is loaded whole into memory.
    if (size > k_max_state_bytes) {
        return render_fail(kExitStateFailed, "'" + path + "' is too large for a state file");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open is neither good nor at its end, and fails here.
    if (!in.good() && !in.eof()) {
        return render_fail(kExitStateFailed, "cannot read the state file '" + path + "'");
    }
    std::string error;
    // The decoded kind, counts and values go into `state` for apply_settings and restore_state.
    if (decode_state(data.data(), data.size(), state, error) != 0) {
        return render_fail(kExitStateFailed, "'" + path + "': " + error);
    }
    return kExitOk;
}

// The --load-state file, read before the plug-in opens, so that a bad file costs nothing.
int read_state_option(const RenderOptions& o, std::optional<StateFile>& state)
{
    if (o.load_state.empty()) {
        return kExitOk;
    }
    // The value is emplaced before reading, so a failed read leaves a partly filled state. Callers
    // return on any non-OK answer.
    state.emplace();
    return read_state_file(o.load_state, *state);
}

int save_state_file(Vst2Host& h, const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    // Only .fxp and .FXP give a program file. Any other extension, ".Fxp" included, gives a bank.
    const StateKind kind = (ext == ".fxp" || ext == ".FXP") ? StateKind::program : StateKind::bank;
    const StateFile state = capture_state(h, kind);
    if (state.opaque && state.chunk.empty()) {
        return render_fail(kExitOutputFailed, "the plug-in gave no state to save");
    }
    const std::vector<std::uint8_t> bytes = encode_state(state);
    OutputFile file(path);
    // The bytes go to the output file's temporary name. The file is committed only when the stream
    // is still good after closing.
    std::ofstream out(file.temporary(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // !out catches a failed open, write or close. commit runs only when that passes.
    if (!out || file.commit() != 0) {
        return render_fail(kExitOutputFailed, "cannot write the state file '" + path + "'"
                                                  + (file.error().empty() ? "" : ": " + file.error()));
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------
// Settings: state, program, parameters, in the order that keeps each one.

int select_program(Vst2Host& h, const RenderOptions& o)
{
    if (o.program.empty()) {
        return kExitOk;
    }
    // A negative answer means no program matches the given text.
    const VstInt32 program = h.find_program(o.program);
    if (program < 0) {
        return render_fail(kExitUnknownName, "no program '" + o.program + "' (see --list)");
    }
    h.set_program(program);
    return kExitOk;
}

int apply_settings(Vst2Host& h, const RenderOptions& o, const std::optional<StateFile>& state)
{
    // A bank brings its own current program, which --program then overrides; a program
    // file goes into the program selected.
    const bool program_first = state.has_value() && state->kind == StateKind::program;
    // For example, a program file with --program 2 first selects program 2, so that the file's
    // values land in it.
    if (program_first) {
        if (const int r = select_program(h, o); r != kExitOk) {
            return r;
        }
    }
    // After the program for a program file, before it for a bank.
    if (state.has_value()) {
        std::string error;
        if (restore_state(h, *state, error) != 0) {
            return render_fail(kExitStateFailed, "cannot restore '" + o.load_state + "': " + error);
        }
    }
    // For example, a bank whose current program is 3, given with --program 1, ends on program 1.
    if (!program_first) {
        if (const int r = select_program(h, o); r != kExitOk) {
            return r;
        }
    }
    // Parameters come last, so they override both the state and the program.
    for (const std::string& setting : o.params) {
        const std::size_t eq = setting.find('=');
        // Split at the first '=', so "mix=a=b" sets "mix" from "a=b". A parameter name containing
        // '=' cannot be given this way.
        const std::string name = setting.substr(0, eq);
        const std::string text = setting.substr(eq + 1);
        const VstInt32 index = find_param_by_name_or_index(h, name);
        if (index < 0) {
            return render_fail(kExitUnknownName, "no parameter '" + name + "' (see --list)");
        }
        std::string message;
        // The first text that is not taken ends the run with its message. Warnings are printed and
        // the settings go on.
        if (set_param_from_text(h, index, text, message) != 0) {
            return render_fail(kExitBadValue, message);
        }
        if (!message.empty()) {
            render_warn(message);
        }
    }
    return kExitOk;
}

// ---------------------------------------------------------------------------
// Rendering

// Sets rate and block size (suspended), then resumes with the tempo in place.
void start(Vst2Host& h, double rate, long block, double tempo)
{
    // The tempo comes first and resume comes last, so the instance is resumed with all three
    // already set.
    h.set_tempo(tempo);
    h.set_sample_rate(rate);
    h.set_block_size(static_cast<VstInt32>(block));
    h.resume();
}

std::string levels(const RenderStats& stats)
{
    // Both levels are in dBFS, each padded to 7 characters so that the --demo-all lines align.
    return "peak " + pad_left(format_fixed(to_dbfs(stats.peak), 2), 7) + " dBFS  RMS "
           + pad_left(format_fixed(to_dbfs(stats.rms), 2), 7) + " dBFS";
}

bool is_silent(const RenderStats& stats)
{
    // Silence, or a peak of exactly 0, gives -infinity and so counts as silent.
    return to_dbfs(stats.peak) < k_silent_dbfs;
}

// Sets the tail of `job` from the options at `rate`.
void set_tail(RenderJob& job, const RenderOptions& o, double rate)
{
    // A negative --tail selects the automatic tail. Otherwise 1.5 s at 44100 Hz gives 66150
    // frames.
    if (o.tail_seconds >= 0.0) {
        job.tail_frames = static_cast<std::int64_t>(std::llround(o.tail_seconds * rate));
    } else {
        job.auto_tail = AutoTail::at_rate(rate);
    }
}

std::string seconds_text(std::int64_t frames, double rate)
{
    // For example, 66150 frames at 44100 Hz gives 1.5 seconds.
    return format_fixed(static_cast<double>(frames) / rate, 1) + " s";
}

// The warnings every render shares: a capped tail, clipping, silence.
void warn_about_output(Vst2Host& h, const RenderStats& stats, SampleFormat format, const std::string& output,
                       bool has_midi_file)
{
    if (stats.tail_capped) {
        render_warn("'" + output + "': the tail was cut at " + format_fixed(AutoTail::k_longest_seconds, 0)
                    + " s while the output still rang above -90 dBFS (--tail SECONDS sets its length)");
    }
    const std::string ext = fs::path(output).extension().string();
    // A .flac output counts as integer even when the format is float32.
    const bool integer = format != SampleFormat::float32 || ext == ".flac" || ext == ".FLAC";
    if (integer && stats.over_full_scale > 0) {
        render_warn("'" + output + "': " + std::to_string(stats.over_full_scale)
                    + " samples beyond full scale were clipped (--format float keeps them)");
    }
    if (is_silent(stats)) {
        std::string hint;
        // Hints are looked for only without a MIDI file. With one, the silence warning stands
        // alone.
        if (!has_midi_file) {
            // A mode that waits for notes shows "MIDI ..." in one of its parameters.
            for (VstInt32 i = 0; i < h.num_params(); ++i) {
                // rfind from position 0 is a prefix test: a display such as "MIDI Gate" matches,
                // while "No MIDI" does not.
                if (h.param_display(i).rfind("MIDI", 0) == 0) {
                    hint = ": the program's '" + h.param_name(i) + "' is " + h.param_display(i)
                           + ", which plays only with notes; pass --midi FILE.mid or set another '" + h.param_name(i)
                           + "'";
                    break;
                }
            }
            // This hint is used when no display begins with "MIDI" but the plug-in has asked for
            // MIDI events.
            if (hint.empty() && h.want_midi_calls() > 0) {
                hint = ": the plug-in listens to MIDI; pass --midi FILE.mid if it waits for notes";
            }
        }
        render_warn("'" + output + "' is silent (below " + format_fixed(k_silent_dbfs, 0) + " dBFS)" + hint);
    }
}

// Refuses outputs that are also inputs: writing one would destroy the other. Saving the
// state over the state file just read is an update, and allowed.
int check_distinct_files(const RenderOptions& o)
{
    // The library and the MIDI file are always inputs. The audio input is an input only when there
    // are three positionals (library, input, output).
    std::vector<std::string> inputs = {o.positional[0], o.midi};
    if (o.positional.size() == 3) {
        inputs.push_back(o.positional[1]);
    }
    struct Output {
        std::string path;
        bool state;
    };
    std::vector<Output> outputs;
    if (o.positional.size() >= 2) {
        // With two positionals the output is the second one, and the demo is rendered into it.
        outputs.push_back({o.positional.back(), false});
    }
    if (!o.save_state.empty()) {
        outputs.push_back({o.save_state, true});
    }
    for (const Output& out : outputs) {
        std::vector<std::string> read = inputs;
        // The file loaded by --load-state counts as an input for the audio output only, so saving
        // over it is allowed.
        if (!out.state) {
            read.push_back(o.load_state);
        }
        for (const std::string& in : read) {
            // Empty entries, such as an unset --midi, are skipped.
            if (!in.empty() && same_file(out.path, in)) {
                return render_fail(kExitOutputFailed, "'" + out.path + "' is also read as '" + in
                                                          + "': writing it would destroy it; choose another file");
            }
        }
    }
    // weakly_canonical also compares paths that do not exist yet. For example, "out.wav" and
    // "./out.wav" given as audio output and state file are refused here.
    if (outputs.size() == 2 && fs::weakly_canonical(outputs[0].path) == fs::weakly_canonical(outputs[1].path)) {
        return render_fail(kExitOutputFailed, "the audio output and the state file are one file");
    }
    return kExitOk;
}

int render_one(const RenderOptions& o)
{
    // Only the library and --save-state: the settings are applied and saved, and no audio is
    // rendered.
    const bool state_only = o.positional.size() == 1 && !o.save_state.empty();
    if (!state_only && (o.positional.size() < 2 || o.positional.size() > 3)) {
        std::fputs(kRenderUsage, stderr);
        return kExitUsage;
    }
    // Checked before anything is read or loaded.
    if (const int r = check_distinct_files(o); r != kExitOk) {
        return r;
    }
    std::vector<MidiMessage> midi;
    if (!o.midi.empty()) {
        std::string error;
        if (load_midi_file(o.midi, midi, error) != 0) {
            return render_fail(kExitMidiFailed, "cannot read '" + o.midi + "' as a MIDI file: " + error);
        }
        // The last message's time is taken as the file's length, both here and for the demo's
        // length below.
        if (!midi.empty() && midi.back().seconds > k_max_midi_seconds) {
            return render_fail(kExitMidiFailed, "'" + o.midi + "' runs longer than an hour");
        }
    }
    std::optional<StateFile> state;
    if (const int r = read_state_option(o, state); r != kExitOk) {
        return r;
    }
    Plugin plugin;
    if (const int r = open_plugin(o.positional[0], plugin); r != kExitOk) {
        return r;
    }
    Vst2Host& h = plugin.host;

    AudioFileReader reader;
    FileSource file_source(reader);
    std::unique_ptr<ResampledSource> resampled;
    std::unique_ptr<MemorySource> demo;
    SampleSource* source = nullptr;
    // Without an input file the demo runs at --rate, or at k_min_rate when no rate is given.
    double rate = o.rate > 0 ? static_cast<double>(o.rate) : k_min_rate;
    const std::string input = o.positional.size() == 3 ? o.positional[1] : std::string();
    if (!input.empty()) {
        if (reader.open(input) != 0) {
            return render_fail(kExitAudioInFailed, "cannot read '" + input + "' as audio: " + reader.error());
        }
        if (reader.channels() < 1 || reader.channels() > 2) {
            return render_fail(kExitAudioInFailed, "'" + input + "' has " + std::to_string(reader.channels())
                                                       + " channels; mono or stereo files only");
        }
        const int file_rate = reader.sample_rate();
        // Without --rate, the file's own rate is used, clamped to the range from k_min_rate to
        // k_max_rate.
        rate = o.rate > 0 ? static_cast<double>(o.rate) : std::clamp(file_rate, k_min_rate, k_max_rate);
        source = &file_source;
        if (static_cast<double>(file_rate) != rate) {
            resampled = std::make_unique<ResampledSource>(file_source, file_rate, rate);
            std::string error;
            // With a rate of 0 or less, open is not called and the error text stays empty.
            if (file_rate <= 0 || resampled->open(error) != 0) {
                return render_fail(kExitAudioInFailed, "cannot convert '" + input + "' to "
                                                           + format_fixed(rate, 0) + " Hz: " + error);
            }
            render_warn("'" + input + "' runs at " + std::to_string(file_rate) + " Hz: converted to "
                        + format_fixed(rate, 0) + " Hz" + (o.rate > 0 ? " as --rate asks" : ""));
            // Reads now go through the converter, which draws from file_source. The counts read
            // later from file_source still cover the whole input.
            source = resampled.get();
        }
    } else if (!state_only) {
        StereoSignal signal = make_demo_signal(rate);
        // Repeated to cover the MIDI file, so the notes have something to filter.
        const auto once = static_cast<std::int64_t>(signal.left.size());
        // For example, a last message at 10 s makes the demo repeat until ceil(10 * rate) frames,
        // when that is longer than one pass.
        const std::int64_t midi_frames =
            midi.empty() ? 0 : static_cast<std::int64_t>(std::ceil(midi.back().seconds * rate));
        demo = std::make_unique<MemorySource>(std::vector<std::vector<float>>{std::move(signal.left),
                                                                              std::move(signal.right)},
                                              std::max(once, midi_frames));
        source = demo.get();
    }

    // Set before the settings, so that the state and the parameters are applied to an instance
    // already at the render's rate and block size.
    h.set_sample_rate(rate);
    h.set_block_size(static_cast<VstInt32>(o.block));
    if (const int r = apply_settings(h, o, state); r != kExitOk) {
        return r;
    }
    // Saved after the settings and before rendering, so the file holds the values the render uses.
    if (!o.save_state.empty()) {
        if (const int r = save_state_file(h, o.save_state); r != kExitOk) {
            return r;
        }
    }
    // Reached only in the state-only case, which has no source.
    if (source == nullptr) {
        return kExitOk;
    }

    const std::string& output = o.positional.back();
    OutputFile file(output);
    AudioFileWriter writer;
    // The output follows the source's channels. A mono input gives a mono file that holds only the
    // plug-in's first output.
    const int channels = source->channels();
    // Opened before the plug-in is resumed, so an output that cannot be written fails before any
    // processing.
    if (writer.open(file.temporary(), channels, static_cast<int>(rate), o.format) != 0) {
        return render_fail(kExitOutputFailed, "cannot write '" + output + "': " + writer.error());
    }
    start(h, rate, o.block, o.tempo);
    RenderJob job;
    job.source = source;
    job.out_channels = channels;
    set_tail(job, o, rate);
    if (!o.midi.empty()) {
        job.midi = midi_file_frames(midi, rate);  // in place of the demo's own notes
        // The render runs at least to the last message's frame, and the tail is counted from
        // there.
        job.min_frames = job.midi.empty() ? 0 : job.midi.back().frame;
    } else if (demo != nullptr) {
        job.midi = demo_midi_frames(rate);
    }
    // Only a long input file gets a bar; its length is what the bar measures.
    const std::int64_t input_frames = input.empty() ? 0 : source->total_frames();
    // With the automatic tail, job.tail_frames is 0, so the bar measures the input alone and stays
    // at 100 % through the tail.
    ProgressBar bar(input_frames + job.tail_frames,
                    !o.quiet && is_terminal(stderr)
                        && static_cast<double>(input_frames) > k_progress_seconds * rate);
    // Both lambdas capture by reference. writer and bar outlive the render call.
    job.sink = [&](const float* data, std::int64_t frames) { return writer.write(data, frames); };
    job.progress = [&](std::int64_t done) { bar.update(done); };
    RenderStats stats;
    const int rendered = render(h, job, stats);
    bar.finish();
    // Checked before the render's own answer, so a failed read is reported as an input failure.
    if (!reader.error().empty()) {
        return render_fail(kExitAudioInFailed, "reading '" + input + "' failed: " + reader.error());
    }
    // The writer is closed only when the render succeeded, because of the short-circuit.
    if (rendered != 0 || writer.close() != 0) {
        return render_fail(kExitOutputFailed, "cannot write '" + output + "': " + writer.error());
    }
    if (file.commit() != 0) {
        return render_fail(kExitOutputFailed, "cannot write '" + output + "': " + file.error());
    }
    // The larger of the two counts is taken as what the header promised. The warning appears only
    // when fewer frames came out of the file.
    const std::int64_t announced = std::max(reader.frames(), reader.announced_frames());
    if (!input.empty() && file_source.frames_read() < announced) {
        render_warn("'" + input + "' is cut short: its header announces " + std::to_string(announced)
                    + " frames, it holds " + std::to_string(file_source.frames_read()) + " (those were rendered)");
    }
    if (file_source.non_finite() > 0) {
        render_warn("'" + input + "' holds " + std::to_string(file_source.non_finite())
                    + " samples that are not numbers (NaN or infinite)");
    }
    if (!o.quiet) {
        std::printf("%s: %lld frames at %s Hz (%s tail), %s\n", output.c_str(), static_cast<long long>(stats.frames),
                    format_fixed(rate, 0).c_str(), seconds_text(stats.tail_frames, rate).c_str(),
                    levels(stats).c_str());
    }
    warn_about_output(h, stats, o.format, output, !o.midi.empty());
    // The file has already been written and committed. The invalid samples only change the exit
    // code.
    if (stats.non_finite > 0) {
        return render_fail(kExitBadOutput,
                           std::to_string(stats.non_finite) + " invalid samples (NaN or infinite), written as 0");
    }
    return kExitOk;
}

std::string file_safe(const std::string& name)
{
    std::string out;
    // Letters, digits and '-' are kept. Any run of other bytes becomes one '_', and none is added
    // at the start. For example, "  Warm Pad / 2" gives "Warm_Pad_2".
    for (unsigned char c : name) {
        // The byte is read as unsigned char so that isalnum gets a valid value for bytes above
        // 127.
        if (std::isalnum(c) || c == '-') {
            out.push_back(static_cast<char>(c));
        } else if (!out.empty() && out.back() != '_') {
            out.push_back('_');
        }
    }
    // A trailing '_' left by a run at the end is removed. A name with nothing usable becomes
    // "program".
    while (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out.empty() ? "program" : out;
}

// The demo through every program, each in a fresh instance, one WAV per program.
int demo_all(const RenderOptions& o)
{
    // Each of these options would change what every program renders, so any of them ends the run
    // before the plug-in is loaded.
    for (const auto& [given, option] : {std::pair{!o.program.empty(), "--program"}, {!o.params.empty(), "--param"},
                                        {!o.midi.empty(), "--midi"}, {!o.save_state.empty(), "--save-state"},
                                        {!o.load_state.empty(), "--load-state"}}) {
        if (given) {
            return render_fail(kExitUsage, std::string("--demo-all renders every program as it is built in and takes no ")
                                               + option + "; render one program without --demo-all for that");
        }
    }
    if (o.positional.size() != 2) {
        std::fputs(kRenderUsage, stderr);
        return kExitUsage;
    }
    const std::string& library = o.positional[0];
    const fs::path outdir = o.positional[1];
    std::error_code ec;
    // Errors from create_directories are ignored. The is_directory check then covers a path that
    // exists as a file, or one that could not be made.
    fs::create_directories(outdir, ec);
    if (!fs::is_directory(outdir, ec)) {
        return render_fail(kExitOutputFailed, "cannot create the directory '" + outdir.string() + "'");
    }
    const double rate = o.rate > 0 ? static_cast<double>(o.rate) : k_min_rate;
    const StereoSignal signal = make_demo_signal(rate);

    // This instance only gives the program count and the name. It stays open while each program
    // gets its own instance.
    Plugin first;
    if (const int r = open_plugin(library, first); r != kExitOk) {
        return r;
    }
    // A plug-in with no programs still renders once, as program 0.
    const VstInt32 programs = std::max<VstInt32>(1, first.host.num_programs());
    if (!o.quiet) {
        const std::string tail = o.tail_seconds >= 0.0 ? format_fixed(o.tail_seconds, 1) + " s tail"
                                                       : "each until it rings out";
        std::printf("%s: the demo (%s s at %s Hz, %s) through %d programs into %s\n", display_name(first.host).c_str(),
                    format_fixed(demo_signal_seconds(), 1).c_str(), format_fixed(rate, 0).c_str(), tail.c_str(),
                    programs, outdir.string().c_str());
    }
    int result = kExitOk;
    for (VstInt32 p = 0; p < programs; ++p) {
        // A fresh instance per program, so no state from the previous render carries over.
        Plugin plugin;
        if (const int r = open_plugin(library, plugin); r != kExitOk) {
            return r;
        }
        Vst2Host& h = plugin.host;
        h.set_sample_rate(rate);
        h.set_block_size(static_cast<VstInt32>(o.block));
        h.set_program(p);
        const std::string name = h.program_name(p);
        char number[16];
        // For example, program 3 named "Warm Pad" is written as "03_Warm_Pad.wav". The name always
        // ends in .wav, whatever the format.
        std::snprintf(number, sizeof(number), "%02d_", static_cast<int>(p));
        const fs::path path = outdir / (number + file_safe(name) + ".wav");
        OutputFile file(path.string());
        AudioFileWriter writer;
        if (writer.open(file.temporary(), 2, static_cast<int>(rate), o.format) != 0) {
            return render_fail(kExitOutputFailed, "cannot write '" + path.string() + "': " + writer.error());
        }
        start(h, rate, o.block, o.tempo);
        // Played once with no length, so only the demo's own MIDI sets how far the notes reach
        // before the tail.
        MemorySource source({signal.left, signal.right});
        RenderJob job;
        job.source = &source;
        set_tail(job, o, rate);
        job.midi = demo_midi_frames(rate);
        job.sink = [&](const float* data, std::int64_t frames) { return writer.write(data, frames); };
        RenderStats stats;
        // The short-circuit closes and commits only after a good render. Any failure ends the
        // whole run, and later programs are not rendered.
        if (render(h, job, stats) != 0 || writer.close() != 0 || file.commit() != 0) {
            return render_fail(kExitOutputFailed, "cannot write '" + path.string() + "': " + writer.error()
                                                      + file.error());
        }
        if (!o.quiet) {
            std::printf("  %2d  %s %s  %s tail", p, padded(name, 24).c_str(), levels(stats).c_str(),
                        pad_left(seconds_text(stats.tail_frames, rate), 6).c_str());
            if (stats.non_finite > 0) {
                std::printf("  %lld INVALID SAMPLES", static_cast<long long>(stats.non_finite));
            } else if (is_silent(stats)) {
                std::printf("  (silent)");
            }
            std::printf("  -> %s\n", path.string().c_str());
            std::fflush(stdout);
        }
        // Invalid samples do not stop the loop. They only set the final exit code.
        if (stats.non_finite > 0) {
            result = kExitBadOutput;
        }
        // Only a capped tail or clipping triggers the shared warnings here. Silence is already
        // marked on the program's line.
        if (stats.tail_capped || (o.format != SampleFormat::float32 && stats.over_full_scale > 0)) {
            warn_about_output(h, stats, o.format, path.string(), true);
        }
    }
    return result;
}

int list_one(const RenderOptions& o)
{
    // Listing takes exactly the library, with no input or output.
    if (o.positional.size() != 1) {
        std::fputs(kRenderUsage, stderr);
        return kExitUsage;
    }
    std::optional<StateFile> state;
    if (const int r = read_state_option(o, state); r != kExitOk) {
        return r;
    }
    Plugin plugin;
    if (const int r = open_plugin(o.positional[0], plugin); r != kExitOk) {
        return r;
    }
    // The listing shows the values after the state and settings given with it.
    if (const int r = apply_settings(plugin.host, o, state); r != kExitOk) {
        return r;
    }
    return list_plugin(plugin.host);
}

}  // namespace

int main(int argc, char** argv)
{
    RenderOptions o;
    // The parser's own failures return its code unchanged.
    if (const int r = parse_render_options(argc, argv, o); r != kExitOk) {
        return r;
    }
    // --help goes to standard output and succeeds. Usage printed for a mistake goes to standard
    // error.
    if (o.help) {
        std::fputs(kRenderUsage, stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("kestrel-render %s\n", KESTREL_VERSION);
        return kExitOk;
    }
    // The modes are checked in this order, so --demo-all wins over --list when both are given.
    if (o.demo_all) {
        return demo_all(o);
    }
    if (o.list) {
        return list_one(o);
    }
    // With no library at all, only the usage is printed.
    if (o.positional.empty()) {
        std::fputs(kRenderUsage, stderr);
        return kExitUsage;
    }
    return render_one(o);
}
