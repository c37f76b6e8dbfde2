/*
 * Checks the parameter types through their shared normalized interface: how a 0..1 position maps
 * to a real value, the text shown for a real value, how typed text is parsed, and bounded copies
 * of names and units. Each type is built through a Factory, so table rows can mix plain types with
 * LFO periods that need a TimeBase. Every row gets a fresh TimeBase, declared before the parameter
 * so it outlives it. The display table and the typed-text table each run twice, once in the
 * default locale and once under a comma-decimal locale, and must give the same results both times.
 */
#include "param/param_freq.h"
#include "param/param_gain.h"
#include "param/param_lfo_per.h"
#include "param/param_list.h"
#include "param/param_percent.h"
#include "param/param_tempo.h"
#include "contract/time_base.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace fxbase;

namespace {

// A norm lies in 0..1, so -1 cannot clash with a real row, and the table loop compares against it
// exactly to skip the norm-to-real check.
constexpr double k_no_norm = -1.0;  // row checks the text of the real value only

// Builds the parameter of a table row; LFO periods share the given time base.
using Factory = std::function<std::unique_ptr<NormalizedParamInterface>(TimeBase&)>;

template <class T>
Factory make()
{
    // The TimeBase argument is ignored; only ParamLfoPer needs one.
    return [](TimeBase&) { return std::unique_ptr<NormalizedParamInterface>(new T); };
}

Factory make_lfo_per(int mode, double tempo)
{
    // mode and tempo are captured by value, so one factory can serve many rows (beats120 below);
    // each call reconfigures whichever TimeBase it is handed before initializing the parameter.
    return [mode, tempo](TimeBase& tb) {
        tb.set_unit_mode(mode);
        tb.set_tempo(tempo);
        auto p = std::make_unique<ParamLfoPer>();
        // The arguments are the default real value (1 beat), the level that get_automation_level
        // later returns, and the base name that receives the LFO suffix, as ParamNames shows.
        p->init_param(1.0, 100, "Comb", tb);
        return std::unique_ptr<NormalizedParamInterface>(std::move(p));
    };
}

std::string text_of(const NormalizedParamInterface& p, double real, int size = 64)
{
    // The buffer is filled with '#' rather than zeros, so a missing terminator is not masked by a
    // stray zero; size is also the limit passed on, which lets the copy tests ask for tiny
    // buffers.
    std::vector<char> buf(static_cast<std::size_t>(size), '#');
    p.conv_real_to_text(buf.data(), size, real);
    // Reading stops at the first NUL, so the result is what the converter wrote, cut at its
    // terminator.
    return buf.data();
}

struct DisplayCase {
    const char* what;
    Factory factory;
    double norm;   // k_no_norm: only the text of real is checked
    double real;
    const char* text;
};

// The display table; run in the "C" locale and in a comma-decimal one with the same texts.
void check_display_cases()
{
    // 10^(6/20) ≈ 1.995 is the linear gain of +6 dB, shown as 6.0. The time rows convert beats
    // through the tempo set by make_lfo_per: at 120 BPM one beat is 0.5 s or 500 ms, and at 240
    // BPM 1/64 beat is 0.25 s / 64 ≈ 0.0039 s.
    const double pi_db6 = std::pow(10.0, 6.0 / 20.0);
    // Worked numbers: frequency spans 20 to 20480 Hz, ten doublings, so norm 0.5 gives 20·2^5 =
    // 640; volume 4.0 is 20·log10(4) ≈ 12.04 dB; tempo 0.5 is midway between 60 and 240, giving
    // 150; list types round norm times the last index, so 0.5 gives 1.5→2 of four filters, 0.5→1
    // of two polarities and 4.5→5 of ten waveforms; LFO periods span 2^-6 to 2^8 beats, 14
    // doublings, so 1 beat sits at 6/14.
    const DisplayCase cases[] = {
        {"freq bottom", make<ParamFreq>(), 0.0, 20.0, "20.00"},
        {"freq top", make<ParamFreq>(), 1.0, 20480.0, "20480"},
        {"freq middle", make<ParamFreq>(), 0.5, 640.0, "640.0"},
        {"freq 440", make<ParamFreq>(), k_no_norm, 440.0, "440.0"},
        {"freq rounds up", make<ParamFreq>(), k_no_norm, 1234.6, "1235"},
        {"freq below 999.5", make<ParamFreq>(), k_no_norm, 999.4, "999.4"},
        {"freq at 999.5", make<ParamFreq>(), k_no_norm, 999.5, "1000"},
        {"freq negative integer", make<ParamFreq>(), k_no_norm, -99.5, "-99"},
        {"percent", make<ParamPercent>(), 0.5, 0.5, "50.0"},
        {"percent rounding", make<ParamPercent>(), k_no_norm, 0.1234, "12.3"},
        {"lfo depth", make<ParamLfoDepth>(), 0.25, 0.25, "25.00"},
        {"master vol silence", make<ParamMasterVol>(), 0.0, 0.0, "-oo"},
        {"master vol top", make<ParamMasterVol>(), 1.0, 4.0, "12.0"},
        {"master vol unity", make<ParamMasterVol>(), k_no_norm, 1.0, "0.0"},
        {"master vol +6", make<ParamMasterVol>(), k_no_norm, pi_db6, "6.0"},
        {"master vol just audible", make<ParamMasterVol>(), k_no_norm, 0.00001, "-100.0"},
        {"disto gain bottom", make<ParamDistoGain>(), 0.0, 1.0, "0.0"},
        {"disto gain top", make<ParamDistoGain>(), 1.0, 10.0, "20.0"},
        {"disto gain capped", make<ParamDistoGain>(), 1.5, 10.0, "20.0"},
        {"tempo", make<ParamTempo>(), 0.5, 150.0, "150.000"},
        {"filter LP", make<ParamFilterType>(), 0.0, 0.0, "LP"},
        {"filter half rounds up", make<ParamFilterType>(), 0.5, 2.0, "HP"},
        {"filter Peak", make<ParamFilterType>(), 1.0, 3.0, "Peak"},
        {"filter beyond 1 stays in list", make<ParamFilterType>(), 2.0, 3.0, "Peak"},
        {"filter below 0 stays in list", make<ParamFilterType>(), -1.0, 0.0, "LP"},
        {"filter text of 7", make<ParamFilterType>(), k_no_norm, 7.0, "Peak"},
        {"polarity", make<ParamCombPolarity>(), 0.5, 1.0, "Negative"},
        {"comb mode mono", make<ParamCombMode>(), 0.5, 1.0, "MIDI Mono"},
        {"comb mode poly", make<ParamCombMode>(), 1.0, 2.0, "MIDI Poly"},
        {"lfo wf ramp down", make<ParamLfoWf>(), 0.5, 5.0, "Ramp Down"},
        {"lfo wf red noise", make<ParamLfoWf>(), 1.0, 9.0, "Red Noise"},
        {"lfo wf text of -3", make<ParamLfoWf>(), k_no_norm, -3.0, "Sine"},
        {"lfo per one beat", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), 6.0 / 14.0, 1.0, "1"},
        {"lfo per bottom", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), 0.0, 1.0 / 64.0, "1/64"},
        {"lfo per top", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), 1.0, 256.0, "256"},
        {"lfo per quarter", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 0.25, "1/4"},
        {"lfo per one and a half", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 1.5, "1 1/2"},
        {"lfo per nearly one", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 0.999999, "1"},
        {"lfo per 2 3/4", make_lfo_per(TimeBase::UNIT_BEATS, 90.0), k_no_norm, 2.75, "2 3/4"},
        {"lfo per 3/10", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 0.3, "3/10"},
        {"lfo per 10 1/3", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 31.0 / 3.0, "10 1/3"},
        {"lfo per 100 and a bit", make_lfo_per(TimeBase::UNIT_BEATS, 120.0), k_no_norm, 100.4, "100"},
        {"lfo per seconds", make_lfo_per(TimeBase::UNIT_SECONDS, 120.0), k_no_norm, 1.0, "0.5000"},
        {"lfo per seconds small", make_lfo_per(TimeBase::UNIT_SECONDS, 240.0), k_no_norm, 1.0 / 64.0, "0.0039"},
        {"lfo per seconds long", make_lfo_per(TimeBase::UNIT_SECONDS, 60.0), k_no_norm, 256.0, "256.00"},
        {"lfo per ms", make_lfo_per(TimeBase::UNIT_MILLISECONDS, 120.0), k_no_norm, 1.0, "500.00"},
        {"lfo per ms long", make_lfo_per(TimeBase::UNIT_MILLISECONDS, 60.0), k_no_norm, 256.0, "256003"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before p so it is destroyed after the parameter, which may keep using it.
        TimeBase tb;
        auto p = c.factory(tb);
        if (c.norm != k_no_norm) {
            // The tolerance is relative (1e-6 of the real value) plus 1e-9 absolute, so rows whose
            // real value is 0 still compare; the relative part also absorbs the rounding of norm
            // through float.
            EXPECT_NEAR(p->conv_norm_to_real(static_cast<float>(c.norm)), c.real, 1e-6 * std::fabs(c.real) + 1e-9);
        }
        // The text is always checked at the row's real value, independent of the norm column.
        EXPECT_EQ(text_of(*p, c.real), c.text);
    }
}

TEST(ParamDisplay, NormToRealAndText)
{
    check_display_cases();
}

// Hosts run in the user's locale: a German one must not turn "440.0" into "440,0".
TEST(ParamDisplay, SameTextsUnderACommaDecimalLocale)
{
    // Kept alive for the whole table run; when the system lacks such a locale, ok() is false and
    // the test is skipped rather than failed.
    const test_support::CommaLocale locale;
    if (!locale.ok()) {
        GTEST_SKIP() << test_support::CommaLocale::skip_reason();
    }
    check_display_cases();
}

struct TypedCase {
    const char* what;
    Factory factory;
    const char* text;
    bool ok;
    double real;  // expected when ok
};

// The typed-text table; run in the "C" locale and in a comma-decimal one with the same results.
void check_typed_cases()
{
    // The linear gain of +6 dB, expected from both the "+6" volume row and the "6" distortion-gain
    // row.
    const double db6 = std::pow(10.0, 6.0 / 20.0);
    // One factory shared by many rows; each call reconfigures the TimeBase it is given, so the
    // rows share no state.
    const auto beats120 = make_lfo_per(TimeBase::UNIT_BEATS, 120.0);
    // Out-of-range numbers are clamped rather than rejected: 10 Hz → 20, 300 BPM → 240, and the
    // overflowing "1e999" → 240. "90,5" stops at the comma and gives 90. LFO period results are in
    // beats whatever unit the text names: at 120 BPM, "0.25 s" → 0.5, "500 ms" → 1 and "2 s" → 4.
    // "1 0.5/2" is 1 + 0.25. In seconds mode "1" means 2 beats; in milliseconds mode at 60 BPM,
    // "250" is 0.25. "HP BP" gives 1, the earlier list entry, although HP (index 2) comes first in
    // the text.
    const TypedCase cases[] = {
        {"freq below range", make<ParamFreq>(), "10", true, 20.0},
        {"freq with unit", make<ParamFreq>(), " 440 Hz", true, 440.0},
        {"freq decimal", make<ParamFreq>(), "440.5", true, 440.5},
        {"freq above range", make<ParamFreq>(), "30000", true, 20480.0},
        {"freq words", make<ParamFreq>(), "abc", false, 0.0},
        {"freq empty", make<ParamFreq>(), "", false, 0.0},
        {"freq not a number", make<ParamFreq>(), "nan", false, 0.0},
        {"percent", make<ParamPercent>(), "50", true, 0.5},
        {"percent above", make<ParamPercent>(), "150", true, 1.0},
        {"percent below", make<ParamPercent>(), "-5", true, 0.0},
        {"lfo depth", make<ParamLfoDepth>(), "12.5 %", true, 0.125},
        {"master vol decimal", make<ParamMasterVol>(), "-6.5", true, std::pow(10.0, -6.5 / 20.0)},
        {"master vol -oo", make<ParamMasterVol>(), "-oo", true, 0.0},
        {"master vol upper OO", make<ParamMasterVol>(), "-OO dB", true, 0.0},
        {"master vol +6", make<ParamMasterVol>(), "+6", true, db6},
        {"master vol above", make<ParamMasterVol>(), "20", true, 4.0},
        {"master vol words", make<ParamMasterVol>(), "loud", false, 0.0},
        {"disto gain -oo clamps", make<ParamDistoGain>(), "-oo", true, 1.0},
        {"disto gain 6", make<ParamDistoGain>(), "6", true, db6},
        {"disto gain below", make<ParamDistoGain>(), "-12", true, 1.0},
        {"disto gain above", make<ParamDistoGain>(), "40", true, 10.0},
        {"tempo above", make<ParamTempo>(), "300", true, 240.0},
        {"tempo", make<ParamTempo>(), "100.5", true, 100.5},
        {"tempo 90.5", make<ParamTempo>(), "90.5", true, 90.5},
        {"tempo exponent", make<ParamTempo>(), "1.25e2 BPM", true, 125.0},
        {"tempo hexadecimal", make<ParamTempo>(), "0x64", true, 100.0},
        {"tempo overflow clamps", make<ParamTempo>(), "1e999", true, 240.0},
        {"tempo comma is not a point", make<ParamTempo>(), "90,5", true, 90.0},
        {"tempo below", make<ParamTempo>(), "30", true, 60.0},
        {"filter peak", make<ParamFilterType>(), "peak", true, 3.0},
        {"filter unknown", make<ParamFilterType>(), "xyz", false, 0.0},
        {"filter lower case", make<ParamFilterType>(), "lp", true, 0.0},
        {"filter list order wins", make<ParamFilterType>(), "HP BP", true, 1.0},
        {"polarity", make<ParamCombPolarity>(), "NEGATIVE", true, 1.0},
        {"polarity partial name", make<ParamCombPolarity>(), "neg", false, 0.0},
        {"comb mode", make<ParamCombMode>(), "midi poly", true, 2.0},
        {"lfo wf name", make<ParamLfoWf>(), "Sine", false, 0.0},
        {"lfo wf number", make<ParamLfoWf>(), "3", false, 0.0},
        {"lfo per quarter", beats120, "1/4", true, 0.25},
        {"lfo per spaced fraction", beats120, "1 / 4", true, 0.25},
        {"lfo per mixed", beats120, "1 1/2", true, 1.5},
        {"lfo per decimal", beats120, "1.5", true, 1.5},
        {"lfo per decimal fraction", beats120, "1 0.5/2", true, 1.25},
        {"lfo per decimal seconds", beats120, "0.25 s", true, 0.5},
        {"lfo per whole", beats120, "3", true, 3.0},
        {"lfo per ms", beats120, "500 ms", true, 1.0},
        {"lfo per seconds", beats120, "2 s", true, 4.0},
        {"lfo per seconds upper", beats120, "2 S", true, 4.0},
        {"lfo per negative", beats120, "-1", false, 0.0},
        {"lfo per negative fraction", beats120, "1 -1/2", false, 0.0},
        {"lfo per negative seconds", beats120, "-2 s", false, 0.0},
        {"lfo per zero divisor", beats120, "1/0", false, 0.0},
        {"lfo per zero divisor mixed", beats120, "1 1/0", false, 0.0},
        {"lfo per words", beats120, "abc", false, 0.0},
        {"lfo per seconds without number", beats120, "s", false, 0.0},
        {"lfo per above", beats120, "1000", true, 256.0},
        {"lfo per zero", beats120, "0", true, 1.0 / 64.0},
        {"lfo per seconds mode", make_lfo_per(TimeBase::UNIT_SECONDS, 120.0), "1", true, 2.0},
        {"lfo per seconds mode words", make_lfo_per(TimeBase::UNIT_SECONDS, 120.0), "x", false, 0.0},
        {"lfo per ms mode", make_lfo_per(TimeBase::UNIT_MILLISECONDS, 60.0), "250", true, 0.25},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " \"" + c.text + "\"");
        TimeBase tb;
        auto p = c.factory(tb);
        // Preset to false, so a parser that never sets ok counts as a rejection.
        bool ok = false;
        const double real = p->conv_text_to_real(c.text, ok);
        EXPECT_EQ(ok, c.ok);
        // The real column of rejected rows is ignored.
        if (c.ok) {
            // Tighter than the display check because the parsed value is a double throughout, with
            // no float step.
            EXPECT_NEAR(real, c.real, 1e-9 * std::fabs(c.real) + 1e-12);
        }
    }
}

TEST(ParamTypedText, ParsesClampsAndRejects)
{
    check_typed_cases();
}

// A German user's "90.5" is still 90.5 BPM (the locale's scanf stops at the point).
TEST(ParamTypedText, SameValuesUnderACommaDecimalLocale)
{
    const test_support::CommaLocale locale;
    if (!locale.ok()) {
        GTEST_SKIP() << test_support::CommaLocale::skip_reason();
    }
    check_typed_cases();
}

// One factory per type for the sweeps over every type; ParamLfoPer uses beats at 120 BPM.
std::vector<std::pair<const char*, Factory>> all_types()
{
    return {
        {"ParamFreq", make<ParamFreq>()},
        {"ParamPercent", make<ParamPercent>()},
        {"ParamLfoDepth", make<ParamLfoDepth>()},
        {"ParamMasterVol", make<ParamMasterVol>()},
        {"ParamDistoGain", make<ParamDistoGain>()},
        {"ParamTempo", make<ParamTempo>()},
        {"ParamFilterType", make<ParamFilterType>()},
        {"ParamCombPolarity", make<ParamCombPolarity>()},
        {"ParamCombMode", make<ParamCombMode>()},
        {"ParamLfoWf", make<ParamLfoWf>()},
        {"ParamLfoPer", make_lfo_per(TimeBase::UNIT_BEATS, 120.0)},
    };
}

TEST(ParamCurves, NormRealNormRoundTrip)
{
    for (const auto& [name, factory] : all_types()) {
        SCOPED_TRACE(name);
        TimeBase tb;
        auto p = factory(tb);
        if (p->is_discrete()) {
            // Every list position maps to an index and back to the same position.
            float prev_norm = -1.0f;
            // Indices 0 to 9 cover the longest list here (ten waveforms); shorter lists leave
            // through the break.
            for (int k = 0; k <= 9; ++k) {
                const float norm = p->conv_real_to_norm(k);
                // A norm equal to the previous one means k has passed the end of the list, where
                // conv_real_to_norm returns the same position again.
                if (norm == prev_norm) {
                    break;  // past the end of the list
                }
                EXPECT_NEAR(p->conv_norm_to_real(norm), k, 1e-9);
                prev_norm = norm;
            }
        } else {
            // Each continuous type must invert its own curve to within 1e-6, at both ends and at
            // points in between.
            for (const float norm : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f}) {
                EXPECT_NEAR(p->conv_real_to_norm(p->conv_norm_to_real(norm)), norm, 1e-6) << norm;
            }
        }
    }
}

TEST(ParamCurves, OutOfRangeRealGivesFiniteNormInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [name, factory] : all_types()) {
        SCOPED_TRACE(name);
        TimeBase tb;
        auto p = factory(tb);
        // Huge, negative, zero, infinite and NaN inputs: every type must still give a finite norm
        // within 0..1.
        for (const double real : {-1e9, -1.0, 0.0, 1e9, inf, -inf, nan}) {
            const float norm = p->conv_real_to_norm(real);
            EXPECT_TRUE(std::isfinite(norm)) << real;
            EXPECT_GE(norm, 0.0f) << real;
            EXPECT_LE(norm, 1.0f) << real;
        }
    }
}

TEST(ParamText, CopiesAreBoundedAndTerminated)
{
    ParamMasterVol vol;
    ParamFreq freq;
    // freq takes its name from init_param, while vol's name is fixed.
    freq.init_param(440.0, 0, "Comb");
    char buf[8];

    std::fill(std::begin(buf), std::end(buf), '#');
    // A size of 1 leaves room only for the terminator; buf[1] still holding '#' shows nothing was
    // written past the size.
    vol.get_name(buf, 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(buf[1], '#');

    std::fill(std::begin(buf), std::end(buf), '#');
    // Size 3 keeps two characters plus the NUL.
    vol.get_name(buf, 3);
    EXPECT_STREQ(buf, "Ma");
    EXPECT_EQ(buf[3], '#');

    std::fill(std::begin(buf), std::end(buf), '#');
    freq.get_name(buf, 0);  // nothing may be written
    EXPECT_EQ(buf[0], '#');

    // text_of passes its own buffer size as the limit, so "440.0" is cut to "44", size 1 gives an
    // empty string, and "-oo" becomes "-o".
    EXPECT_EQ(text_of(freq, 440.0, 3), "44");
    EXPECT_EQ(text_of(freq, 440.0, 1), "");
    EXPECT_EQ(text_of(vol, 0.0, 3), "-o");

    std::fill(std::begin(buf), std::end(buf), '#');
    vol.get_unit(buf, sizeof(buf));
    EXPECT_STREQ(buf, "dB");
}

TEST(ParamNames, FixedGivenAndLfoSuffixes)
{
    TimeBase tb;
    ParamFreq freq;
    ParamLfoPer per;
    ParamLfoDepth depth;
    ParamLfoWf wf;
    freq.init_param(440.0, 0, "Comb");
    per.init_param(1.0, 100, "Comb", tb);
    depth.init_param(0.0, 100, "Comb");
    wf.init_param(0.0, 100, "Comb");
    auto name = [](const NormalizedParamInterface& p) {
        char buf[64];
        p.get_name(buf, sizeof(buf));
        return std::string(buf);
    };
    // The LFO types add a suffix to the given base name, freq uses the base name alone, and the
    // other types have fixed names.
    EXPECT_EQ(name(freq), "Comb");
    EXPECT_EQ(name(per), "Comb LFO per");
    EXPECT_EQ(name(depth), "Comb LFO depth");
    EXPECT_EQ(name(wf), "Comb LFO WF");
    EXPECT_EQ(name(ParamTempo()), "Tempo");
    EXPECT_EQ(name(ParamFilterType()), "Filter Type");
    EXPECT_EQ(name(ParamCombPolarity()), "Fdbk Polarity");
    EXPECT_EQ(name(ParamCombMode()), "Comb Mode");
    EXPECT_EQ(name(ParamDistoGain()), "Dist Gain");

    // The second init_param argument returns as the automation level, and the default of 1 beat
    // sits at norm 6/14.
    EXPECT_EQ(per.get_automation_level(), 100);
    EXPECT_FLOAT_EQ(per.get_norm_val(), 6.0f / 14.0f);
    EXPECT_DOUBLE_EQ(per.get_real_val(), 1.0);

    char unit[8];
    const std::pair<int, const char*> units[] = {
        {TimeBase::UNIT_SECONDS, "s"}, {TimeBase::UNIT_BEATS, "beat"}, {TimeBase::UNIT_MILLISECONDS, "ms"}};
    for (const auto& [mode, text] : units) {
        // Only tb changes here, yet per's unit text follows it, so the unit is read from the
        // shared TimeBase on each call.
        tb.set_unit_mode(mode);
        per.get_unit(unit, sizeof(unit));
        EXPECT_STREQ(unit, text);
    }
}

TEST(ParamLfoPerDetents, MusicalPeriodsAscendWithinRange)
{
    const auto periods = ParamLfoPer::get_musical_periods();
    // The detents must number at least two, start and end exactly at k_min_beats and k_max_beats,
    // and rise strictly.
    ASSERT_GE(periods.size(), 2u);
    EXPECT_DOUBLE_EQ(periods.front(), ParamLfoPer::k_min_beats);
    EXPECT_DOUBLE_EQ(periods.back(), ParamLfoPer::k_max_beats);
    for (std::size_t k = 1; k < periods.size(); ++k) {
        EXPECT_LT(periods[k - 1], periods[k]);
    }
}

}  // namespace
