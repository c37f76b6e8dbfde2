/*
 * Implements the shared value paths: the two notifying setters differ only in which form they
 * store as given and which they derive, and both end with the same three calls.
 */
#include "param/normalized_param_interface.h"

namespace fxbase {

void NormalizedParamInterface::init_param(double real_default, int automation_level)
{
    set_real_val(real_default);
    set_norm_val(conv_real_to_norm(real_default));
    set_automation_level(automation_level);
    set_flag(0);
}

void NormalizedParamInterface::set_norm_and_notify(float norm)
{
    set_norm_val(norm);
    set_real_val(conv_norm_to_real(norm));
    on_change();
    update();
    notify_listener();
}

void NormalizedParamInterface::set_real_and_notify(double real)
{
    set_real_val(real);
    set_norm_val(conv_real_to_norm(real));
    on_change();
    update();
    notify_listener();
}

void NormalizedParamInterface::notify_listener()
{
    // Read once, so the listener checked for null is the same one called even if set_listener runs
    // in between.
    NotifiedInterface* listener = get_listener();
    if (listener != nullptr) {
        listener->notify(*this);
    }
}

}  // namespace fxbase
