#pragma once
// The choice of one MIDI input and one MIDI output among the devices of all components.

#include "basic/setting_client_interface.h"

#include <string>

namespace fxbase {

// User-interface thread. Saves and loads the choice by device name inside "midi".
class MidiDevSelectorInterface : public basic::SettingClientInterface {
public:
    // Merged-list indices, -1 for none. 0, or the device's error code.
    virtual int select_input(int index) = 0;
    virtual int select_output(int index) = 0;
    // true: the first input and the first output (when there are any); false: none.
    virtual void select_default(bool open) = 0;

    virtual int input_count() const = 0;
    virtual int output_count() const = 0;
    // Empty for an index out of range.
    virtual std::string input_name(int index) const = 0;
    virtual std::string output_name(int index) const = 0;
    // -1 when none is open.
    virtual int current_input() const = 0;
    virtual int current_output() const = 0;
};

}  // namespace fxbase
