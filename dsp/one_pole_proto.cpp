/*
 * Combines the prototype's coefficients with the prewarped cutoff w into b0, b1, a1, each divided
 * by r0 + r1·w.
 */
#include "dsp/one_pole_proto.h"

#include "dsp/prewarp.h"

void OnePoleProto::design()
{
    const double w = dsp::prewarp(cutoff_, sample_rate_);
    const Prototype& p = proto_;
    const double i = 1.0 / (p.r0 + p.r1 * w);
    b0_ = (p.p0 + p.p1 * w) * i;
    b1_ = (p.p0 - p.p1 * w) * i;
    a1_ = (p.r0 - p.r1 * w) * i;
}
