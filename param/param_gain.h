#pragma once
// Linear gains shown and typed in decibels: the master volume (silence to +12 dB) and
// the distortion's input gain (0 dB to +20 dB).

#include "param/normalized_param_interface.h"

namespace fxbase {

// "Master Volume": gain 4 (2^(8n) - 1) / 255, from 0 to 4.
class ParamMasterVol : public virtual NormalizedParamInterface {
public:
    static constexpr double k_max_gain = 4.0;

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    double conv_norm_to_real(float norm) const override;
    float conv_real_to_norm(double real) const override;  // log2(v / 4 * 255 + 1) / 8
    // "-oo" below 0.00001, else "%.1f" dB.
    void conv_real_to_text(char* text, int size, double real) const override;
    // "oo" anywhere (any case) gives 0; else dB, as a gain clamped to 0..4.
    double conv_text_to_real(const char* text, bool& ok) const override;
};

// "Dist Gain": gain 10^n, at most 10.
class ParamDistoGain : public virtual NormalizedParamInterface {
public:
    static constexpr double k_min_gain = 1.0;
    static constexpr double k_max_gain = 10.0;

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    double conv_norm_to_real(float norm) const override;
    float conv_real_to_norm(double real) const override;  // log10(v)
    // As the master volume.
    void conv_real_to_text(char* text, int size, double real) const override;
    // dB as a gain clamped to 1..10; "-oo" (silence) is below the range and gives 1.
    double conv_text_to_real(const char* text, bool& ok) const override;
};

}  // namespace fxbase
