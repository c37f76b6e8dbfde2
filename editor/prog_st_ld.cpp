/*
 * Implements the strategy that moves programs between the DSP, the preset bank and the host
 * bridge, plus the default fade interpolation. Each call checks the pointer it needs and does
 * nothing when it is null, so a strategy used before set_context is inert. A fade step builds the
 * interpolated program in the reused step_ slot and hands it to the host bridge, not to the DSP
 * directly.
 */
#include "editor/prog_st_ld.h"

#include "contract/dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "param/normalized_param_interface.h"
#include "preset/bank_manager.h"

#include <cstring>

namespace fxbase {

void ProgStLdInterface::set_context(BankManager* bank, HostGuiInterface* host_gui, DspInterface* dsp)
{
    bank_ = bank;
    host_gui_ = host_gui;
    dsp_ = dsp;
}

void ProgStLdInterface::capture(ProgramSlot& slot) const
{
    if (dsp_ == nullptr) {
        return;
    }
    slot.set_name(dsp_->get_program_name());
    dsp_->store_program(slot);
}

void ProgStLdInterface::load(const ProgramSlot& slot)
{
    if (dsp_ == nullptr) {
        return;
    }
    dsp_->set_program_name(slot.get_name());
    dsp_->load_program(slot);
}

void ProgStLdInterface::get_preset(int i, ProgramSlot& slot) const
{
    // Out-of-range indices are ignored, and the slot keeps its previous contents.
    if (bank_ != nullptr && i >= 0 && i < bank_->get_nbr_prog()) {
        bank_->get_prog(i, slot);
    }
}

void ProgStLdInterface::set_preset(int i, const ProgramSlot& slot)
{
    if (bank_ != nullptr && i >= 0 && i < bank_->get_nbr_prog()) {
        bank_->set_prog(i, slot);
    }
}

void ProgStLdInterface::apply_fade_step(const ProgramSlot& from, const ProgramSlot& to, double t)
{
    // step_ takes the target's name at every t, so the host sees one name for the whole fade.
    step_.set_name(to.get_name());
    interpolate(step_, from, to, t);
    if (host_gui_ != nullptr) {
        host_gui_->apply_program(step_, k_fade_priority);
    }
}

void ProgStLdDefault::interpolate(ProgramSlot& out, const ProgramSlot& from, const ProgramSlot& to, double t)
{
    const int n = to.get_nbr_param();
    const int n_from = from.get_nbr_param();
    DspInterface* dsp = get_dsp();
    out.set_nbr_param(n);
    for (int k = 0; k < n; ++k) {
        const NormalizedParamInterface* param = dsp != nullptr ? dsp->use_param(k) : nullptr;
        const bool stepped = param != nullptr && param->is_discrete();
        // Stepped parameters jump to the target at the first step instead of passing through
        // in-between choices; parameters at or beyond from's count have no start value.
        if (stepped || k >= n_from) {
            out.set_param(k, to.get_param(k));
        } else {
            // In double, so that t = 1 lands exactly on the target value.
            const double a = from.get_param(k);
            // Example: a = 0.2, b = 0.6, t = 0.25 gives 0.2 + 0.4 * 0.25 = 0.3.
            const double b = to.get_param(k);
            out.set_param(k, static_cast<float>(a + (b - a) * t));
        }
    }
    // Extra bytes are not interpolated: each step copies the target's bytes whole.
    out.set_extra_size(to.get_extra_size());
    if (to.get_extra_size() > 0) {
        std::memcpy(out.use_extra(), to.use_extra(), to.get_extra_size());
    }
}

}  // namespace fxbase
