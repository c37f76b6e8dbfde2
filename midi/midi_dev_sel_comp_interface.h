#pragma once
// A device component: one kind of MIDI devices (the host's stream, the system ports)
// that it enumerates and creates.

#include <memory>
#include <string>
#include <vector>

namespace fxbase {

class MidiInInterface;
class MidiOutInterface;

// User-interface thread. A created device stays owned by the component until it is
// given up with release_input/release_output (or the component goes away).
class MidiDevSelCompInterface {
public:
    virtual ~MidiDevSelCompInterface() = default;

    // Append the names of the component's inputs (outputs).
    virtual void enum_inputs(std::vector<std::string>& names) = 0;
    virtual void enum_outputs(std::vector<std::string>& names) = 0;
    // Create the device of the component's own port number `port` (0 = its first entry);
    // null on failure. The device created before must have been released.
    virtual MidiInInterface* create_input(int port) = 0;
    virtual MidiOutInterface* create_output(int port) = 0;
    // Give up the device created last (null when none). The caller keeps it alive
    // until the audio thread cannot hold it any more.
    virtual std::unique_ptr<MidiInInterface> release_input() = 0;
    virtual std::unique_ptr<MidiOutInterface> release_output() = 0;

    // Where the component's entries start in the merged lists and how many it added;
    // set by the dispatcher when it builds the lists.
    int in_start = 0;
    int in_count = 0;
    int out_start = 0;
    int out_count = 0;
};

}  // namespace fxbase
