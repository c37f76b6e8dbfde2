/*
 * Asks the owner's window, through send_up, for a periodic timer and keeps its id, with -1 meaning
 * none; a restart first clears the old timer.
 */
#include "skinui/control_timer.h"

#include "skinui/control_interface.h"

namespace skinui {

bool ControlTimer::start(ControlInterface& owner, float period_s)
{
    stop(owner);
    std::int32_t id = -1;
    SetTimer set(&owner, period_s, id);
    if (owner.send_up(set) == 0) {
        id_ = id;
    }
    return id_ != -1;
}

void ControlTimer::stop(ControlInterface& owner)
{
    if (id_ != -1) {
        ClearTimer clear(id_);
        owner.send_up(clear);
        id_ = -1;
    }
}

}  // namespace skinui
