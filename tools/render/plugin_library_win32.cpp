#include "tools/render/plugin_library.h"

#include <windows.h>

#include <filesystem>

namespace host {

int PluginLibrary::open(const std::string& path)
{
    close();
    HMODULE module = ::LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error_ = "cannot load the library (system error " + std::to_string(::GetLastError()) + ")";
        return -1;
    }
    handle_ = module;
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (FARPROC symbol = ::GetProcAddress(module, name)) {
            entry_ = reinterpret_cast<VstPluginEntryProc>(reinterpret_cast<void*>(symbol));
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
        ::FreeLibrary(static_cast<HMODULE>(handle_));
    }
    handle_ = nullptr;
    entry_ = nullptr;
}

}  // namespace host
