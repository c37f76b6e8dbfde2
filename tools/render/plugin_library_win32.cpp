/*
 * The Windows half of PluginLibrary: LoadLibraryA loads the file, GetProcAddress finds the entry
 * and FreeLibrary unloads it. A failed load gives the GetLastError code as the reason.
 */
#include "tools/render/plugin_library.h"

#include <windows.h>

namespace host {

void* PluginLibrary::load(const std::string& path, std::string& error)
{
    HMODULE module = ::LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "cannot load the library (system error " + std::to_string(::GetLastError()) + ")";
    }
    return module;
}

void* PluginLibrary::find_symbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), name));
}

void PluginLibrary::unload(void* handle)
{
    ::FreeLibrary(static_cast<HMODULE>(handle));
}

}  // namespace host
