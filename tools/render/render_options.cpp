/*
 * Turns kestrel-render's argv into a RenderOptions, checking each option's value as it is read and
 * stopping at the first bad one. parse_render_options walks the arguments once. Words that do not
 * start with '-', a lone '-', empty words and everything after '--' are collected in order as
 * positional files. Each option that takes a value consumes the next argument whatever it looks
 * like. Failures go through render_fail, which prints the reason and hands back the exit code so a
 * caller can return it directly; render_warn prints the same way without stopping.
 */
#include "tools/render/render_options.h"

#include "tools/render/number_text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace host {

// The ranges, defaults and exit codes in this text repeat the checks in parse_render_options and
// the RenderExit values in the header; changing one without the other leaves the help wrong.
const char* const kRenderUsage =
    "usage: kestrel-render [options] PLUGIN [INPUT] OUTPUT\n"
    "       kestrel-render [options] --save-state FILE PLUGIN\n"
    "       kestrel-render --list [options] PLUGIN\n"
    "       kestrel-render --demo-all [options] PLUGIN OUTDIR\n"
    "\n"
    "PLUGIN, the first file, is the VST 2.0 plug-in library (build/linux/kestrel.so).\n"
    "Renders INPUT (WAV, AIFF or FLAC; mono or stereo) through it into OUTPUT (.wav, .aiff\n"
    "or .flac). Without INPUT a built-in demo signal is rendered (drum hits, a plucked\n"
    "chord and a noise sweep), with MIDI notes played along for effects that follow MIDI.\n"
    "\n"
    "example:\n"
    "  kestrel-render --program \"Fire Crawler\" build/linux/kestrel.so drums.wav drums-fire.wav\n"
    "\n"
    "options:\n"
    "  --program N|NAME     select a program (its number from 0 as --list shows it, or its\n"
    "                       name)\n"
    "  --param NAME=TEXT    set a parameter (its name, or its number from --list) from a\n"
    "                       text as the plug-in displays it (\"-6\", \"1/4\", \"Triangle\");\n"
    "                       numbers may end in k (\"2.5k\" is 2500); NAME=@0.25 sets the\n"
    "                       normalized value (0 to 1). A value the plug-in clamped or read\n"
    "                       only in part is warned about. May be repeated\n"
    "  --tempo BPM          host tempo sent as time information (default 120)\n"
    "  --block N            block size in frames, 1 to 8192 (default 512)\n"
    "  --rate HZ            output sample rate, 44100 to 384000 (default: the input's, or\n"
    "                       44100 for the demo); an input at another rate, or below 44100,\n"
    "                       is converted (libsamplerate)\n"
    "  --format F           output samples: float (default), 24 or 16; FLAC is 24-bit\n"
    "  --tail SECONDS       render this long after the input and the last MIDI message\n"
    "                       (default: until the output stays below -90 dBFS for 0.5 s,\n"
    "                       at most 30 s)\n"
    "  --midi FILE.mid      play a Standard MIDI File (format 0 or 1) into the plug-in,\n"
    "                       notes and controllers at their exact samples (without INPUT\n"
    "                       the demo signal repeats until the last message; the file's\n"
    "                       notes replace the demo's own)\n"
    "  --load-state FILE    restore a bank (.fxb, with its current program) or a program\n"
    "                       (.fxp, into the program selected) before the --param settings\n"
    "  --save-state FILE    save the bank (.fxb) or the current program (.fxp) after the\n"
    "                       settings are applied\n"
    "  --list               list the programs, and the parameters with their ranges and\n"
    "                       choices, and exit\n"
    "  --demo-all           render the demo through every program into OUTDIR (no\n"
    "                       --program, --param, --midi or state files)\n"
    "  --quiet              print nothing but warnings and errors\n"
    "  --version            print the version and exit\n"
    "  --                   the arguments after it are files, even if they begin with -\n"
    "\n"
    "Kestrel's programs 6 and 7 (\"Vibrato\", \"Deep Vib + Dampolo 2\") play in \"MIDI Poly\"\n"
    "comb mode: their combs sound only while MIDI notes play, so on INPUT they need\n"
    "--midi FILE.mid (the demo plays notes of its own). The other programs need no MIDI.\n"
    "\n"
    "Files are written under a temporary name beside OUTPUT and renamed when complete;\n"
    "OUTPUT may not be one of the files read.\n"
    "\n"
    "exit codes: 0 done (warnings go to standard error), 1 usage, 2 plug-in failed to\n"
    "load, 3 input audio unreadable or unsupported, 4 unknown program or parameter,\n"
    "5 unparsable value, 6 cannot write output or state, 7 the plug-in produced invalid\n"
    "samples, 8 MIDI file unreadable or invalid, 9 state file unreadable or invalid\n";

// Answers `code` unchanged so that each failure can be written as a single `return
// render_fail(...)`.
int render_fail(int code, const std::string& message)
{
    std::fprintf(stderr, "kestrel-render: %s\n", message.c_str());
    return code;
}

void render_warn(const std::string& message)
{
    std::fprintf(stderr, "kestrel-render: warning: %s\n", message.c_str());
}

namespace {

// Accepts only integral values inside [low, high]: the floor comparison rejects fractions, so
// "1.5" fails while "512" passes, and anything parse_number refuses fails as well.
bool whole_number(const std::string& text, double low, double high, double& value)
{
    return parse_number(text, value) && value == std::floor(value) && value >= low && value <= high;
}

// Only all-lower-case or all-upper-case extensions count, so "bank.Fxb" is refused; the extension
// decides whether a bank or a program is saved.
bool state_name(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".fxb" || ext == ".fxp" || ext == ".FXB" || ext == ".FXP";
}

}  // namespace

int parse_render_options(int argc, const char* const* argv, RenderOptions& o)
{
    // Set by "--"; from then on every argument, even "--quiet", is taken as a file.
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty word are files, not options, so they never reach the
        // unknown-option error.
        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            o.positional.push_back(arg);
            continue;
        }
        // Takes the next argument as the option's value and advances i past it, so a value such as
        // "-6" is never parsed as an option. It answers false only when the option is the last
        // argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double number = 0.0;
        // --help and --version only set flags and parsing goes on, so a later bad option still
        // fails with its own exit code.
        if (arg == "--") {
            files_only = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--demo-all") {
            o.demo_all = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--program") {
            // An empty value is refused, so an empty program always means that none was asked for.
            if (!value(o.program) || o.program.empty()) {
                return render_fail(kExitUsage, "--program needs a number or a name");
            }
        } else if (arg == "--param") {
            // Needs an '=' and a non-empty name before it; "Gain=" with an empty text passes and
            // is stored whole, unsplit, for later lookup.
            if (!value(v) || v.find('=') == std::string::npos || v.front() == '=') {
                return render_fail(kExitUsage, "--param needs NAME=TEXT");
            }
            // Kept in command-line order, so a parameter given twice ends up with its last value
            // once the settings are applied in that order.
            o.params.push_back(v);
        } else if (arg == "--tempo") {
            if (!value(v) || !parse_number(v, number) || number < 1.0 || number > 999.0) {
                return render_fail(kExitBadValue, "--tempo needs beats per minute between 1 and 999");
            }
            o.tempo = number;
        } else if (arg == "--block") {
            // k_max_block is 8192, matching the message; a block of 0 would make no progress.
            if (!value(v) || !whole_number(v, 1, k_max_block, number)) {
                return render_fail(kExitBadValue, "--block needs a whole number of frames from 1 to 8192");
            }
            o.block = static_cast<long>(number);
        } else if (arg == "--rate") {
            std::string rest;
            // After the number only "Hz" or nothing may follow, so "48000Hz" is accepted and
            // "48000 kHz" is not; the result must still be a whole number within k_min_rate to
            // k_max_rate.
            if (!value(v) || !parse_scaled_number(v, number, rest) || !(rest.empty() || rest == "Hz")
                || number != std::floor(number) || number < k_min_rate || number > k_max_rate) {
                return render_fail(kExitBadValue, "--rate needs a sample rate from 44100 to 384000 Hz");
            }
            o.rate = static_cast<long>(number);
        } else if (arg == "--format") {
            // parse_sample_format writes o.format itself, so on failure o.format is left to that
            // function.
            if (!value(v) || !parse_sample_format(v, o.format)) {
                return render_fail(kExitBadValue, "--format needs float, 24 or 16");
            }
        } else if (arg == "--tail") {
            // Zero is allowed and means no tail; the default -1 from the header, meaning the
            // automatic tail, cannot be given here.
            if (!value(v) || !parse_number(v, number) || number < 0.0 || number > 600.0) {
                return render_fail(kExitBadValue, "--tail needs seconds from 0 to 600");
            }
            o.tail_seconds = number;
        } else if (arg == "--midi") {
            // Only presence is checked; whether the file exists or parses is left to the MIDI
            // reader.
            if (!value(o.midi)) {
                return render_fail(kExitUsage, "--midi needs a MIDI file");
            }
        } else if (arg == "--load-state") {
            // Unlike --save-state the extension is not checked here, so the file's own header must
            // tell a bank from a program.
            if (!value(o.load_state)) {
                return render_fail(kExitUsage, "--load-state needs a .fxb or .fxp file");
            }
        } else if (arg == "--save-state") {
            if (!value(o.save_state) || !state_name(o.save_state)) {
                return render_fail(kExitUsage, "--save-state needs a file name ending in .fxb (the bank) or .fxp "
                                               "(the current program)");
            }
        } else {
            // Reached by any word starting with '-' that matches no option, including short forms
            // other than -h.
            return render_fail(kExitUsage, "unknown option " + arg + " (see --help)");
        }
    }
    // Positional counts and which modes may be combined are not checked here.
    return kExitOk;
}

}  // namespace host
