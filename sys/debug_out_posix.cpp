/*
 * Writes diagnostic text to standard error; a null text writes nothing.
 */
#include "sys/debug_out.h"

#include <cstdio>

namespace sys {

void debug_out(const char* text)
{
    if (text != nullptr) {
        std::fputs(text, stderr);
    }
}

}  // namespace sys
