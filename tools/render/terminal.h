#pragma once
// What the renderer needs to know about its terminal.

#include <cstdio>

namespace host {

// Whether `stream` is an interactive terminal (then a progress bar is worth drawing).
bool is_terminal(std::FILE* stream);

}  // namespace host
