#pragma once
// The merged device lists of all registered components and the current choice.

#include "midi/midi_dev_selector_interface.h"

#include <string>
#include <vector>

namespace fxbase {

class MidiDevSelCompInterface;
class MidiMgr;

// User-interface thread. Opens the chosen devices and hands them to the MIDI manager,
// whose audio thread picks them up at its next block; a replaced device is closed here
// and freed only after the audio thread passed a block boundary.
class MidiDevSelDispatcher : public MidiDevSelectorInterface {
public:
    // Registers itself with `mgr` (not owned) for the "midi" settings.
    explicit MidiDevSelDispatcher(MidiMgr& mgr);
    // Closes the open devices.
    ~MidiDevSelDispatcher() override;
    MidiDevSelDispatcher(const MidiDevSelDispatcher&) = delete;
    MidiDevSelDispatcher& operator=(const MidiDevSelDispatcher&) = delete;

    // Appends a component (not owned; it must outlive the dispatcher or be closed first).
    void register_comp(MidiDevSelCompInterface* comp);
    // Forgets a component before it goes away; close its devices (close_all) first.
    void unregister_comp(MidiDevSelCompInterface* comp);
    // Asks every component, in order, for its inputs and then its outputs.
    void build_lists();
    bool is_built() const { return built_; }

    int select_input(int index) override;
    int select_output(int index) override;
    void select_default(bool open) override;
    // Closes both devices (before the plug-in goes away). 0 or the first close error.
    int close_all();

    int input_count() const override { return static_cast<int>(inputs_.size()); }
    int output_count() const override { return static_cast<int>(outputs_.size()); }
    std::string input_name(int index) const override;
    std::string output_name(int index) const override;
    int current_input() const override { return cur_in_; }
    int current_output() const override { return cur_out_; }

    // "port_in" and "port_out" inside the "midi" key, each with "name".
    int save_settings(basic::ConfKeyMulti& midi) override;
    // Selects by name without regard to letter case ("none" or an unknown name: none);
    // a missing key or name leaves the choice unchanged.
    int load_settings(const basic::ConfKeyMulti& midi) override;

private:
    struct Entry {
        std::string name;
        MidiDevSelCompInterface* comp;
    };

    int find_by_name(const std::vector<Entry>& list, const std::string& name) const;

    MidiMgr* mgr_;
    std::vector<MidiDevSelCompInterface*> comps_;
    std::vector<Entry> inputs_;
    std::vector<Entry> outputs_;
    int cur_in_ = -1;
    int cur_out_ = -1;
    bool built_ = false;
};

}  // namespace fxbase
