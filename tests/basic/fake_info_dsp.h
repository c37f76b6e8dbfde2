#pragma once
// A DSP that answers only its information keys and has no parameters: enough for the
// setting manager.

#include "tests/support/null_dsp.h"

#include <cstring>
#include <string>

namespace test_support {

class InfoDsp : public NullDsp {
public:
    explicit InfoDsp(std::string manufacturer) : manufacturer_(std::move(manufacturer)) {}

    double get_info_num(const char* key) const override
    {
        return std::strcmp(key, "plugin_version") == 0 ? 1.0 : 0.0;
    }
    std::string get_info_str(const char* key) const override
    {
        if (std::strcmp(key, "plugin_name") == 0) {
            return "Kestrel";
        }
        return std::strcmp(key, "manufacturer") == 0 ? manufacturer_ : std::string();
    }

private:
    std::string manufacturer_;
};

}  // namespace test_support
