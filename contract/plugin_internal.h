#pragma once
// The DSP object's registry: its parameters in registration order (the position is
// the internal parameter index) and the objects refreshed together when the tempo
// changes (the LFO objects). Filled on the user-interface thread by init; read by
// every thread afterwards, never changed again.

#include "contract/time_base.h"

#include <vector>

namespace fxbase {

class NormalizedParamInterface;

// An object whose refresh runs on PluginInternal::refresh_all (audio thread).
class RefreshInterface {
public:
    virtual ~RefreshInterface() = default;
    virtual void refresh() = 0;
};

class PluginInternal {
public:
    PluginInternal() = default;
    virtual ~PluginInternal() = default;
    PluginInternal(const PluginInternal&) = delete;
    PluginInternal& operator=(const PluginInternal&) = delete;

    // Appends a parameter; its index is the number registered before it. The creator
    // keeps ownership; the parameter must outlive this object. Answers the index.
    virtual int register_param(NormalizedParamInterface& param);

    // Appends an object to the refresh list (not owned).
    virtual void add_refresh(RefreshInterface& obj);

    // Refreshes every object of the refresh list, in list order.
    virtual void refresh_all();

    // The tempo and display unit shared by the tempo parameter and every LFO period.
    TimeBase& get_time_base() { return time_base_; }
    const TimeBase& get_time_base() const { return time_base_; }

    // Ends the registration (no further register_param). 0 on success, -1 when no
    // parameter was registered.
    int finish_registration();

    int get_nbr_registered() const { return static_cast<int>(params_.size()); }
    // The parameter at `index`, null outside 0..get_nbr_registered()-1.
    NormalizedParamInterface* use_registered(int index) const;
    int get_nbr_refresh() const { return static_cast<int>(refresh_.size()); }
    RefreshInterface* use_refresh(int index) const;

private:
    std::vector<NormalizedParamInterface*> params_;
    std::vector<RefreshInterface*> refresh_;
    TimeBase time_base_;
    bool finished_ = false;
};

}  // namespace fxbase
