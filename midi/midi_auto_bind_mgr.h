#pragma once
// Auto-bind on the editor side: the user touches a parameter's control, then moves a
// MIDI controller, which becomes bound to that parameter. The setup menu switches it on
// and off (the menu itself belongs to the editor).

#include <memory>
#include <vector>

namespace fxbase {

class MidiMgr;
class MidiAutoBindMgr;
class NormalizedParamInterface;

// One per parameter control; the control calls on_touch when the user touches it.
class MidiAutoBindListener {
public:
    MidiAutoBindListener(MidiAutoBindMgr& mgr, int param) : mgr_(&mgr), param_(param) {}
    void on_touch();
    int get_param() const { return param_; }

private:
    MidiAutoBindMgr* mgr_;
    int param_;
};

// User-interface thread only.
class MidiAutoBindMgr {
public:
    explicit MidiAutoBindMgr(MidiMgr& midi_mgr) : midi_mgr_(&midi_mgr) {}

    // One listener per parameter index of the editor's controls; owned here.
    void attach(const std::vector<int>& control_params);
    int get_listener_count() const { return static_cast<int>(listeners_.size()); }
    MidiAutoBindListener* use_listener(int pos) const;

    void select_target(int param);
    void set_active(bool on);
    // Folds pending binds into the map; ends auto-bind after a bind in mode 0. Answers
    // whether auto-bind is still active. Called from the editor's timer or menu.
    bool poll();
    bool is_active() const { return active_; }
    int get_target() const { return target_; }
    // The target's parameter object (null for none or an LFO item), for the menu text.
    NormalizedParamInterface* target_param() const;

private:
    void refresh();

    MidiMgr* midi_mgr_;
    std::vector<std::unique_ptr<MidiAutoBindListener>> listeners_;
    int target_ = -1;
    bool active_ = false;
};

}  // namespace fxbase
