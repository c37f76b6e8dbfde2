#pragma once
// The DSP object as the plug-in frame sees it. The frame calls init, set_default_state
// and the setup operations on its user-interface thread, the process operations on
// the host's audio thread.

#include "contract/pin_group.h"

#include <string>

namespace basic {
class SettingMgrInterface;
}

namespace fxbase {

class GuiInterface;
class HostDspInterface;
class NormalizedParamInterface;
class ProgramSlot;

class DspInterface {
public:
    virtual ~DspInterface() = default;

    // Creates the parameters. 0 on success, else a negative code.
    virtual int init() = 0;
    // Every parameter back to its default value.
    virtual void set_default_state() = 0;
    // Called first on destruction, before the objects the DSP points at go away.
    virtual void deinit() = 0;

    // The bridges, not owned; null until set.
    virtual HostDspInterface* get_host_dsp() const = 0;
    virtual void set_host_dsp(HostDspInterface* host_dsp) = 0;
    virtual GuiInterface* get_gui() const = 0;
    virtual void set_gui(GuiInterface* gui) = 0;

    // The setting manager of the DSP side, not owned by the caller; may be null.
    virtual basic::SettingMgrInterface* get_setting_mgr() = 0;
    virtual const basic::SettingMgrInterface* get_setting_mgr() const = 0;

    // Audio pins, as groups of one or two channels.
    virtual int get_nbr_in_groups() const = 0;
    virtual const PinGroup& use_in_group(int index) const = 0;
    virtual int get_nbr_out_groups() const = 0;
    virtual const PinGroup& use_out_group(int index) const = 0;

    // Supported sample rates in Hz.
    virtual double get_min_sample_freq() const = 0;
    virtual double get_max_sample_freq() const = 0;
    // Before audio runs (never during a process call); followed by refresh_after_reset.
    virtual void set_sample_freq(double fs) = 0;

    // Parameters by internal index 0..get_nbr_param()-1; null for another index. The
    // DSP keeps ownership.
    virtual int get_nbr_param() const = 0;
    virtual NormalizedParamInterface* use_param(int index) = 0;

    virtual void set_program_name(const std::string& name) = 0;
    virtual std::string get_program_name() const = 0;

    // Jumps an LFO's phase (value 0..1) at its next sub-block; item = parameter count
    // + LFO number. Other items are ignored. Any thread.
    virtual void set_lfo_phase(int item, float value) = 0;

    // Questions by key; an unknown key answers 0.0 or an empty text.
    virtual double get_info_num(const char* key) const = 0;
    virtual std::string get_info_str(const char* key) const = 0;

    // Marks a reset (after a sample-rate change, suspend, resume); it runs at the start
    // of the next process call, on the audio thread.
    virtual void refresh_after_reset() = 0;

    // Host tempo in beats per minute. Audio thread, at the start of a block.
    virtual void set_tempo(float bpm) = 0;

    // Applies the normalized values of a program to the parameters; stores them into
    // one. 0 on success.
    virtual int load_program(const ProgramSlot& program) = 0;
    virtual int store_program(ProgramSlot& program) const = 0;

    // Processes nbr_frames >= 0 frames: outputs overwritten (replacing) or added to
    // (adding). One pointer per declared pin; pins the host does not connect may point
    // at scratch memory. Audio thread; never allocates or blocks.
    virtual void process_replacing(float** outputs, float** inputs, int nbr_frames) = 0;
    virtual void process_adding(float** outputs, float** inputs, int nbr_frames) = 0;
};

}  // namespace fxbase
