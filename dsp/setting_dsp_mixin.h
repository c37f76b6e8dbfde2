#pragma once
// The DSP object's setting part: the setting manager that saves and loads the
// plug-in's user settings (controller map, parameter order) and runs the autoload.

#include "basic/setting_mgr.h"
#include "contract/dsp_interface.h"

#include <memory>

namespace fxbase {

class HostDspInterface;

class SettingDspMixin : public virtual DspInterface {
public:
    basic::SettingMgrInterface* get_setting_mgr() override { return setting_mgr_.get(); }
    const basic::SettingMgrInterface* get_setting_mgr() const override { return setting_mgr_.get(); }

protected:
    // Builds the manager from this DSP's information keys and registers its clients in
    // order: the MIDI manager (when the host bridge has one), then the parameter order
    // map. Called once by the DSP's init, on the user-interface thread.
    void init_settings(HostDspInterface* host_dsp);

private:
    std::unique_ptr<SettingMgr> setting_mgr_;
};

}  // namespace fxbase
