#pragma once
// A control's toolkit timer: SetTimer / ClearTimer sent up through the control.

#include <cstdint>

namespace skinui {

class ControlInterface;

class ControlTimer {
public:
    // Starts (or restarts) a periodic timer whose ticks go to `owner`. False when the
    // window refuses it (no window yet, for instance).
    bool start(ControlInterface& owner, float period_s);
    void stop(ControlInterface& owner);
    // The window dropped the timer already (ForgetNode): only forget the id.
    void forget() { id_ = -1; }
    bool running() const { return id_ != -1; }
    bool is(std::int32_t id) const { return id_ != -1 && id == id_; }
    std::int32_t id() const { return id_; }

private:
    std::int32_t id_ = -1;
};

}  // namespace skinui
