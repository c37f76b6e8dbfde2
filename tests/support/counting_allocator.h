#pragma once
// Replaces the program's global allocation functions with counting ones, so a test can
// prove that a code path allocates nothing. Every form of operator new and delete is
// replaced (aligned, sized and nothrow ones included); on glibc, outside sanitizer builds,
// the malloc family too (malloc, calloc, realloc, reallocarray, aligned_alloc,
// posix_memalign, memalign, valloc, pvalloc). The replacements are global symbols, so a
// plug-in library the program loads allocates through them as well; a program that loads
// one links with exported symbols (CMake ENABLE_EXPORTS) so that every form is seen.
//
// Include this header in exactly ONE source file of a test program: it defines the
// replacement functions. Counting is per thread: only what the thread that started
// counting allocates is counted, so other threads of a loaded library do not disturb it.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>  // _aligned_malloc
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
#define KESTREL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTREL_TEST_SANITIZED 1
#endif
#endif

// A sanitizer owns malloc and its relatives; glibc names its own implementations, so the
// replacements can hand over to them.
#if defined(__GLIBC__) && !defined(KESTREL_TEST_SANITIZED)
#define KESTREL_TEST_COUNTS_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);
}
#endif

#if defined(__GNUC__) && !defined(__clang__)
// GCC pairs a replaced operator new with the free() in the replaced operator delete and
// reports a mismatch when it inlines them; both sides here use the same allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace test_support {

#if defined(KESTREL_TEST_COUNTS_MALLOC)
inline constexpr bool k_counts_malloc_family = true;
#else
inline constexpr bool k_counts_malloc_family = false;
#endif

namespace counting_detail {
inline thread_local bool counting = false;
inline thread_local long count = 0;
inline thread_local long long bytes = 0;

// Counts one allocation of `size` bytes (a realloc counts its whole new size).
inline void note(std::size_t size = 0)
{
    if (counting) {
        ++count;
        bytes += static_cast<long long>(size);
    }
}

// The allocator underneath, uncounted.
inline void* raw_alloc(std::size_t size)
{
#if defined(KESTREL_TEST_COUNTS_MALLOC)
    return __libc_malloc(size == 0 ? 1 : size);
#else
    return std::malloc(size == 0 ? 1 : size);
#endif
}

inline void* raw_aligned(std::size_t alignment, std::size_t size)
{
    if (alignment < alignof(std::max_align_t)) {
        return raw_alloc(size);
    }
#if defined(KESTREL_TEST_COUNTS_MALLOC)
    return __libc_memalign(alignment, size == 0 ? 1 : size);
#elif defined(_WIN32)
    return _aligned_malloc(size == 0 ? 1 : size, alignment);
#else
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
#endif
}

inline void raw_free(void* p)
{
#if defined(KESTREL_TEST_COUNTS_MALLOC)
    __libc_free(p);
#else
    std::free(p);
#endif
}

inline void raw_aligned_free(void* p, std::size_t alignment)
{
#if defined(_WIN32) && !defined(KESTREL_TEST_COUNTS_MALLOC)
    if (alignment >= alignof(std::max_align_t)) {
        _aligned_free(p);
        return;
    }
#endif
    (void)alignment;
    raw_free(p);
}

inline void* counted_new(std::size_t size)
{
    note(size);
    if (void* p = raw_alloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}

inline void* counted_new_aligned(std::size_t size, std::align_val_t alignment)
{
    note(size);
    if (void* p = raw_aligned(static_cast<std::size_t>(alignment), size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace counting_detail

// Starts counting the calling thread's allocations from zero.
inline void start_counting_allocations()
{
    counting_detail::count = 0;
    counting_detail::bytes = 0;
    counting_detail::counting = true;
}

// Stops counting; answers how many allocations the thread made since the start.
inline long stop_counting_allocations()
{
    counting_detail::counting = false;
    return counting_detail::count;
}

// The bytes asked for by the allocations of the last counting (operator new and malloc).
inline long long counted_bytes()
{
    return counting_detail::bytes;
}

}  // namespace test_support

// ---- operator new and delete, every form
void* operator new(std::size_t size)
{
    return test_support::counting_detail::counted_new(size);
}
void* operator new[](std::size_t size)
{
    return test_support::counting_detail::counted_new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::note(size);
    return test_support::counting_detail::raw_alloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::note(size);
    return test_support::counting_detail::raw_alloc(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return test_support::counting_detail::counted_new_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return test_support::counting_detail::counted_new_aligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::note(size);
    return test_support::counting_detail::raw_aligned(static_cast<std::size_t>(alignment), size);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::note(size);
    return test_support::counting_detail::raw_aligned(static_cast<std::size_t>(alignment), size);
}

void operator delete(void* p) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete[](void* p) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::raw_free(p);
}
void operator delete(void* p, std::align_val_t alignment) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}
void operator delete[](void* p, std::align_val_t alignment) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    test_support::counting_detail::raw_aligned_free(p, static_cast<std::size_t>(alignment));
}

// ---- the malloc family
#if defined(KESTREL_TEST_COUNTS_MALLOC)
extern "C" {
void* malloc(std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    test_support::counting_detail::note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept
{
    test_support::counting_detail::note(count * size);
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, count * size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept
{
    test_support::counting_detail::note(size);
    return __libc_pvalloc(size);
}
void free(void* p) noexcept
{
    __libc_free(p);
}
}
#endif
