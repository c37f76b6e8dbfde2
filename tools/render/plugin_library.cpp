/*
 * Opens a plug-in library through the platform's load, find_symbol and unload, and keeps its entry
 * and absolute directory. Any library already open is closed first, and a library without an entry
 * is unloaded again.
 */
#include "tools/render/plugin_library.h"

#include <filesystem>

namespace host {

int PluginLibrary::open(const std::string& path)
{
    close();
    handle_ = load(path, error_);
    if (handle_ == nullptr) {
        return -1;
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = find_symbol(handle_, name)) {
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
    // If the absolute path cannot be formed, the error stays in ec and directory_ comes out empty.
    directory_ = std::filesystem::absolute(path, ec).parent_path().string();
    return 0;
}

void PluginLibrary::close()
{
    if (handle_ != nullptr) {
        unload(handle_);
    }
    handle_ = nullptr;
    entry_ = nullptr;
}

}  // namespace host
