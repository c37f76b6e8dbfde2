/*
 * Connects touches on parameter controls to the MIDI manager's learn state: a listener's touch
 * chooses the target, set_active switches auto-bind on or off, and refresh arms the manager on the
 * target or disarms it. In mode 0 one completed bind ends the session, and poll detects this from
 * the editor's timer.
 */
#include "midi/midi_auto_bind_mgr.h"

#include "contract/dsp_interface.h"
#include "midi/midi_mgr.h"

#include <cstdint>

namespace fxbase {

void MidiAutoBindListener::on_touch() { mgr_->select_target(param_); }

void MidiAutoBindMgr::attach(const std::vector<int>& control_params)
{
    listeners_.clear();
    for (int param : control_params) {
        listeners_.push_back(std::make_unique<MidiAutoBindListener>(*this, param));
    }
}

MidiAutoBindListener* MidiAutoBindMgr::use_listener(int pos) const
{
    // Positions outside the list give null.
    return pos >= 0 && pos < get_listener_count() ? listeners_[static_cast<std::size_t>(pos)].get() : nullptr;
}

void MidiAutoBindMgr::refresh()
{
    midi_mgr_->apply_pending();
    int param = -1;
    std::int32_t key = 0;
    // Only mode 0 ends auto-bind after a bind.
    const bool once = midi_mgr_->get_autobind_mode() == 0;
    // A bind completed before this refresh ends the session, and the branch below then disarms.
    if (midi_mgr_->take_last_bound(param, key) && active_ && once) {
        active_ = false;
        midi_mgr_->clear_last_bound();
    }
    if (active_ && once) {
        midi_mgr_->clear_last_bound();
    }
    // Armed only while active with a chosen target; a target of -1 disarms.
    if (active_ && target_ >= 0) {
        midi_mgr_->arm(target_);
    } else {
        midi_mgr_->disarm();
    }
}

void MidiAutoBindMgr::select_target(int param)
{
    target_ = param;
    refresh();
}

void MidiAutoBindMgr::set_active(bool on)
{
    if (on && !active_) {
        midi_mgr_->clear_last_bound();  // a bind of an earlier session must not end this one
    }
    active_ = on;
    refresh();
}

bool MidiAutoBindMgr::poll()
{
    midi_mgr_->apply_pending();
    int param = -1;
    std::int32_t key = 0;
    if (active_ && midi_mgr_->get_autobind_mode() == 0 && midi_mgr_->take_last_bound(param, key)) {
        active_ = false;
        midi_mgr_->clear_last_bound();
        midi_mgr_->disarm();
    }
    return active_;
}

NormalizedParamInterface* MidiAutoBindMgr::target_param() const
{
    DspInterface* dsp = midi_mgr_->get_dsp();
    // The target is checked against the DSP's parameter count, so any index at or past it gives
    // null.
    return dsp != nullptr && target_ >= 0 && target_ < dsp->get_nbr_param() ? dsp->use_param(target_) : nullptr;
}

}  // namespace fxbase
