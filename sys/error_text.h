#pragma once
// The system's own text for an error code, for diagnostics.

#include <cstddef>

namespace sys {

// Size of the buffer the window layer uses for error texts.
constexpr std::size_t k_error_text_size = 4096;

// The calling thread's last system error (GetLastError on Windows, errno elsewhere).
unsigned long get_last_error();

// Writes the system's message for `code` (in the user's language, no insertions) into
// `text` (at most size - 1 characters, always terminated when size > 0) and also to the
// debugger output. Answers the number of characters written. Any thread.
std::size_t format_error_text(unsigned long code, char* text, std::size_t size);

}  // namespace sys
