// The MIDI objects inside the plug-in object: host notes reach the comb voices with their
// sample offsets, controllers reach the parameters through the default map, and editor
// changes are echoed to the host's MIDI output.
#include "dsp/kestrel_dsp.h"
#include "frame/host_dsp_vst2_win.h"
#include "frame/host_gui_vst2_win.h"
#include "frame/vst2_win_plugin.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_mgr.h"
#include "param/normalized_param_interface.h"
#include "param/param_priority_list.h"
#include "preset/bank_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The host callback appends one three-byte entry for each event it receives. Tests clear this
// before the block they check.
std::vector<std::vector<unsigned char>> g_host_midi;  // what the plug-in sent the host

// Answers the version query and records the plug-in's output events; every other opcode gets 0.
VstIntPtr KESTREL_VST_CALL host_callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterProcessEvents: {
        const auto* events = static_cast<const VstEvents*>(ptr);
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            // Only the first three data bytes of each event are kept.
            const auto* e = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            g_host_midi.push_back({static_cast<unsigned char>(e->midiData[0]), static_cast<unsigned char>(e->midiData[1]),
                                   static_cast<unsigned char>(e->midiData[2])});
        }
        return 1;
    }
    default:
        return 0;
    }
}

// One instance built as the library's entry builds it.
struct Instance {
    // The steps follow a fixed order. The raw dsp pointer is taken before ownership moves into the
    // plug-in, so the test can still reach the DSP. Both bridges are wired to the plug-in before
    // the plug-in adopts them. The MIDI map, devices and default state are set before program 0 is
    // applied. Sample rate and block size are set before processing is switched on.
    Instance()
    {
        fxbase::BankManager bank;
        // The preset bank must load from the resource for program 0 to exist.
        EXPECT_EQ(fxbase::read_bank_resource("static_presets", bank), 0);
        auto dsp_owned = std::make_unique<KestrelDsp>();
        dsp = dsp_owned.get();
        auto host_dsp = std::make_unique<fxbase::HostDspVst2Win>();
        auto host_gui = std::make_unique<fxbase::HostGuiVst2Win>();
        plugin = std::make_unique<fxbase::Vst2WinPlugin>(&host_callback, std::move(dsp_owned), nullptr, dsp, bank,
                                                         vst_four_cc('K', 's', 't', 'r'));
        host_dsp->set_plugin(plugin.get());
        dsp->set_host_dsp(host_dsp.get());
        host_gui->set_plugin(plugin.get());
        plugin->adopt_bridges(std::move(host_dsp), std::move(host_gui));
        EXPECT_EQ(dsp->init(), 0);
        fxbase::MidiMgr* midi = plugin->get_midi_mgr();
        midi->set_options_root("Tessarine-Tests-MidiPlugin");  // not the user's options
        midi->set_nbr_lfo(KestrelDsp::k_nbr_lfo);
        midi->reset_map();
        plugin->get_midi_dispatcher()->build_lists();
        plugin->get_midi_dispatcher()->select_default(true);
        dsp->set_default_state();
        // This program change is what the first rendered block echoes to the host, four packets
        // per parameter.
        plugin->setProgram(0);
        effect = plugin->getAeffect();
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    }

    // A linear search by display name. It returns -1 when no parameter matches.
    int find_param(const char* name)
    {
        for (int k = 0; k < dsp->get_nbr_param(); ++k) {
            char text[128] = {};
            dsp->use_param(k)->get_name(text, sizeof(text));
            if (std::strcmp(text, name) == 0) {
                return k;
            }
        }
        return -1;
    }

    // All messages share one deltaFrames offset. events is sized before any pointer is taken, so
    // the pointers stay valid. The header block is sized for the actual pointer count, and it must
    // stay alive until the dispatcher returns.
    void send_midi(const std::vector<std::array<unsigned char, 3>>& messages, int offset)
    {
        std::vector<VstMidiEvent> events(messages.size());
        std::vector<VstEvent*> pointers;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            std::memset(&events[i], 0, sizeof(VstMidiEvent));
            events[i].type = kVstMidiType;
            events[i].byteSize = sizeof(VstMidiEvent);
            events[i].deltaFrames = offset;
            for (int b = 0; b < 3; ++b) {
                events[i].midiData[b] = static_cast<char>(messages[i][static_cast<std::size_t>(b)]);
            }
            pointers.push_back(reinterpret_cast<VstEvent*>(&events[i]));
        }
        std::vector<unsigned char> block(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(block.data());
        list->numEvents = static_cast<VstInt32>(pointers.size());
        std::memcpy(list->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
        effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f);
    }

    // Renders noise through the plug-in; answers the output (left channel).
    std::vector<float> render(int frames, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        std::vector<float> in_l(static_cast<std::size_t>(frames)), in_r(in_l.size()), out_l(in_l.size()), out_r(in_l.size());
        for (std::size_t i = 0; i < in_l.size(); ++i) {
            in_l[i] = noise(rng);
            // Both channels get the same noise, so the left output alone shows the comb's effect.
            in_r[i] = in_l[i];
        }
        float* ins[2] = {in_l.data(), in_r.data()};
        float* outs[2] = {out_l.data(), out_r.data()};
        effect->processReplacing(effect, ins, outs, frames);
        return out_l;
    }

    KestrelDsp* dsp = nullptr;
    std::unique_ptr<fxbase::Vst2WinPlugin> plugin;
    AEffect* effect = nullptr;
};

// The period (in samples) with the strongest normalised autocorrelation in [lo, hi].
int strongest_period(const std::vector<float>& x, int lo, int hi)
{
    int best = lo;
    double best_r = -1.0;
    // Each lag compares the signal with itself shifted by lag. The energies of both overlapping
    // parts normalise the sum.
    for (int lag = lo; lag <= hi; ++lag) {
        double num = 0.0, e0 = 0.0, e1 = 0.0;
        for (std::size_t i = static_cast<std::size_t>(lag); i < x.size(); ++i) {
            num += x[i] * x[i - static_cast<std::size_t>(lag)];
            e0 += x[i] * x[i];
            e1 += x[i - static_cast<std::size_t>(lag)] * x[i - static_cast<std::size_t>(lag)];
        }
        // The 1e-30 keeps silent input from dividing by zero. Because the comparison is strict, a
        // tie keeps the smaller lag.
        const double r = num / std::sqrt(e0 * e1 + 1e-30);
        if (r > best_r) {
            best_r = r;
            best = lag;
        }
    }
    return best;
}

TEST(MidiPlugin, AnswersTheMidiCanDoTexts)
{
    Instance inst;
    // effCanDo takes a mutable pointer, so each text is passed as a writable copy.
    for (const char* text : {"sendVstMidiEvent", "sendVstEvents", "receiveVstMidiEvent", "receiveVstEvents"}) {
        std::string copy = text;
        EXPECT_EQ(inst.effect->dispatcher(inst.effect, effCanDo, 0, 0, copy.data(), 0.0f), 1) << text;
    }
}

TEST(MidiPlugin, PolyNotesFromTheHostSetTheCombPitch)
{
    Instance inst;
    const int mode = inst.find_param("Comb Mode");
    ASSERT_GE(mode, 0);
    // The parameter index is turned into the host's index through use_reorder before the host-side
    // setParameter call.
    inst.plugin->setParameter(inst.plugin->use_reorder().to_host(mode), 1.0f);  // "MIDI Poly"
    std::mt19937 rng(7);
    struct Case {
        int note;
        double hz;
    };
    // Equal-temperament pitches: 69 is 440 Hz and 57, one octave lower, is 220 Hz.
    for (const Case& c : {Case{57, 220.0}, Case{69, 440.0}, Case{64, 329.63}}) {
        SCOPED_TRACE(c.note);
        inst.send_midi({{0x90, static_cast<unsigned char>(c.note), 100}}, 100);
        for (int b = 0; b < 20; ++b) {
            inst.render(512, rng);  // let the voice settle
        }
        const std::vector<float> out = inst.render(4096, rng);
        // Lags 40 to 400 at 44100 Hz cover about 1102 Hz down to 110 Hz. A 220 Hz comb has a
        // period near 200 samples, and 44100/200 = 220.5 lies within the 6.6 Hz tolerance.
        const int period = strongest_period(out, 40, 400);
        EXPECT_NEAR(44100.0 / period, c.hz, c.hz * 0.03) << "period " << period;
        // After the note-off, 40 blocks let the voice die away before the next case starts.
        inst.send_midi({{0x80, static_cast<unsigned char>(c.note), 0}}, 0);
        for (int b = 0; b < 40; ++b) {
            inst.render(512, rng);
        }
    }
}

TEST(MidiPlugin, ControllersSetParametersAndEditorChangesAreEchoed)
{
    Instance inst;
    std::mt19937 rng(1);
    g_host_midi.clear();
    inst.render(64, rng);  // the host program change of the start is echoed: 4 packets per NRPN
    // One render hands the pending echo to the host through audioMasterProcessEvents.
    EXPECT_EQ(g_host_midi.size(), 4u * KestrelDsp::k_nbr_param);

    // The default map: NRPN 12 drives parameter 12 (priority 125).
    inst.send_midi({{0xB0, 99, 0}, {0xB0, 98, 12}, {0xB0, 6, 64}, {0xB0, 38, 0}}, 0);
    // MSB 64 and LSB 0 form 64·128 = 8192 out of a 14-bit maximum of 16383.
    EXPECT_NEAR(inst.dsp->use_param(12)->get_norm_val(), 8192.0f / 16383.0f, 1e-6);
    g_host_midi.clear();
    inst.render(64, rng);
    EXPECT_TRUE(g_host_midi.empty());  // MIDI changes are not echoed
    // The write is made at priority 200 and queued as an echo.
    EXPECT_TRUE(inst.plugin->set_param_and_automate(5, 1.0f, 200));
    inst.render(64, rng);  // handed to the host at the next block
    // Value 1.0 becomes 16383, sent as MSB 127 and LSB 127 on NRPN 5.
    const std::vector<std::vector<unsigned char>> nrpn5 = {{0xB0, 99, 0}, {0xB0, 98, 5}, {0xB0, 6, 127}, {0xB0, 38, 127}};
    EXPECT_EQ(g_host_midi, nrpn5);
}

TEST(MidiPlugin, ControllersRankBetweenHostAutomationAndTheEditor)
{
    using fxbase::ParamPriority;
    Instance inst;
    std::mt19937 rng(3);
    inst.render(64, rng);
    // Sends NRPN 12 with the given MSB and LSB 0, and returns the parameter's normalised value
    // right after.
    const auto nrpn12 = [&](unsigned char msb) {
        inst.send_midi({{0xB0, 99, 0}, {0xB0, 98, 12}, {0xB0, 6, msb}, {0xB0, 38, 0}}, 0);
        return inst.dsp->use_param(12)->get_norm_val();
    };
    // The editor's gesture holds the parameter: the controller changes nothing.
    ASSERT_TRUE(inst.plugin->claim_param(12, ParamPriority::k_editor_gesture));
    const float held = inst.dsp->use_param(12)->get_norm_val();
    // The value is unchanged while the editor gesture holds the claim.
    EXPECT_EQ(nrpn12(100), held);
    inst.plugin->release_param(12, ParamPriority::k_editor_gesture);
    // Host automation holds it: the controller takes it over.
    ASSERT_TRUE(inst.plugin->claim_param(12, ParamPriority::k_host_automation));
    // MSB 32 gives 32·128 = 4096 out of 16383.
    EXPECT_NEAR(nrpn12(32), 4096.0f / 16383.0f, 1e-6);
    // The controller now holds it against host automation.
    EXPECT_FALSE(inst.plugin->can_set_param(12, ParamPriority::k_host_automation));
    EXPECT_TRUE(inst.plugin->can_set_param(12, ParamPriority::k_editor_gesture));
}

}  // namespace
