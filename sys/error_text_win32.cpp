/*
 * Windows side of the error-text calls: GetLastError gives the code, and FormatMessageA writes the
 * system's message into the caller's buffer.
 */
#include "sys/error_text.h"

#include "sys/debug_out.h"

#include <windows.h>

namespace sys {

unsigned long get_last_error() { return ::GetLastError(); }

std::size_t format_error_text(unsigned long code, char* text, std::size_t size)
{
    if (text == nullptr || size == 0) {
        return 0;
    }
    text[0] = '\0';
    // FormatMessageA takes a DWORD size, so a buffer of, say, 100000 characters is offered as
    // 0xFFFF.
    const DWORD room = size > 0xFFFF ? 0xFFFF : static_cast<DWORD>(size);
    DWORD len = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, room, nullptr);
    // A failed call answers 0, which keeps the empty text set above; the clamp keeps the
    // terminator inside room.
    if (len >= room) {
        len = room - 1;
    }
    text[len] = '\0';
    debug_out(text);
    return len;
}

}  // namespace sys
