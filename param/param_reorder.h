#pragma once
// The order in which the host lists the parameters: host indices to the DSP's internal
// indices and back, kept in the settings under "parameter_reorder_map".

#include "basic/setting_client_interface.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace fxbase {

class DspInterface;

// The two maps are inverse permutations of 0..count-1, the identity after init. init runs
// on the user-interface thread before any other thread uses the object. to_internal and
// to_host may run on any thread (the host's audio thread) while load_settings replaces
// the mapping on the user-interface thread: the entries are relaxed atomics of a fixed
// array, so a reader always gets an index in 0..count-1, never freed memory.
class ParamReorder : public basic::SettingClientInterface {
public:
    static constexpr const char* k_key_name = "parameter_reorder_map";
    static constexpr int k_max_entry_length = 255;

    ParamReorder() = default;
    ParamReorder(const ParamReorder&) = delete;
    ParamReorder& operator=(const ParamReorder&) = delete;

    // Takes the DSP (not owned; outlives this object) and its parameter count; both maps
    // become the identity.
    void init(DspInterface& dsp);

    int get_nbr_param() const { return count_; }

    // The internal index of a host index; an index outside 0..count-1 comes back unchanged.
    int to_internal(int host_index) const;
    // The host index of an internal index; an index outside 0..count-1 comes back unchanged.
    int to_host(int internal_index) const;

    // Adds the data key "parameter_reorder_map": a list with one string per host index,
    // ascending, "<internal index>_<parameter name>" (at most 255 characters). Answers 0.
    int save_settings(basic::ConfKeyMulti& root) override;
    // Reads the map back. A missing key or one that is not a list changes nothing; invalid
    // or repeated entries are skipped and the mapping completed (identity first, then in
    // ascending order), so any map yields a permutation. Answers 0.
    int load_settings(const basic::ConfKeyMulti& root) override;

private:
    DspInterface* dsp_ = nullptr;
    int count_ = 0;
    std::unique_ptr<std::atomic<std::int32_t>[]> internal_to_host_;
    std::unique_ptr<std::atomic<std::int32_t>[]> host_to_internal_;
};

}  // namespace fxbase
