#pragma once
// Whether a library file exports a symbol, asked of the system's loader the way a host
// finds a plug-in's entry. Per platform.

#include <string>
#include <vector>

namespace host {

// True when the library at `path` loads and exports `name`.
bool library_exports(const std::string& path, const char* name);

// The entry names a plug-in library of this platform exports, and nothing else of the
// interface: `main` on Windows; `main` and `VSTPluginMain` for Linux hosts.
std::vector<std::string> platform_entry_names();
// Entry names a library of this platform must not export.
std::vector<std::string> foreign_entry_names();

}  // namespace host
