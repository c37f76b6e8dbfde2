#pragma once
// An object whose settings are saved to and loaded from setting files.

namespace basic {

class ConfKeyMulti;

// Implemented by the parameter order map and the MIDI manager; called by the setting
// manager on the user-interface thread, in client registration order.
class SettingClientInterface {
public:
    virtual ~SettingClientInterface() = default;

    // Adds this client's keys as children of `root`, the setting file's root multi key.
    // Answers 0 on success or a negative error code.
    virtual int save_settings(ConfKeyMulti& root) = 0;
    // Reads this client's keys from the children of `root`; keys that are missing or
    // malformed leave the matching settings unchanged. Answers 0 or a negative error code.
    virtual int load_settings(const ConfKeyMulti& root) = 0;
};

}  // namespace basic
