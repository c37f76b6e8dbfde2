#pragma once
// The LFO period knob's listener: a parameter binding whose knob snaps to the musical
// periods while the tempo follows the host. Editor's window thread only.

#include "editor/num_val_ctrl_listener.h"

#include <span>
#include <vector>

class LfoPerCtrlListener : public NumValCtrlListener {
public:
    // `periods`: the musical periods p0 < ... < p(n-1) in beats; `on_select` as for any
    // parameter control.
    LfoPerCtrlListener(fxbase::GuiInterface& gui, std::span<const double> periods, Select on_select = {});

    // The knob positions of the periods: ln(p / p0) / ln(p(n-1) / p0), within 0..1.
    const std::vector<double>& get_detents() const { return detents_; }
    // Reads the tempo's sync state; when it changed (or `force`), the knob gets the
    // detents (sync on) or loses them. The editor's timer.
    void update(bool force = false);
    bool is_synced() const { return synced_; }

private:
    std::vector<double> detents_;
    bool synced_ = false;
};
