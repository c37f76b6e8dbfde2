#pragma once
// The product's signal processing behind DspInterface: the 37 parameters, the comb
// voices (SynthCore driven by CombStage), the distortion and the output filter, the
// audio pins and the intake of tempo, MIDI notes and parameter changes.
//
// Threads: init, set_default_state, set_sample_freq and the program operations run on
// the user-interface thread while no process call runs (set_sample_freq) or at any
// time (the others: they only write parameter values). Process calls and the MIDI
// receiver operations run on the audio thread; parameters are read at sub-block
// boundaries only. The editor polls the peaks and the clip flag from its thread.

#include "dsp/comb_stage.h"
#include "dsp/disto_stage.h"
#include "dsp/filter_stage.h"
#include "dsp/synth_core.h"
#include "contract/dsp_interface.h"
#include "contract/midi_receiver_interface.h"
#include "contract/notification_flag.h"
#include "contract/pin_group.h"
#include "contract/plugin_internal.h"
#include "dsp/setting_dsp_mixin.h"
#include "param/param_tempo.h"

#include <atomic>
#include <cstdint>
#include <string>

class KestrelDsp : public virtual fxbase::DspInterface,
                   public fxbase::MidiReceiverInterface,
                   public fxbase::NotifierInterface,
                   public fxbase::PluginInternal,
                   public fxbase::SettingDspMixin {
public:
    static constexpr int k_nbr_param = 37;
    static constexpr int k_nbr_lfo = 8;
    static constexpr int k_max_sub_block = dsp::k_sub_block;

    KestrelDsp();
    ~KestrelDsp() override = default;

    int init() override;
    void set_default_state() override;
    void deinit() override;
    fxbase::HostDspInterface* get_host_dsp() const override { return host_dsp_; }
    void set_host_dsp(fxbase::HostDspInterface* host_dsp) override { host_dsp_ = host_dsp; }
    fxbase::GuiInterface* get_gui() const override { return gui_; }
    void set_gui(fxbase::GuiInterface* gui) override { gui_ = gui; }
    int get_nbr_in_groups() const override { return 1; }
    const fxbase::PinGroup& use_in_group(int /*index*/) const override { return in_group_; }
    int get_nbr_out_groups() const override { return 1; }
    const fxbase::PinGroup& use_out_group(int /*index*/) const override { return out_group_; }
    double get_min_sample_freq() const override { return 44100.0; }
    double get_max_sample_freq() const override { return 384000.0; }
    // Sizes the voices' delay lines for the rate (allocating when their length changes).
    void set_sample_freq(double fs) override;
    int get_nbr_param() const override { return k_nbr_param; }
    fxbase::NormalizedParamInterface* use_param(int index) override;
    void set_program_name(const std::string& name) override { program_name_ = name; }
    std::string get_program_name() const override { return program_name_; }
    void set_lfo_phase(int item, float value) override;
    double get_info_num(const char* key) const override;
    std::string get_info_str(const char* key) const override;
    void refresh_after_reset() override;
    void set_tempo(float bpm) override;
    int load_program(const fxbase::ProgramSlot& program) override;
    int store_program(fxbase::ProgramSlot& program) const override;
    void process_replacing(float** outputs, float** inputs, int nbr_frames) override;
    void process_adding(float** outputs, float** inputs, int nbr_frames) override;

    // MIDI, audio thread between process calls; all forwarded to the synth core.
    int set_time_stamp(long offset) override;
    int note_on(int chn, int note, float pitch, float glide_time, float velocity, unsigned char flag) override;
    int note_off(int chn, int note, float velocity) override;
    int note_pressure(int chn, int note, float level) override;
    int pitch_bend(int chn, float semitones) override;

    // Editor: output metering on/off, the last peaks (mono: both alike), the clip flag.
    void set_metering(bool on) { filter_.set_metering(on); }
    void get_peaks(float& left, float& right) const { filter_.get_peaks(left, right); }
    dsp::ClipDetector& use_clip_detector() { return filter_.use_clip_detector(); }

    // The LFO object of item 37 + k, k = 0..7.
    FullLfoParamBase& use_lfo(int k);
    const SynthCore& use_synth() const { return synth_; }
    const FilterStage& use_filter() const { return filter_; }
    float get_sample_freq() const { return fs_; }

private:
    void process_block(float** outputs, float** inputs, int nbr_frames);
    // n frames from frame `at` of the current control-rate sub-block; their input frames
    // are in in_frames_; out_r is null in mono.
    void run_path(int nbr_chn, float* out_l, float* out_r, int at, int n);
    template <int Type>
    void run_output_chain(int at, int n);
    // SteadyGain: the distortion's gain holds still over the part.
    template <int Type, bool SteadyGain>
    void run_output_chain(int at, int n);

    fxbase::HostDspInterface* host_dsp_ = nullptr;
    fxbase::GuiInterface* gui_ = nullptr;
    fxbase::ParamTempo tempo_;
    fxbase::NotificationFlag tempo_flag_;
    float fs_ = 44100.0f;
    std::atomic<std::uint8_t> reset_pending_{0};
    // Where the stream stands in the control-rate grid: sub-blocks of k_max_sub_block frames
    // counted from the last reset, whatever sizes the host's process calls have, so the
    // output does not depend on them. Audio thread.
    int grid_pos_ = 0;
    bool adding_ = false;
    std::string program_name_;
    fxbase::PinGroup in_group_{"Input", "Left input", "Right input"};
    fxbase::PinGroup out_group_{"Output", "Left output", "Right output"};
    SynthCore synth_;
    CombStage comb_;
    DistoStage disto_;
    FilterStage filter_;
    // One sub-block of input frames and of output frames (the voices, then each stage in
    // place), left and right interleaved.
    alignas(16) float in_frames_[2 * k_max_sub_block] = {};
    alignas(16) float out_frames_[2 * k_max_sub_block] = {};
};
