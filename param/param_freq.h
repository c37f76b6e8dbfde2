#pragma once
// A frequency on a logarithmic curve: 20 Hz to 20480 Hz, ten octaves.

#include "param/param_named.h"

namespace fxbase {

class ParamFreq : public ParamNamed {
public:
    static constexpr double k_min_freq = 20.0;
    static constexpr double k_max_freq = 20480.0;

    void get_unit(char* text, int size) const override;
    double conv_norm_to_real(float norm) const override;    // 20 * 2^(10 n)
    float conv_real_to_norm(double real) const override;    // log2(v / 20) / 10
    // Five characters: 20.00, 440.0, 1235, 20480.
    void conv_real_to_text(char* text, int size, double real) const override;
    // A number in Hz, clamped to 20..20480.
    double conv_text_to_real(const char* text, bool& ok) const override;
};

}  // namespace fxbase
