#pragma once
// dsp::DistoCurve: the distortion's fixed asymmetric saturation curve, tanh(x) for
// x > 0 and (2/π)·atan(π/2·x) for x <= 0, read from a table of 32 cubic segments over
// -16..16 (one per unit, coefficients in x itself) with the curve's end values beyond.
//
// Usage contract: DistoCurve::table() builds the shared table on its first call (call
// it once off the audio thread, e.g. in the stage's constructor, and keep the
// reference); shape() and the segments (which the distortion stage evaluates four lanes at a
// time) are then read-only and safe on any thread.
// No allocation after the first call.

#include "dsp/cubic_segments.h"

namespace dsp {

class DistoCurve {
public:
    static constexpr int k_segments = 32;
    static constexpr float k_range = 16.0f;  // table covers -16..16

    static const DistoCurve& table();

    // The exact curve (used to build the table; costly).
    static double curve(double x);

    // The table's value: x <= -16 → low limit, x >= 16 → high limit, else segment
    // floor(x + 16) at x. A NaN becomes 0 so it cannot spread downstream.
    float shape(float x) const
    {
        if (x > -k_range && x < k_range) {
            const auto k = static_cast<unsigned>(static_cast<int>(x + k_range));  // truncation = floor here
            return segments_.eval(k < k_segments ? k : k_segments - 1, x);
        }
        if (x >= k_range) {
            return high_limit_;
        }
        if (x <= -k_range) {
            return low_limit_;
        }
        return 0.0f;
    }


    float low_limit() const { return low_limit_; }
    // The segments, for loops that evaluate several samples at once.
    const CubicSegments<k_segments>& segments() const { return segments_; }
    float high_limit() const { return high_limit_; }

private:
    DistoCurve();

    CubicSegments<k_segments> segments_;
    float low_limit_;
    float high_limit_;
};

}  // namespace dsp
