// Typed parameter text comes from the host (string to parameter) and from the editor's
// text boxes. Every value type reads it; an accepted value must lie in the type's range,
// map to a normalized value in 0..1 and display as a bounded, terminated text.
#include "param/param_freq.h"
#include "param/param_gain.h"
#include "param/param_lfo_per.h"
#include "param/param_list.h"
#include "param/param_percent.h"
#include "param/param_tempo.h"
#include "contract/time_base.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void exercise(const fxbase::NormalizedParamInterface& p, const char* text, double lo, double hi)
{
    bool ok = false;
    const double real = p.conv_text_to_real(text, ok);
    if (!ok) {
        return;
    }
    check(real >= lo && real <= hi);
    const float norm = p.conv_real_to_norm(real);
    check(norm >= 0.0f && norm <= 1.0f);
    for (const int size : {1, 2, 6, 64}) {
        char buf[80];
        std::memset(buf, '#', sizeof(buf));
        p.conv_real_to_text(buf, size, real);
        check(std::memchr(buf, '\0', static_cast<std::size_t>(size)) != nullptr);
        check(buf[size] == '#');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // First byte: the time base's unit mode and tempo; the rest is the typed text.
    fxbase::TimeBase tb;
    tb.set_unit_mode(data[0] % 3);
    tb.set_tempo(60.0 + (data[0] / 3) * 2.0);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    fxbase::ParamLfoPer per;
    per.init_param(1.0, 100, "Comb", tb);
    exercise(per, text.c_str(), fxbase::ParamLfoPer::k_min_beats, fxbase::ParamLfoPer::k_max_beats);
    exercise(fxbase::ParamFreq(), text.c_str(), 20.0, 20480.0);
    exercise(fxbase::ParamPercent(), text.c_str(), 0.0, 1.0);
    exercise(fxbase::ParamLfoDepth(), text.c_str(), 0.0, 1.0);
    exercise(fxbase::ParamMasterVol(), text.c_str(), 0.0, 4.0);
    exercise(fxbase::ParamDistoGain(), text.c_str(), 1.0, 10.0);
    exercise(fxbase::ParamTempo(), text.c_str(), 60.0, 240.0);
    exercise(fxbase::ParamFilterType(), text.c_str(), 0.0, 3.0);
    exercise(fxbase::ParamCombPolarity(), text.c_str(), 0.0, 1.0);
    exercise(fxbase::ParamCombMode(), text.c_str(), 0.0, 2.0);
    exercise(fxbase::ParamLfoWf(), text.c_str(), 0.0, 9.0);
    return 0;
}
