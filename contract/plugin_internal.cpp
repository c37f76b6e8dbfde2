/*
 * Implements the registry's list operations. Parameters and refresh objects are kept as non-owning
 * pointers in insertion order, so a parameter's index is its position in params_.
 * finish_registration closes registration, and any register_param after it throws.
 */
#include "contract/plugin_internal.h"

#include <stdexcept>

namespace fxbase {

int PluginInternal::register_param(NormalizedParamInterface& param)
{
    if (finished_) {
        throw std::runtime_error(
            "fxbase::PluginInternal::register_param() : Registration is finished.");
    }
    params_.push_back(&param);
    return static_cast<int>(params_.size()) - 1;
}

void PluginInternal::add_refresh(RefreshInterface& obj)
{
    refresh_.push_back(&obj);
}

void PluginInternal::refresh_all()
{
    for (RefreshInterface* obj : refresh_) {
        obj->refresh();
    }
}

int PluginInternal::finish_registration()
{
    finished_ = true;
    // Registration closes even when nothing was registered; only the -1 answer marks that case.
    return params_.empty() ? -1 : 0;
}

NormalizedParamInterface* PluginInternal::use_registered(int index) const
{
    // Any out-of-range index, negative ones included, answers null instead of throwing.
    if (index < 0 || index >= static_cast<int>(params_.size())) {
        return nullptr;
    }
    return params_[static_cast<std::size_t>(index)];
}

RefreshInterface* PluginInternal::use_refresh(int index) const
{
    if (index < 0 || index >= static_cast<int>(refresh_.size())) {
        return nullptr;
    }
    return refresh_[static_cast<std::size_t>(index)];
}

}  // namespace fxbase
