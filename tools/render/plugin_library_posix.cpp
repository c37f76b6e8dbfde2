#include "tools/render/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

int PluginLibrary::open(const std::string& path)
{
    close();
    // dlopen searches the library path for a bare name; a host means the file it was given.
    std::string file = path;
    if (file.find('/') == std::string::npos) {
        file = "./" + file;
    }
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        error_ = reason != nullptr ? reason : "cannot load the library";
        return -1;
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = ::dlsym(handle_, name)) {
            entry_ = reinterpret_cast<VstPluginEntryProc>(symbol);
            break;
        }
    }
    if (entry_ == nullptr) {
        error_ = "the library exports neither VSTPluginMain nor main";
        close();
        return -2;
    }
    std::error_code ec;
    directory_ = std::filesystem::absolute(path, ec).parent_path().string();
    return 0;
}

void PluginLibrary::close()
{
    if (handle_ != nullptr) {
        ::dlclose(handle_);
    }
    handle_ = nullptr;
    entry_ = nullptr;
}

}  // namespace host
