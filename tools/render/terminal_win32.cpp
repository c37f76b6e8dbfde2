/*
 * Tells whether a stdio stream is attached to a console, using the Windows CRT.
 */
#include "tools/render/terminal.h"

#include <io.h>

namespace host {

bool is_terminal(std::FILE* stream)
{
    return ::_isatty(::_fileno(stream)) != 0;
}

}  // namespace host
