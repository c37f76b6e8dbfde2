#pragma once
// What the editor may ask of the host. The host adapter supplies the bridge; the editor
// never talks to the host directly. User-interface thread.

#include <cstdint>
#include <string>

namespace fxbase {

class MidiMgr;
class ProgramSlot;

class HostGuiInterface {
public:
    virtual ~HostGuiInterface() = default;

    // Questions about the host by key ("can_resize_window"; "interface_standard",
    // "interface_info"); an unknown key answers 0.0 or an empty text.
    virtual double get_info_num(const char* key) = 0;
    virtual std::string get_info_str(const char* key) = 0;

    // The plug-in's command interface (internal indices, normalized values).
    virtual bool can_set_param(int index, std::int32_t priority) = 0;
    virtual bool claim_param(int index, std::int32_t priority) = 0;
    virtual void release_param(int index, std::int32_t priority) = 0;
    virtual bool set_param_and_automate(int index, float value, std::int32_t priority) = 0;
    // A user's gesture on parameter `index` (a drag) begins / ends: the host records the
    // automation sent in between as one touch. Every begin is followed by one end. A
    // bridge to a host without gestures does nothing.
    virtual void begin_edit(int index) {}
    virtual void end_edit(int index) {}
    // Applies a program without releasing its parameters, recorded by the host.
    virtual void apply_program(const ProgramSlot& program, std::int32_t priority) = 0;

    // Resizes the editor window (asking the host first when it can resize). 0, or -1 when
    // the host refused.
    virtual int resize_window(int width, int height) = 0;
    // The folder where the editor's file dialogs start; may be empty.
    virtual std::string get_setting_dir() = 0;
    // The plug-in's MIDI manager; may be null.
    virtual MidiMgr* get_midi_mgr() = 0;
};

}  // namespace fxbase
