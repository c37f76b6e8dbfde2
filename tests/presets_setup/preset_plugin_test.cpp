// A preset recalled in the editor of a real plug-in instance, made through the library's
// entry as a host makes it: the fade reaches the host as automation in small steps while
// audio runs.

#include "frame/kestrel_instance.h"
#include "presets_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using namespace presets_test;

// The preset panel as a plug-in's editor: it binds a preset manager once the frame has
// given it the DSP and the host bridge.
class PresetEditor : public BridgeGui {
public:
    PresetEditor() : BridgeGui(nullptr, nullptr) {}
    void set_default_state() override
    {
        ASSERT_EQ(manager.init(*this, nullptr, panel.controls(), fxbase::PresetManager::default_resource), 0);
    }

    PresetPanel panel;
    fxbase::PresetManager manager{PresetPanel::k_nbr_prog};
};

PresetEditor* g_editor = nullptr;
std::vector<std::pair<int, float>> g_automation;

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    auto editor = std::make_unique<PresetEditor>();
    g_editor = editor.get();
    return editor;
}

VstIntPtr KESTREL_VST_CALL host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterAutomate:
        g_automation.emplace_back(index, opt);
        return 0;
    case audioMasterGetSampleRate:
        return 48000;
    case audioMasterGetBlockSize:
        return 4800;
    default:
        return 0;
    }
}

class PresetPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_automation.clear();
        effect_ = fxbase::kestrel_entry(&host, &make_editor);
        ASSERT_NE(effect_, nullptr);
        ASSERT_NE(g_editor, nullptr);
        dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effSetBlockSize, 0, k_block);
        dispatch(effMainsChanged, 0, 1);
    }
    void TearDown() override
    {
        if (effect_ != nullptr) {
            dispatch(effMainsChanged, 0, 0);
            dispatch(effClose);
        }
        g_editor = nullptr;
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    // One block of a 220 Hz tone; answers the block's largest output magnitude.
    float process_block()
    {
        std::vector<float> in(k_block), out_l(k_block), out_r(k_block);
        for (int i = 0; i < k_block; ++i) {
            in[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(phase_));
            phase_ += 2.0 * 3.14159265358979 * 220.0 / 48000.0;
        }
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out_l.data(), out_r.data()};
        effect_->processReplacing(effect_, inputs, outputs, k_block);
        float peak = 0.0f;
        for (float v : out_l) {
            peak = std::isfinite(v) && std::isfinite(peak) ? std::max(peak, std::fabs(v)) : NAN;
        }
        return peak;
    }

    static constexpr int k_block = 4800;  // 0.1 s, one fade tick
    AEffect* effect_ = nullptr;
    double phase_ = 0.0;
    TempDir dir_{"preset_plugin"};
    ConfigHome home_{dir_.file("config")};
};

TEST_F(PresetPlugin, AOneSecondFadeReachesTheHostInSmallSteps)
{
    PresetPanel& panel = g_editor->panel;
    // Preset 1 holds the sound with Comb at 0 and Feedback at 0.2, the host then moves both.
    effect_->setParameter(effect_, k_comb, 0.0f);
    effect_->setParameter(effect_, k_fdbk_amount, 0.2f);
    panel.click(PresetPanel::k_mode_at);
    panel.click(PresetPanel::program_at(0));
    effect_->setParameter(effect_, k_comb, 1.0f);
    effect_->setParameter(effect_, k_fdbk_amount, 0.8f);
    ASSERT_EQ(effect_->getParameter(effect_, k_comb), 1.0f);
    ASSERT_NEAR(g_editor->manager.get_fade_time(), 1.0, 1e-9);
    ASSERT_TRUE(std::isfinite(process_block()));
    g_automation.clear();

    panel.click(PresetPanel::program_at(0));
    for (int tick = 0; tick < 15; ++tick) {
        panel.window.advance(0.1);
        EXPECT_TRUE(std::isfinite(process_block())) << tick;
    }

    std::map<int, std::vector<float>> steps;
    for (const auto& [index, value] : g_automation) {
        steps[index].push_back(value);
    }
    struct Case {
        int index;
        float from;
        float to;
    };
    for (const Case& c : {Case{k_comb, 1.0f, 0.0f}, Case{k_fdbk_amount, 0.8f, 0.2f}}) {
        SCOPED_TRACE(c.index);
        const std::vector<float>& v = steps[c.index];
        ASSERT_GE(v.size(), 9u);
        ASSERT_LE(v.size(), 11u);
        float prev = c.from;
        for (float x : v) {
            EXPECT_LE(std::fabs(x - prev), std::fabs(c.to - c.from) * 0.1f + 1e-4f);
            prev = x;
        }
        EXPECT_EQ(v.back(), c.to);
        EXPECT_EQ(effect_->getParameter(effect_, c.index), c.to);
    }
}

}  // namespace
