#pragma once
// BiquadTyped: a BiquadProto whose prototype comes from a filter type and two
// parameters: Q = parameter 1 for low- and high-pass; G = parameter 1 and Q = parameter 2
// for peak and band-pass. The voices' output high-pass is one of these.
//
// Usage contract: as BiquadProto (audio thread; set_type and the rate/cutoff setters,
// then design(); process per sample). No allocation.

#include "dsp/biquad_proto.h"

#include <cmath>

class BiquadTyped : public BiquadProto {
public:
    enum Type : int { kLowPass = 0, kHighPass = 1, kPeak = 2, kBandPass = 3 };

    // Stores the type and its parameters and sets the prototype:
    //   low-pass  (1, 0, 0)     / (1, 1/Q, 1)
    //   high-pass (0, 0, 1)     / (1, 1/Q, 1)
    //   peak      (1, G/Q, 1)   / (1, 1/Q, 1)
    //   band-pass (0, G/Q, 0)   / (1, 1/Q, 1)
    // A Q that is not positive and finite counts as 1/√2; an unknown type passes the
    // signal unchanged.
    void set_type(int type, double param1, double param2 = 1.0)
    {
        type_ = type;
        param1_ = param1;
        param2_ = param2;
        const bool two = (type == kPeak || type == kBandPass);
        double q = two ? param2 : param1;
        if (!(q > 0.0) || !std::isfinite(q)) {
            q = 0.70710678118654752;
        }
        const double g = two ? param1 : 1.0;
        switch (type) {
        case kLowPass:
            set_prototype(1.0, 0.0, 0.0, 1.0, 1.0 / q, 1.0);
            break;
        case kHighPass:
            set_prototype(0.0, 0.0, 1.0, 1.0, 1.0 / q, 1.0);
            break;
        case kPeak:
            set_prototype(1.0, g / q, 1.0, 1.0, 1.0 / q, 1.0);
            break;
        case kBandPass:
            set_prototype(0.0, g / q, 0.0, 1.0, 1.0 / q, 1.0);
            break;
        default:
            set_prototype(1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
            break;
        }
    }
    int type() const { return type_; }
    double param1() const { return param1_; }
    double param2() const { return param2_; }

private:
    int type_ = -1;
    double param1_ = 0.0;
    double param2_ = 0.0;
};
