#pragma once
// A MIDI device of the plug-in: the host's event stream or a system port, input or
// output. The MIDI manager holds the open ones.

#include "basic/setting_client_interface.h"

#include <cstdint>

namespace fxbase {

class DspInterface;
class MidiMgr;
class MidiReceiverInterface;

// Devices are created and opened on the user-interface thread; begin_block and
// end_block run on the audio thread.
class MidiDevInterface : public basic::SettingClientInterface {
public:
    ~MidiDevInterface() override = default;

    // Takes the links of the MIDI manager (none owned; all may be null in tests).
    void attach(MidiMgr* mgr, DspInterface* dsp, MidiReceiverInterface* receiver)
    {
        mgr_ = mgr;
        dsp_ = dsp;
        receiver_ = receiver;
    }
    MidiMgr* get_midi_mgr() const { return mgr_; }
    DspInterface* get_dsp() const { return dsp_; }
    MidiReceiverInterface* get_receiver() const { return receiver_; }

    // Inputs: reset the sixteen channel states; outputs: reset.
    virtual void reset_channels() {}
    // 0 on success, -1 on failure.
    virtual int open() = 0;
    virtual int close() = 0;
    // Audio thread, around each block: inputs drain their queue, outputs hand over what
    // was sent. Never block or allocate.
    virtual void begin_block() {}
    virtual void end_block() {}

    // The device's own keys inside "port_in"/"port_out"; none by default.
    int save_settings(basic::ConfKeyMulti& root) override { return 0; }
    int load_settings(const basic::ConfKeyMulti& root) override { return 0; }

    // The NRPN numbering of the manager (1 standard, 0 old); 1 without a manager.
    int get_nrpn_numbering() const;

private:
    MidiMgr* mgr_ = nullptr;
    DspInterface* dsp_ = nullptr;
    MidiReceiverInterface* receiver_ = nullptr;
};

// An input device: decoded controller events come back through on_controller.
class MidiInInterface : public MidiDevInterface {
public:
    // A controller, RPN or NRPN event (see midi/midi_key.h) with its 14-bit value. Runs on
    // the thread that decodes (the audio thread).
    virtual void on_controller(std::int32_t key, int value14) = 0;
};

}  // namespace fxbase
