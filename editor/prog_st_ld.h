#pragma once
// How the editor's preset panel moves programs between the sound and its preset bank:
// capturing the current sound, loading a program into it, and the steps of a fade
// between two programs. Editor's window thread only.

#include "preset/program_slot.h"

namespace fxbase {

class BankManager;
class DspInterface;
class HostGuiInterface;

class ProgStLdInterface {
public:
    // Fade steps go to the plug-in with the editor's program priority.
    static constexpr int k_fade_priority = 150;

    virtual ~ProgStLdInterface() = default;

    // Writes into `out` the program at position t (0 = from, 1 = to) of a fade.
    virtual void interpolate(ProgramSlot& out, const ProgramSlot& from, const ProgramSlot& to, double t) = 0;

    // The preset bank, the host bridge and the DSP (none owned; all must outlive this
    // object or be set again). Set by the preset manager before any other call.
    void set_context(BankManager* bank, HostGuiInterface* host_gui, DspInterface* dsp);
    BankManager* get_bank() const { return bank_; }
    HostGuiInterface* get_host_gui() const { return host_gui_; }
    DspInterface* get_dsp() const { return dsp_; }

    // The current sound: the DSP's program name and its normalized values.
    void capture(ProgramSlot& slot) const;
    // Makes `slot` the current sound: the DSP's program name, then its values.
    void load(const ProgramSlot& slot);
    // Preset i of the bank (0 <= i < the bank's count; others are ignored).
    void get_preset(int i, ProgramSlot& slot) const;
    void set_preset(int i, const ProgramSlot& slot);
    // One step of a fade: the program at t, named as `to`, applied through the host
    // bridge (parameters kept claimed, recorded by the host).
    void apply_fade_step(const ProgramSlot& from, const ProgramSlot& to, double t);

private:
    BankManager* bank_ = nullptr;
    HostGuiInterface* host_gui_ = nullptr;
    DspInterface* dsp_ = nullptr;
    ProgramSlot step_;  // reused by every fade step
};

// Continuous parameters move linearly in normalized space; stepped ones (lists of
// choices) take the target value at once.
class ProgStLdDefault : public ProgStLdInterface {
public:
    // `out` gets as many values as `to`, and `to`'s extra bytes. A value that `from` lacks
    // (a preset of another size) is taken from `to` at once.
    void interpolate(ProgramSlot& out, const ProgramSlot& from, const ProgramSlot& to, double t) override;
};

}  // namespace fxbase
