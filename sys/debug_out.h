#pragma once
// Diagnostic texts of the platform layer: the debugger output on Windows, standard
// error elsewhere. Never shown to the user.

namespace sys {

// Writes `text` as it stands (no line end is added). Any thread.
void debug_out(const char* text);

// Writes the diagnostic of a resource that could not be found.
void report_missing_resource(const char* type, const char* name);

}  // namespace sys
