// A preset recalled in the editor of a real plug-in instance, made through the library's
// entry as a host makes it: the fade reaches the host as automation in small steps while
// audio runs.

#include "frame/kestrel_instance.h"
#include "presets_fixture.h"
#include "tests/host/abi_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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
        ASSERT_EQ(manager.init(*this, nullptr, panel.controls(), fxbase::PresetManager::k_default_resource), 0);
    }

    PresetPanel panel;
    fxbase::PresetManager manager{PresetPanel::k_nbr_prog};
};

PresetEditor* g_editor = nullptr;

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    auto editor = std::make_unique<PresetEditor>();
    g_editor = editor.get();
    return editor;
}

// The library's entry with the preset panel as the editor.
AEffect* KESTREL_VST_CALL entry(audioMasterCallback callback) { return fxbase::kestrel_entry(callback, &make_editor); }

class PresetPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        effect_ = host_.open(&entry, 48000.0, k_block);
        ASSERT_NE(effect_, nullptr);
        ASSERT_NE(g_editor, nullptr);
    }
    void TearDown() override
    {
        host_.close();
        g_editor = nullptr;
    }
    // One block of a 220 Hz tone; answers the block's largest output magnitude (NaN when
    // a sample is not finite).
    float process_block()
    {
        std::vector<float> in(k_block), out_l(k_block), out_r(k_block);
        for (int i = 0; i < k_block; ++i) {
            in[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(phase_));
            phase_ += 2.0 * 3.14159265358979 * 220.0 / 48000.0;
        }
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out_l.data(), out_r.data()};
        host_.process(inputs, outputs, k_block, 120.0);
        float peak = 0.0f;
        for (float v : out_l) {
            peak = std::isfinite(v) && std::isfinite(peak) ? std::max(peak, std::fabs(v)) : NAN;
        }
        return peak;
    }

    static constexpr int k_block = 4800;  // 0.1 s, one fade tick
    TempDir dir_{"preset_plugin"};
    ConfigHome home_{dir_.file("config")};
    abi_test::BareHost host_;
    AEffect* effect_ = nullptr;
    double phase_ = 0.0;
};

TEST_F(PresetPlugin, AOneSecondFadeReachesTheHostInSmallSteps)
{
    PresetPanel& panel = g_editor->panel;
    // Preset 1 holds the sound with Comb at 0 and Feedback at 0.2; the host then moves both.
    effect_->setParameter(effect_, k_comb, 0.0f);
    effect_->setParameter(effect_, k_fdbk_amount, 0.2f);
    panel.click(PresetPanel::k_mode_at);
    panel.click(PresetPanel::program_at(0));
    effect_->setParameter(effect_, k_comb, 1.0f);
    effect_->setParameter(effect_, k_fdbk_amount, 0.8f);
    ASSERT_EQ(effect_->getParameter(effect_, k_comb), 1.0f);
    ASSERT_NEAR(g_editor->manager.get_fade_time(), 1.0, 1e-9);
    ASSERT_TRUE(std::isfinite(process_block()));

    struct Case {
        int index;
        float from;
        float to;
    };
    const Case cases[] = {{k_comb, 1.0f, 0.0f}, {k_fdbk_amount, 0.8f, 0.2f}};
    std::vector<std::vector<float>> seen(std::size(cases));
    panel.click(PresetPanel::program_at(0));
    int ticks_automated = 0;
    for (int tick = 0; tick < 15; ++tick) {
        const long before = host_.automations();
        panel.window.advance(0.1);
        ticks_automated += host_.automations() > before ? 1 : 0;
        EXPECT_TRUE(std::isfinite(process_block())) << tick;
        for (std::size_t c = 0; c < std::size(cases); ++c) {
            seen[c].push_back(effect_->getParameter(effect_, cases[c].index));
        }
    }
    EXPECT_GE(ticks_automated, 9);
    EXPECT_LE(ticks_automated, 11);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].index);
        float prev = cases[c].from;
        for (float x : seen[c]) {
            EXPECT_LE(std::fabs(x - prev), std::fabs(cases[c].to - cases[c].from) * 0.1f + 1e-4f);
            prev = x;
        }
        EXPECT_NE(seen[c][4], cases[c].from);
        EXPECT_NE(seen[c][4], cases[c].to);
        EXPECT_EQ(seen[c].back(), cases[c].to);
    }
}

}  // namespace
