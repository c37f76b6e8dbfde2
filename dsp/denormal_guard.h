#pragma once
// Sets flush-to-zero and denormals-are-zero for the lifetime of the guard and restores
// the caller's floating-point control word afterwards: recursive filters decaying
// towards silence would otherwise run into denormal numbers, which cost many times a
// normal operation on x86. Audio thread, around each process call.

#include <xmmintrin.h>

namespace dsp {

class DenormalGuard {
public:
    DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | k_ftz | k_daz); }
    ~DenormalGuard() { _mm_setcsr(saved_); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    static constexpr unsigned int k_ftz = 0x8000;
    static constexpr unsigned int k_daz = 0x0040;
    unsigned int saved_;
};

}  // namespace dsp
