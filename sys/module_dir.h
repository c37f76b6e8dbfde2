#pragma once
// Where the plug-in library itself lies on disk.

#include <string>

namespace sys {

// The directory of the library (or program) that holds this code, without a trailing
// separator; empty when the system cannot tell. User-interface thread.
std::string get_module_dir();

}  // namespace sys
