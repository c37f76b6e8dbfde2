#pragma once
// The product's setting manager: setting files whose root is named after the plug-in
// and carry its version, and the autoload of the last file.

#include "basic/setting_autoload.h"
#include "basic/setting_mgr_interface.h"

#include <string>

namespace fxbase {

// Built by the DSP object from its information keys; user-interface thread.
class SettingMgr : public basic::SettingMgrInterface {
public:
    // A file whose root is named otherwise belongs to another product.
    static constexpr int k_error_wrong_section = -3071;

    // The product's "plugin_name", "plugin_version" and "manufacturer", as the DSP
    // answers them.
    SettingMgr(const std::string& plugin_name, double plugin_version, const std::string& manufacturer);

    const std::string& get_section_name() const { return section_name_; }
    const std::string& get_version_text() const { return version_text_; }
    SettingAutoload& use_autoload() { return autoload_; }

protected:
    void check_loaded_root(basic::ConfKeyMulti& root, const std::string& path, int& error) override;
    void prepare_save(basic::ConfKeyMulti& root, const std::string& path, int& error) override;

private:
    std::string section_name_;   // "<plugin_name>_config_section"
    std::string version_text_;   // "%.2lf" of plugin_version
    SettingAutoload autoload_;   // per-user key "<manufacturer>/<plugin_name>/Autoload/"
};

}  // namespace fxbase
