// The audio path must never allocate: this program replaces the global allocation
// functions with counting ones and counts what a long random session allocates.

#include "tests/dsp/random_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs the replaced operator new with the free() in the replaced operator delete
// and reports a mismatch when optimising; both sides here use malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted_alloc(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size)
{
    return counted_alloc(size);
}

void* operator new[](std::size_t size)
{
    return counted_alloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(AudioThread, NoAllocationInProcessParameterChangesAndMidi)
{
    for (int mode = -1; mode <= 2; ++mode) {
        dsptest::DspDriver drv(48000.0f);
        ASSERT_EQ(drv.apply_builtin_program(mode < 0 ? 5 : 0), 0);
        dsptest::RandomSession session(drv, 99u + static_cast<std::uint32_t>(mode), mode);
        // Let every path be taken once before counting (nothing is lazily built).
        for (int b = 0; b < 50; ++b) {
            session.step();
        }
        g_allocations.store(0);
        g_counting.store(true);
        int calls = 0;
        bool finite = true;
        for (; calls < 3000; ++calls) {
            const float peak = session.step();
            finite = finite && !std::isnan(peak);
        }
        g_counting.store(false);
        EXPECT_EQ(g_allocations.load(), 0) << "mode " << mode;
        EXPECT_TRUE(finite);
    }
    // The counter itself works.
    g_allocations.store(0);
    g_counting.store(true);
    auto* probe = new int(3);
    g_counting.store(false);
    delete probe;
    EXPECT_EQ(g_allocations.load(), 1);
}

}  // namespace
