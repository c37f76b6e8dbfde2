#pragma once
// Discrete parameters whose real value is an index into a list of names: the output
// filter type, the feedback polarity, the comb mode and the LFO waveform. The index from
// a normalized value is kept inside the list, so a value outside 0..1 never selects a
// missing entry; typed text selects the first name of the list that occurs in it.

#include "param/param_named.h"

#include <string>

namespace fxbase {

// "Filter Type": "LP", "BP", "HP", "Peak".
class ParamFilterType : public virtual NormalizedParamInterface {
public:
    enum Type { LP = 0, BP, HP, PEAK, NBR_TYPES };

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    bool is_discrete() const override { return true; }
    double conv_norm_to_real(float norm) const override;   // floor(3n + 0.5)
    float conv_real_to_norm(double real) const override;   // floor(v + 0.5) / 3
    void conv_real_to_text(char* text, int size, double real) const override;
    double conv_text_to_real(const char* text, bool& ok) const override;
};

// "Fdbk Polarity": "Positive", "Negative".
class ParamCombPolarity : public virtual NormalizedParamInterface {
public:
    enum Polarity { POSITIVE = 0, NEGATIVE, NBR_POLARITIES };

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    bool is_discrete() const override { return true; }
    double conv_norm_to_real(float norm) const override;   // floor(n + 0.5)
    float conv_real_to_norm(double real) const override;   // floor(v + 0.5)
    void conv_real_to_text(char* text, int size, double real) const override;
    double conv_text_to_real(const char* text, bool& ok) const override;
};

// "Comb Mode": "Classic", "MIDI Mono", "MIDI Poly".
class ParamCombMode : public virtual NormalizedParamInterface {
public:
    enum Mode { CLASSIC = 0, MIDI_MONO, MIDI_POLY, NBR_MODES };

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    bool is_discrete() const override { return true; }
    double conv_norm_to_real(float norm) const override;   // floor(2n + 0.5)
    float conv_real_to_norm(double real) const override;   // floor(v + 0.5) / 2
    void conv_real_to_text(char* text, int size, double real) const override;
    double conv_text_to_real(const char* text, bool& ok) const override;
};

// The waveform of a parameter's LFO, named after the modulated parameter. Typed text
// is never accepted.
class ParamLfoWf : public ParamNamed {
public:
    enum Waveform {
        SINE = 0, TRIANGLE, SQUARE, RAMP_UP, COS_UP, RAMP_DOWN, COS_DOWN, RANDOM,
        BROWN_NOISE, RED_NOISE, NBR_WAVEFORMS
    };
    static constexpr const char* k_name_suffix = " LFO WF";

    using ParamNamed::init_param;
    // The name becomes base_name followed by " LFO WF".
    void init_param(double real_default, int automation_level, const std::string& base_name) override
    {
        ParamNamed::init_param(real_default, automation_level, base_name + k_name_suffix);
    }

    void get_unit(char* text, int size) const override;
    bool is_discrete() const override { return true; }
    double conv_norm_to_real(float norm) const override;   // floor(9n + 0.5)
    float conv_real_to_norm(double real) const override;   // v / 9
    void conv_real_to_text(char* text, int size, double real) const override;
    double conv_text_to_real(const char* text, bool& ok) const override;
};

}  // namespace fxbase
