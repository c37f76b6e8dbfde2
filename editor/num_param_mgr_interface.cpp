/*
 * Stores a parameter's four indices and the listeners that share its lifetime. It tracks whether
 * the LFO depth makes the LFO active, and calls the subclass's show_lfo_state only when that state
 * changes or is forced.
 */
#include "editor/num_param_mgr_interface.h"

#include "contract/dsp_interface.h"
#include "editor/num_val_listener_interface.h"
#include "param/normalized_param_interface.h"

#include <algorithm>
#include <cmath>

namespace fxbase {

NumParamMgrInterface::NumParamMgrInterface(int value, int lfo_wf, int lfo_depth, int lfo_per)
    : index_{value, lfo_wf, lfo_depth, lfo_per}
{
}

bool NumParamMgrInterface::holds(int index) const
{
    // -1 marks an absent role, so negative indices never match.
    return index >= 0 && std::find(index_.begin(), index_.end(), index) != index_.end();
}

void NumParamMgrInterface::add_listener(std::shared_ptr<NumValListenerInterface> listener)
{
    listeners_.push_back(std::move(listener));
}

bool NumParamMgrInterface::update(DspInterface& dsp, bool force)
{
    const NormalizedParamInterface* depth = has_lfo() ? dsp.use_param(index_[ROLE_LFO_DEPTH]) : nullptr;
    // Any depth whose magnitude reaches 1e-9 is active, negative depths included; e.g. -0.3 is
    // active and 0 is not.
    const bool active = depth != nullptr && std::fabs(depth->get_real_val()) >= k_active_depth;
    // When the state is unchanged and not forced, nothing is shown and false is returned.
    if (active == lfo_active_ && !force) {
        return false;
    }
    lfo_active_ = active;
    show_lfo_state(active);
    return true;
}

}  // namespace fxbase
