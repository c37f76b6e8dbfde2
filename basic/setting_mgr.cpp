/*
 * Gives setting files a product root. Saving renames the root to the section name and adds a
 * "version" data key before the clients save; loading refuses a root with another name.
 */
#include "basic/setting_mgr.h"

#include "basic/c_text.h"
#include "basic/conf_key.h"

namespace fxbase {

namespace {

std::string format_version(double version)
{
    // Two decimals, so a version of 1.5 is stored as "1.50".
    return basic::fixed_text(version, 2);
}

}  // namespace

SettingMgr::SettingMgr(const std::string& plugin_name, double plugin_version, const std::string& manufacturer)
    : section_name_(plugin_name + "_config_section")
    , version_text_(format_version(plugin_version))
    , autoload_(*this, manufacturer + "/" + plugin_name)
{
}

void SettingMgr::check_loaded_root(basic::ConfKeyMulti& root, const std::string& /*path*/, int& error)
{
    // An earlier error is kept rather than replaced by this check.
    if (error == 0 && root.get_name() != section_name_) {
        error = k_error_wrong_section;
    }
}

void SettingMgr::prepare_save(basic::ConfKeyMulti& root, const std::string& /*path*/, int& error)
{
    root.set_name(section_name_);
    auto version = std::make_unique<basic::ConfKeyData>("version");
    version->set_string(version_text_);
    root.add_key(std::move(version));
}

}  // namespace fxbase
