#pragma once
// A named group of one or two audio pins (a mono or stereo bus) as the DSP declares
// it to the host adapter, which numbers the host channels from the groups in order.

#include <string>

namespace fxbase {

class PinGroup {
public:
    // A group of one channel when right_name is null, else of two.
    PinGroup(const char* group_name, const char* left_name, const char* right_name = nullptr)
        : name_(group_name), chn_names_{left_name, right_name != nullptr ? right_name : ""},
          nbr_chn_(right_name != nullptr ? 2 : 1)
    {
    }

    const std::string& get_name() const { return name_; }

    // 1 or 2.
    int get_nbr_chn() const { return nbr_chn_; }

    // The name of channel chn; empty for a channel the group does not have.
    const std::string& get_chn_name(int chn) const
    {
        static const std::string empty;
        return (chn >= 0 && chn < nbr_chn_) ? chn_names_[chn] : empty;
    }

private:
    std::string name_;
    std::string chn_names_[2];
    int nbr_chn_;
};

}  // namespace fxbase
