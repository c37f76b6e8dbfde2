/*
 * Tells whether a stdio stream is attached to a terminal, using POSIX calls.
 */
#include "tools/render/terminal.h"

#include <unistd.h>

namespace host {

bool is_terminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

}  // namespace host
