#include "tools/render/plugin_library.h"

#include <dlfcn.h>

namespace host {

void* PluginLibrary::load(const std::string& path, std::string& error)
{
    // dlopen searches the library path for a bare name; a host means the file it was given.
    std::string file = path;
    if (file.find('/') == std::string::npos) {
        file = "./" + file;
    }
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "cannot load the library";
    }
    return handle;
}

void* PluginLibrary::find_symbol(void* handle, const char* name)
{
    return ::dlsym(handle, name);
}

void PluginLibrary::unload(void* handle)
{
    ::dlclose(handle);
}

}  // namespace host
