#pragma once
// The editor's view of one parameter and its LFO: the internal indices of the value and,
// when it has an LFO, of the LFO waveform, depth and period (-1 when absent); the shared
// listeners that tie them to their controls; and whether the LFO is active (its depth is
// not zero). Editor's window thread only.

#include <array>
#include <memory>
#include <vector>

namespace fxbase {

class DspInterface;
class NumValListenerInterface;

class NumParamMgrInterface {
public:
    enum Role : int { ROLE_VALUE = 0, ROLE_LFO_WF, ROLE_LFO_DEPTH, ROLE_LFO_PER, NBR_ROLES };
    static constexpr double k_active_depth = 1e-9;

    NumParamMgrInterface(int value, int lfo_wf, int lfo_depth, int lfo_per);
    virtual ~NumParamMgrInterface() = default;

    int get_index(Role role) const { return index_[role]; }
    bool has_lfo() const { return index_[ROLE_LFO_DEPTH] >= 0; }
    // Whether `index` is one of this manager's parameters.
    bool holds(int index) const;

    // Listeners shared with the control table; kept alive as long as this manager.
    void add_listener(std::shared_ptr<NumValListenerInterface> listener);
    const std::vector<std::shared_ptr<NumValListenerInterface>>& get_listeners() const { return listeners_; }

    bool is_lfo_active() const { return lfo_active_; }
    // Reads the LFO depth's real value (no LFO: inactive). When the state differs from
    // the stored one, or `force`, stores it and shows it (show_lfo_state). Answers
    // whether it was shown.
    bool update(DspInterface& dsp, bool force = false);

protected:
    // The controls show that the LFO became active or inactive.
    virtual void show_lfo_state(bool active) = 0;

private:
    std::array<int, NBR_ROLES> index_;
    std::vector<std::shared_ptr<NumValListenerInterface>> listeners_;
    bool lfo_active_ = false;
};

}  // namespace fxbase
