/*
 * Keeps the autoload switch and the last setting file's path as two values under one per-user key,
 * and loads that file through the setting manager when both are present. Setters open the key with
 * creation and let its exceptions through; readers open it without creation and treat any failure
 * as an absent value.
 */
#include "basic/setting_autoload.h"

#include "basic/setting_mgr_interface.h"
#include "sys/persistent_key_list.h"

#include <stdexcept>

namespace fxbase {

namespace {

// Reads one value; an absent key (never written) answers -1 like an absent value.
int read_value(const std::string& key_path, const char* name, std::string& value)
{
    value.clear();
    try {
        sys::PersistentKeyList key(key_path, false);
        return key.read(name, value);
    } catch (const std::runtime_error&) {
        return -1;
    }
}

}  // namespace

SettingAutoload::SettingAutoload(basic::SettingMgrInterface& mgr, const std::string& base_path)
    : mgr_(&mgr), key_path_(base_path + "/Autoload/")
{
}

void SettingAutoload::set_latest_file(const std::string& path)
{
    sys::PersistentKeyList key(key_path_, true);
    key.write(k_latest_file_name, path);
}

void SettingAutoload::set_autoload(bool on)
{
    sys::PersistentKeyList key(key_path_, true);
    key.write(k_autoload_name, on ? "1" : "0");
}

bool SettingAutoload::get_latest_file(std::string& path) const
{
    return read_value(key_path_, k_latest_file_name, path) == 0;
}

bool SettingAutoload::get_autoload() const
{
    std::string value;
    // A value counts as on when it is not empty and does not start with '0', so "1", "10" and
    // "yes" all switch autoload on.
    return read_value(key_path_, k_autoload_name, value) == 0 && !value.empty() && value[0] != '0';
}

int SettingAutoload::run_autoload()
{
    std::string path;
    if (!get_autoload() || !get_latest_file(path)) {
        return 0;
    }
    try {
        return mgr_->load_from_file(path);
    } catch (const std::exception&) {
        return basic::SettingMgrInterface::k_error_read;
    }
}

}  // namespace fxbase
