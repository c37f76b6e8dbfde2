/*
 * Answers the export question through dlopen and dlsym; on this platform both entry names must be
 * exported and no name is forbidden.
 */
#include "tools/wintest/exported_symbol.h"

#include <dlfcn.h>

namespace host {

bool library_exports(const std::string& path, const char* name)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A library that fails to load counts as exporting nothing.
    if (handle == nullptr) {
        return false;
    }
    const bool found = ::dlsym(handle, name) != nullptr;
    ::dlclose(handle);
    return found;
}

std::vector<std::string> platform_entry_names()
{
    return {"main", "VSTPluginMain"};
}

std::vector<std::string> foreign_entry_names()
{
    return {};
}

}  // namespace host
