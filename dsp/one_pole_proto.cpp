#include "dsp/one_pole_proto.h"

#include "dsp/prewarp.h"

void OnePoleProto::design()
{
    const double w = dsp::prewarp(cutoff_, sample_rate_);
    const Prototype& p = proto_;
    const double i = 1.0 / (p.r0 + p.r1 * w);
    b0_[0] = b0_[1] = (p.p0 + p.p1 * w) * i;
    b1_[0] = b1_[1] = (p.p0 - p.p1 * w) * i;
    a1_[0] = a1_[1] = (p.r0 - p.r1 * w) * i;
}
