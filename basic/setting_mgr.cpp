#include "basic/setting_mgr.h"

#include "basic/conf_key.h"
#include "contract/dsp_interface.h"

#include <cstdio>

namespace fxbase {

namespace {

std::string format_version(double version)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2lf", version);
    return text;
}

}  // namespace

SettingMgr::SettingMgr(const DspInterface& dsp)
    : dsp_(&dsp)
    , section_name_(dsp.get_info_str("plugin_name") + "_config_section")
    , version_text_(format_version(dsp.get_info_num("plugin_version")))
    , autoload_(*this, dsp.get_info_str("manufacturer") + "/" + dsp.get_info_str("plugin_name"))
{
}

void SettingMgr::check_loaded_root(basic::ConfKeyMulti& root, const std::string& /*path*/, int& error)
{
    if (error == 0 && root.get_name() != section_name_) {
        error = error_wrong_section;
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
