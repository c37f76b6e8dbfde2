#pragma once
// A parameter whose name is given at initialisation, for value types that several
// parameters share (frequencies, percentages, the LFO sub-parameters).

#include "param/normalized_param_interface.h"
#include "param/param_text.h"

#include <string>

namespace fxbase {

class ParamNamed : public virtual NormalizedParamInterface {
public:
    using NormalizedParamInterface::init_param;

    // init_param of the base, then stores the name. Called by the DSP's init, before any
    // other thread reads the parameter (the name is not changed afterwards).
    virtual void init_param(double real_default, int automation_level, const std::string& name)
    {
        name_ = name;
        NormalizedParamInterface::init_param(real_default, automation_level);
    }

    void get_name(char* text, int size) const override { copy_param_text(text, size, name_.c_str()); }

protected:
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

}  // namespace fxbase
