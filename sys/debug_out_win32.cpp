/*
 * Sends diagnostic text to the debugger's output; a null text writes nothing.
 */
#include "sys/debug_out.h"

#include <windows.h>

namespace sys {

void debug_out(const char* text)
{
    if (text != nullptr) {
        ::OutputDebugStringA(text);
    }
}

}  // namespace sys
