/*
 * Makes the tempo a parameter whose real value runs from 60 to 240 BPM, linear in the normalized
 * value. update links that value to the shared time base: with host sync on it copies the time
 * base's tempo into the parameter, and with it off it pushes the parameter's value into the time
 * base. init_param must store the time base first, or update does nothing.
 */
#include "param/param_tempo.h"

#include "basic/c_text.h"
#include "param/param_text.h"

#include <algorithm>
#include <cmath>

namespace fxbase {

void ParamTempo::init_param(double real_default, int automation_level, TimeBase& time_base)
{
    time_base_ = &time_base;
    NormalizedParamInterface::init_param(real_default, automation_level);
}

void ParamTempo::get_name(char* text, int size) const { copy_param_text(text, size, "Tempo"); }
void ParamTempo::get_unit(char* text, int size) const { copy_param_text(text, size, "BPM"); }

void ParamTempo::update()
{
    // Before init_param has run there is no time base, and update returns without effect.
    if (time_base_ == nullptr) {
        return;
    }
    if (is_host_sync()) {
        const double host_tempo = time_base_->get_tempo();
        // The tolerance keeps tiny floating differences from notifying again: a host tempo of
        // 120.00005 against a real value of 120 changes nothing.
        if (std::fabs(host_tempo - get_real_val()) > 0.0001) {
            // Runs update again, which then finds no difference.
            set_real_and_notify(host_tempo);
        }
    } else {
        time_base_->set_tempo(get_real_val());
    }
}

double ParamTempo::conv_norm_to_real(float norm) const
{
    // A normalized value of 0.5 gives 60 + 180 × 0.5 = 150 BPM.
    return k_min_tempo + (k_max_tempo - k_min_tempo) * norm;
}

float ParamTempo::conv_real_to_norm(double real) const
{
    // A real value of 30 gives -1/6, which is clamped to 0.
    return static_cast<float>(clamp_norm((real - k_min_tempo) / (k_max_tempo - k_min_tempo)));
}

void ParamTempo::conv_real_to_text(char* text, int size, double real) const
{
    char txt[64];
    basic::print_fixed(txt, sizeof(txt), real, 3);
    copy_param_text(text, size, txt);
}

double ParamTempo::conv_text_to_real(const char* text, bool& ok) const
{
    double v = 0.0;
    if (!read_one_number(text, v)) {
        return 0.0;
    }
    ok = true;
    // Typing "300" gives 240.
    return std::clamp(v, k_min_tempo, k_max_tempo);
}

}  // namespace fxbase
