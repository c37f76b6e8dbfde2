/*
 * Hands the address to ShellExecuteA with the "open" verb, which opens it with the system's
 * handler.
 */
#include "sys/open_url.h"

#include "sys/debug_out.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

namespace sys {

int open_url(const char* address)
{
    if (address != nullptr && address[0] != '\0') {
        const HINSTANCE res = ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 0);
        // ShellExecuteA reports success with a value above 32; smaller values are error codes.
        if (reinterpret_cast<std::intptr_t>(res) > 32) {
            return 0;
        }
    }
    debug_out("sys::open_url: Error: couldn't open html browser.\n");
    return -1;
}

}  // namespace sys
