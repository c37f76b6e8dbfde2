/*
 * Turns the stored analog prototype into digital coefficients by the bilinear transform, with the
 * cutoff pre-warped first.
 */
#include "dsp/biquad_proto.h"

#include "dsp/prewarp.h"

void BiquadProto::design()
{
    const double w = dsp::prewarp(cutoff_, sample_rate_);
    const double w2 = w * w;
    const Prototype& p = proto_;
    // One reciprocal, shared by all five coefficients, scales the digital a0 to 1.
    const double i = 1.0 / (p.r0 + p.r1 * w + p.r2 * w2);
    c_.b0 = (p.p0 + p.p1 * w + p.p2 * w2) * i;
    c_.b1 = 2.0 * (p.p0 - p.p2 * w2) * i;
    c_.b2 = (p.p0 - p.p1 * w + p.p2 * w2) * i;
    c_.a1 = 2.0 * (p.r0 - p.r2 * w2) * i;
    c_.a2 = (p.r0 - p.r1 * w + p.r2 * w2) * i;
}
