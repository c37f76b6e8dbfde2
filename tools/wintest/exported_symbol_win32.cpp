/*
 * Answers the export question through LoadLibraryA and GetProcAddress; on this platform only main
 * must be exported, and VSTPluginMain must not be.
 */
#include "tools/wintest/exported_symbol.h"

#include <windows.h>

namespace host {

bool library_exports(const std::string& path, const char* name)
{
    HMODULE module = ::LoadLibraryA(path.c_str());
    // A DLL that fails to load counts as exporting nothing.
    if (module == nullptr) {
        return false;
    }
    const bool found = ::GetProcAddress(module, name) != nullptr;
    ::FreeLibrary(module);
    return found;
}

std::vector<std::string> platform_entry_names()
{
    return {"main"};
}

std::vector<std::string> foreign_entry_names()
{
    return {"VSTPluginMain"};
}

}  // namespace host
