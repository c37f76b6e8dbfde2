#pragma once
// The output section: two cascaded resonant state-variable sections per channel run at
// twice the sample rate (LP, BP, HP or Peak), the output gain ("Master Volume" with a
// resonance-dependent level compensation), peak meters and the clip detector.
// create_params and set_defaults run on the user-interface thread; the editor reads
// the peaks and the clip flag from its own thread; everything else is the audio thread.

#include "dsp/clip_detector.h"
#include "dsp/full_lfo_param.h"
#include "dsp/linear_ramp.h"
#include "dsp/peak_follower.h"
#include "dsp/svf_pipeline.h"
#include "dsp/svf_stage.h"
#include "contract/notification_flag.h"
#include "contract/plugin_internal.h"
#include "param/param_freq.h"
#include "param/param_gain.h"
#include "param/param_list.h"
#include "param/param_percent.h"

#include <atomic>
#include <cmath>
#include <cstdint>

class FilterStage : public fxbase::NotifiedInterface {
public:
    // "Filt": ±4 octaves at full depth.
    struct FreqModifier {
        static double modify(double b, double v, double d) { return b * std::exp2(4.0 * v * d); }
    };
    // "Filt Reso": ±0.5 at full depth.
    struct ResoModifier {
        static double modify(double b, double v, double d) { return b + 0.5 * v * d; }
    };
    enum Type { TYPE_LP = 0, TYPE_BP = 1, TYPE_HP = 2, TYPE_PEAK = 3 };
    static constexpr int k_nbr_lfo = 2;

    FilterStage();

    // Creates and registers "Filt", "Filt Reso" (with their LFOs), "Filter Type" and
    // "Master Volume". 0.
    int create_params(fxbase::PluginInternal& plugin);
    void set_nbr_chn(int n) { nbr_chn_ = (n == 2) ? 2 : 1; }
    void set_sample_rate(float fs);
    void reset();
    void set_defaults();
    void release() {}
    // Once per control-rate sub-block of n samples, before process: the coefficients
    // and the output gain ramp across the sub-block.
    void update(int n);
    // In place on n <= 64 frames, left and right interleaved (in mono both lanes carry
    // the channel; the channel count only decides the meters).
    void process(float* pairs, int n);
    // process in parts, for a loop that runs the sections frame by frame together with
    // other stages: the anti-denormal offset is the caller's, then the sections from
    // begin_sections() through a dsp::SvfPipeline of get_type(), then finish() (states
    // kept, output gain, meters) on the part's n frames, frames `at` .. at + n − 1 of the
    // sub-block.
    dsp::Svf4 begin_sections() const;
    void finish(const dsp::Svf4& sections, float* pairs, int at, int n);
    // Both sections' states back to silence (a state that ran off to a non-finite value).
    void clear_sections();

    // Editor: metering on or off (off clears the peaks and the clip flag). Any thread.
    void set_metering(bool on);
    void get_peaks(float& left, float& right) const
    {
        left = peak_l_.load(std::memory_order_relaxed);
        right = peak_r_.load(std::memory_order_relaxed);
    }
    // The latched clip light: set by a peak above 1.0 while metering is on.
    dsp::ClipDetector& use_clip_detector() { return clip_; }

    void notify(fxbase::NotifierInterface& source) override { flag_.notify(source); }
    FullLfoParamBase& use_lfo(int index) { return index == 0 ? static_cast<FullLfoParamBase&>(cutoff_lfo_) : reso_lfo_; }

    // State for tests: the current values and the output gain ramp's target.
    float get_cutoff() const { return cutoff_; }
    float get_reso() const { return reso_; }
    int get_type() const { return type_; }
    float get_gain_target() const { return gain_.target(); }

    // Section `stage` (0 or 1); its coefficients serve both channels.
    const SvfStage& use_section(int stage) const { return svf_[stage]; }
    float get_g_min(int stage) const { return svf_[stage].g_floor(); }

private:
    void update_coefs();

    fxbase::ParamFreq cutoff_param_;
    fxbase::ParamPercent reso_param_;
    FullLfoParam<FreqModifier, 1, DefaultAmpModifier> cutoff_lfo_;
    FullLfoParam<ResoModifier, 1, DefaultAmpModifier> reso_lfo_;
    fxbase::ParamFilterType type_param_;
    fxbase::ParamMasterVol volume_param_;
    fxbase::NotificationFlag flag_;
    int nbr_chn_ = 1;
    float fs_ = 44100.0f;
    float cutoff_ = 1000.0f;
    float reso_ = 0.0f;
    float volume_ = 1.0f;
    int type_ = TYPE_LP;
    SvfStage svf_[2];
    LinearRamp gain_{0.1f, 1.0f};
    float gain_g0_ = 1.0f;  // the ramp across the current sub-block
    float gain_dg_ = 0.0f;
    bool gain_on_ = false;
    int prev_type_ = -1;
    float prev_cutoff_ = -1.0f;
    float prev_reso_ = -1.0f;
    float prev_volume_ = -1.0f;
    PeakFollower follower_[2];
    dsp::ClipDetector clip_;
    std::atomic<float> peak_l_{0.0f};
    std::atomic<float> peak_r_{0.0f};
    std::atomic<std::uint8_t> metering_{0};
};
