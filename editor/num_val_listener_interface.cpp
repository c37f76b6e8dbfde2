/*
 * Resolves the bridges through the GuiInterface on each call, so they are found once set. refresh
 * pushes the parameter's normalized value through the subclass's show_value.
 */
#include "editor/num_val_listener_interface.h"

#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "param/normalized_param_interface.h"

namespace fxbase {

HostGuiInterface* NumValListenerInterface::host() const { return gui_.get_host_gui(); }

NormalizedParamInterface* NumValListenerInterface::param() const
{
    DspInterface* dsp = gui_.get_dsp();
    return dsp != nullptr && index_ >= 0 ? dsp->use_param(index_) : nullptr;
}

void NumValListenerInterface::refresh()
{
    if (const NormalizedParamInterface* p = param(); p != nullptr) {
        show_value(p->get_norm_val());
    }
}

}  // namespace fxbase
