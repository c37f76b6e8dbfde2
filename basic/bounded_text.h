#pragma once
// Bounded copies of texts into buffers the copier does not own (the host's dispatcher
// texts, the records it passes, the parameters' display texts).

#include <cstddef>

namespace fxbase {

// Copies at most size - 1 characters of `source` into `dest` and always terminates it.
// Reads `source` no further than its terminator or size - 1 characters, so an
// unterminated text from outside is never overrun. A null `source` gives an empty text;
// a null `dest` or a size of 0 writes nothing. Answers the number of characters copied.
inline std::size_t copy_text(char* dest, std::size_t size, const char* source)
{
    if (dest == nullptr || size == 0) {
        return 0;
    }
    std::size_t n = 0;
    if (source != nullptr) {
        while (n + 1 < size && source[n] != '\0') {
            dest[n] = source[n];
            ++n;
        }
    }
    dest[n] = '\0';
    return n;
}

// The same into an array, bounded by its extent.
template <std::size_t N>
std::size_t copy_text(char (&dest)[N], const char* source)
{
    return copy_text(dest, N, source);
}

}  // namespace fxbase
