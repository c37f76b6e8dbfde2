#pragma once
// Remembers the last setting file and loads it again when the plug-in starts.

#include <string>

namespace basic {
class SettingMgrInterface;
}

namespace fxbase {

// Values "LatestConfigFile" and "LatestConfigAutoload" below the per-user key
// <base path>/Autoload/. User-interface thread.
class SettingAutoload {
public:
    static constexpr const char* k_latest_file_name = "LatestConfigFile";
    static constexpr const char* k_autoload_name = "LatestConfigAutoload";

    // `mgr` (not owned) loads the file; `base_path` is "maker/product".
    SettingAutoload(basic::SettingMgrInterface& mgr, const std::string& base_path);

    // The per-user key path of the two values: base path + "/Autoload/".
    const std::string& get_key_path() const { return key_path_; }

    // Store the path of the last saved or loaded file / the autoload switch ("1" or
    // "0"). Throw std::runtime_error when the per-user key cannot be created.
    void set_latest_file(const std::string& path);
    void set_autoload(bool on);

    // The stored path; false (and an empty path) when there is none. A store that cannot
    // be opened counts as holding nothing.
    bool get_latest_file(std::string& path) const;
    // True when the switch exists, is not empty and does not start with "0".
    bool get_autoload() const;

    // Loads the latest file when autoload is on and a file is stored. Answers the load's
    // code, or 0 when nothing was to be loaded. Never throws.
    int run_autoload();

private:
    basic::SettingMgrInterface* mgr_;
    std::string key_path_;
};

}  // namespace fxbase
