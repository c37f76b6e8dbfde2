#pragma once
// Vector types for the loops that run the left and right channel side by side (lanes 0
// and 1; lanes 2 and 3 unused or, in the output filter, a second section). GCC vector
// extensions: every operation is the IEEE operation of each lane, so the results equal
// the scalar formulas. SSE2 on both targets.

namespace dsp {

typedef float V4f __attribute__((vector_size(16)));
typedef double V2d __attribute__((vector_size(16)));
typedef long long V2l __attribute__((vector_size(16)));

}  // namespace dsp
