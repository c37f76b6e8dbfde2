/*
 * Fakes derive from NullDsp and override only the calls a test drives. Every other call returns
 * zero, null or an empty string, or does nothing, so a fake never has to stub the whole interface.
 * The single pins_ group serves as both the input and the output group.
 */
#pragma once
// A DSP that answers every operation with a neutral value: no parameters, one stereo
// pin group each way, silence. Test fakes derive from it and override what they use.

#include "contract/dsp_interface.h"

#include <string>

namespace test_support {

class NullDsp : public fxbase::DspInterface {
public:
    int init() override { return 0; }
    void set_default_state() override {}
    void deinit() override {}
    fxbase::HostDspInterface* get_host_dsp() const override { return nullptr; }
    void set_host_dsp(fxbase::HostDspInterface*) override {}
    fxbase::GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(fxbase::GuiInterface*) override {}
    basic::SettingMgrInterface* get_setting_mgr() override { return nullptr; }
    const basic::SettingMgrInterface* get_setting_mgr() const override { return nullptr; }
    int get_nbr_in_groups() const override { return 1; }
    // Any index returns the same group. Callers that loop up to get_nbr_in_groups, which is 1,
    // only ever ask for index 0.
    const fxbase::PinGroup& use_in_group(int) const override { return pins_; }
    int get_nbr_out_groups() const override { return 1; }
    const fxbase::PinGroup& use_out_group(int) const override { return pins_; }
    // Together with get_max_sample_freq, this accepts any rate from 44100 to 384000 Hz.
    // set_sample_freq ignores the rate it is given.
    double get_min_sample_freq() const override { return 44100.0; }
    double get_max_sample_freq() const override { return 384000.0; }
    void set_sample_freq(double) override {}
    int get_nbr_param() const override { return 0; }
    // With get_nbr_param at 0, there is no valid index, and every index gives null.
    fxbase::NormalizedParamInterface* use_param(int) override { return nullptr; }
    void set_program_name(const std::string&) override {}
    std::string get_program_name() const override { return {}; }
    void set_lfo_phase(int, float) override {}
    double get_info_num(const char*) const override { return 0.0; }
    std::string get_info_str(const char*) const override { return {}; }
    void refresh_after_reset() override {}
    void set_tempo(float) override {}
    // Loading and storing report success and leave the slot untouched.
    int load_program(const fxbase::ProgramSlot&) override { return 0; }
    int store_program(fxbase::ProgramSlot&) const override { return 0; }
    void process_replacing(float**, float**, int) override {}
    void process_adding(float**, float**, int) override {}

private:
    fxbase::PinGroup pins_{"Main", "Left", "Right"};
};

}  // namespace test_support
