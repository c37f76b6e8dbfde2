#include "sys/error_text.h"

#include "sys/debug_out.h"

#include <cerrno>
#include <cstring>

namespace sys {

unsigned long get_last_error() { return static_cast<unsigned long>(errno); }

std::size_t format_error_text(unsigned long code, char* text, std::size_t size)
{
    if (text == nullptr || size == 0) {
        return 0;
    }
    // strerror_r (GNU form) may answer its own static text instead of filling the buffer.
    char local[256] = {};
    const char* message = ::strerror_r(static_cast<int>(code), local, sizeof(local));
    if (message == nullptr) {
        message = "";
    }
    std::size_t len = std::strlen(message);
    if (len > size - 1) {
        len = size - 1;
    }
    std::memcpy(text, message, len);
    text[len] = '\0';
    debug_out(text);
    debug_out("\n");
    return len;
}

}  // namespace sys
