#pragma once
// Drives KestrelDsp directly, without a plug-in frame: a minimal host DSP bridge (both
// pins connected, tempo 120, no MIDI manager) and block rendering. Used by the engine
// tests, the stability run, the benchmark and the offline renderer.

#include "dsp/kestrel_dsp.h"
#include "contract/host_dsp_interface.h"
#include "preset/bank_file.h"
#include "preset/bank_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace dsptest {

class FakeHostDsp final : public fxbase::HostDspInterface {
public:
    bool right_in = true;
    bool right_out = true;
    double can_tempo = 1.0;
    fxbase::MidiMgr* midi_mgr = nullptr;

    double get_info_num(const char* key) override
    {
        return (key != nullptr && std::strcmp(key, "can_tempo") == 0) ? can_tempo : 0.0;
    }
    void get_tempo(fxbase::HostTempo& info) override
    {
        info.failed = false;
        if (info.wanted) {
            info.tempo = 120.0;
        }
    }
    bool is_input_connected(int /*group*/, int chn) override { return chn == 0 || right_in; }
    bool is_output_connected(int /*group*/, int chn) override { return chn == 0 || right_out; }
    fxbase::MidiMgr* get_midi_mgr() override { return midi_mgr; }
    fxbase::ParamReorder* get_param_reorder() override { return nullptr; }
};

// One engine with its fake host, initialised, at its default state and rate `fs`.
class DspDriver {
public:
    explicit DspDriver(float fs = 44100.0f) : dsp_(std::make_unique<KestrelDsp>())
    {
        dsp_->set_host_dsp(&host_);
        dsp_->init();
        dsp_->set_default_state();
        dsp_->set_sample_freq(fs);
        dsp_->refresh_after_reset();
    }

    KestrelDsp& dsp() { return *dsp_; }
    const FilterStage& dsp_filter() const { return dsp_->use_filter(); }
    FakeHostDsp& host() { return host_; }

    // Applies program `index` of the built-in bank resource. 0, or a negative code.
    int apply_builtin_program(int index)
    {
        fxbase::BankManager bank;
        const int ret = fxbase::read_bank_resource("STATIC_PRESETS", bank);
        if (ret != 0) {
            return ret;
        }
        if (index < 0 || index >= bank.get_nbr_prog()) {
            return -1;
        }
        dsp_->set_program_name(bank.use_prog(index).get_name());
        return dsp_->load_program(bank.use_prog(index));
    }

    static int count_builtin_programs()
    {
        fxbase::BankManager bank;
        return fxbase::read_bank_resource("STATIC_PRESETS", bank) == 0 ? bank.get_nbr_prog() : 0;
    }

    void set_param(int index, float norm) { dsp_->use_param(index)->set_norm_and_notify(norm); }
    void set_real(int index, double real) { dsp_->use_param(index)->set_real_and_notify(real); }

    // Renders n frames in host blocks of `block` frames (replacing).
    void render(const float* in_l, const float* in_r, float* out_l, float* out_r, int n, int block = 512)
    {
        for (int p = 0; p < n; p += block) {
            const int len = std::min(block, n - p);
            float* ins[2] = {const_cast<float*>(in_l + p), const_cast<float*>(in_r + p)};
            float* outs[2] = {out_l + p, out_r + p};
            dsp_->process_replacing(outs, ins, len);
        }
    }

private:
    FakeHostDsp host_;
    std::unique_ptr<KestrelDsp> dsp_;
};

}  // namespace dsptest
