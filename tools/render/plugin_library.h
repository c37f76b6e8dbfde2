#pragma once
// A VST 2.0 plug-in library opened the way a host opens it: load the file, find the
// exported entry (`VSTPluginMain`, else `main`). The loading itself is per platform.

#include "frame/vst2_abi.h"

#include <string>

namespace host {

class PluginLibrary {
public:
    PluginLibrary() = default;
    ~PluginLibrary() { close(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Loads the library at `path` and looks up its entry. Answers 0, or -1 when the file
    // cannot be loaded and -2 when it exports no entry; error() then says why.
    int open(const std::string& path);
    // Unloads the library. Every instance made from it must be closed before.
    void close();

    VstPluginEntryProc entry() const { return entry_; }
    const std::string& error() const { return error_; }
    // The directory of the loaded file, as the host tells it to the plug-in.
    const std::string& directory() const { return directory_; }

private:
    // The platform's part: load a file (null and a reason on failure), look up a symbol,
    // unload.
    static void* load(const std::string& path, std::string& error);
    static void* find_symbol(void* handle, const char* name);
    static void unload(void* handle);

    void* handle_ = nullptr;
    VstPluginEntryProc entry_ = nullptr;
    std::string error_;
    std::string directory_;
};

}  // namespace host
