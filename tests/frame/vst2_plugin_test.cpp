// The VST 2.0 adapter and its bridges, driven through the effect record as a host does,
// with a small stand-in DSP and editor that record what reaches them.
#include "basic/bounded_text.h"
#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "frame/host_dsp_vst2_win.h"
#include "frame/host_gui_vst2_win.h"
#include "frame/vst2_win_plugin.h"
#include "param/normalized_param_interface.h"
#include "preset/bank_manager.h"
#include "sys/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using fxbase::ParamPriority;

// A linear parameter from lo to hi; discrete ones are lists of hi - lo + 1 entries.
class FakeParam : public fxbase::NormalizedParamInterface {
public:
    // Keeps the name and unit pointers as given, without copying, so the texts must outlive the
    // parameter; here they are string literals.
    FakeParam(const char* name, const char* unit, double lo, double hi, bool discrete)
        : name_(name), unit_(unit), lo_(lo), hi_(hi), discrete_(discrete)
    {
    }
    void get_name(char* text, int size) const override { fxbase::copy_text(text, static_cast<std::size_t>(size), name_); }
    void get_unit(char* text, int size) const override { fxbase::copy_text(text, static_cast<std::size_t>(size), unit_); }
    bool is_discrete() const override { return discrete_; }
    // Maps 0..1 linearly onto lo..hi and rounds discrete results. For Mode (0..2), norm 0.3 gives
    // 0.6, which rounds to 1; for Cutoff, norm 0 gives 20.
    double conv_norm_to_real(float norm) const override
    {
        const double real = lo_ + norm * (hi_ - lo_);
        return discrete_ ? std::round(real) : real;
    }
    // Inverse of the map above, clamped to 0..1. Mix at 50 gives (50 - 0) / 100 = 0.5. Every
    // parameter here has hi above lo, so the division never meets zero.
    float conv_real_to_norm(double real) const override
    {
        return static_cast<float>(std::min(1.0, std::max(0.0, (real - lo_) / (hi_ - lo_))));
    }
    // Always one decimal, so a Mix of 30 shows as "30.0", as ParameterTextsAndTypedValues expects.
    void conv_real_to_text(char* text, int size, double real) const override
    {
        std::snprintf(text, static_cast<std::size_t>(size), "%.1f", real);
    }
    // ok holds only when strtod consumed the whole text. "50" passes, while "loud" leaves end at
    // text and fails. The value is clamped to lo..hi either way.
    double conv_text_to_real(const char* text, bool& ok) const override
    {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        ok = end != text && *end == '\0';
        return std::min(hi_, std::max(lo_, v));
    }

private:
    // Not owned; these point at the literals given to the constructor.
    const char* name_;
    const char* unit_;
    double lo_, hi_;
    bool discrete_;
};

// What the stand-ins saw; outlives them (the adapter deletes them).
struct Seen {
    // One entry per set_tempo call, in order, so a tempo delivered twice would show up twice.
    std::vector<float> tempos;
    int refreshes = 0;
    int loads = 0;
    int dsp_deinit = 0;
    int gui_deinit = 0;
    int deleted = 0;
    double sample_freq = 0.0;
    // Stays -1 until process_replacing first runs; after that it holds the rounding mode seen
    // inside the DSP.
    int rounding_in_process = -1;
    std::vector<std::string> gui_changes;  // "index value priority"
    std::vector<float> gui_tempos;
    std::vector<std::string> gui_calls;  // "open <parent>", "close", "idle"
    // Returned from FakeGui::open; tests set -1 to make the editor fail to open.
    int gui_open_result = 0;
    std::vector<std::thread::id> gui_threads;  // the thread of every editor call
    // These three are atomic because the audio thread in the threading tests updates them while
    // the test thread reads them.
    std::atomic<int> processing{0};            // process calls inside the DSP now
    std::atomic<int> processed{0};             // process calls that reached the DSP
    std::atomic<int> rate_under_process{0};    // set_sample_freq calls while one ran
};

// Four parameters, a stereo main input, a mono side input and one stereo output, with every call
// it receives written into Seen. The hooks let a test inject a call at a chosen moment inside
// program loading or a rate change.
class FakeDsp : public fxbase::DspInterface {
public:
    static constexpr int k_nbr_param = 4;
    // Each parameter starts at its norm-0 real value. Its automation level comes from levels, and
    // AutomationThresholdFollowsTheHostAfterResume depends on these levels 0, 1, 2, 2.
    explicit FakeDsp(Seen& seen) : seen_(seen)
    {
        const int levels[k_nbr_param] = {0, 1, 2, 2};
        for (int k = 0; k < k_nbr_param; ++k) {
            params_[k]->init_param(params_[k]->conv_norm_to_real(0.0f), levels[k]);
        }
    }
    // ClosingDeinitsAndDeletes expects exactly one deletion after effClose, so the plug-in owns
    // and destroys this object.
    ~FakeDsp() override { ++seen_.deleted; }
    int init() override { return 0; }
    void set_default_state() override {}
    void deinit() override { ++seen_.dsp_deinit; }
    fxbase::HostDspInterface* get_host_dsp() const override { return host_dsp_; }
    void set_host_dsp(fxbase::HostDspInterface* h) override { host_dsp_ = h; }
    fxbase::GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(fxbase::GuiInterface*) override {}
    basic::SettingMgrInterface* get_setting_mgr() override { return nullptr; }
    const basic::SettingMgrInterface* get_setting_mgr() const override { return nullptr; }
    int get_nbr_in_groups() const override { return 2; }
    // Index 0 is the two-channel main group; any other index gets the one-channel side group.
    const fxbase::PinGroup& use_in_group(int index) const override { return index == 0 ? main_in_ : side_in_; }
    int get_nbr_out_groups() const override { return 1; }
    const fxbase::PinGroup& use_out_group(int) const override { return main_out_; }
    // No clamping happens in set_sample_freq itself. PinsAndSetup expects rates outside
    // 44100..384000 to arrive already held inside this range.
    double get_min_sample_freq() const override { return 44100.0; }
    double get_max_sample_freq() const override { return 384000.0; }
    // Counts any call that lands while a process call is inside the DSP. It then stores the rate
    // and fires during_rate_change once, which lets a test start a process call exactly while a
    // rate is being taken.
    void set_sample_freq(double fs) override
    {
        if (seen_.processing.load() != 0) {
            ++seen_.rate_under_process;
        }
        seen_.sample_freq = fs;
        run_once(during_rate_change);
    }
    int get_nbr_param() const override { return k_nbr_param; }
    fxbase::NormalizedParamInterface* use_param(int index) override
    {
        // Out-of-range indices give nullptr; tests probe index 4 and 9 to check that the plug-in
        // refuses them.
        return index >= 0 && index < k_nbr_param ? params_[index].get() : nullptr;
    }
    void set_program_name(const std::string& name) override { program_name = name; }
    std::string get_program_name() const override { return program_name; }
    void set_lfo_phase(int, float) override {}
    // can_mono answers 1, which is why the record carries effFlagsCanMono. Every other key except
    // plugin_version answers 0.
    double get_info_num(const char* key) const override
    {
        if (std::strcmp(key, "plugin_version") == 0) {
            return version;
        }
        return std::strcmp(key, "can_mono") == 0 ? 1.0 : 0.0;
    }
    std::string get_info_str(const char* key) const override
    {
        if (std::strcmp(key, "plugin_name") == 0) {
            return "Kestrel";
        }
        return std::strcmp(key, "plugin_category") == 0 ? category : "";
    }
    void refresh_after_reset() override { ++seen_.refreshes; }
    void set_tempo(float bpm) override { seen_.tempos.push_back(bpm); }
    // Copies at most min(program size, 4) values, notifying each parameter. before_load fires
    // before the copy and after_load after it, so a host write can be placed on either side of the
    // load.
    int load_program(const fxbase::ProgramSlot& program) override
    {
        ++seen_.loads;
        run_once(before_load);
        for (int k = 0; k < std::min(program.get_nbr_param(), k_nbr_param); ++k) {
            params_[k]->set_norm_and_notify(program.get_param(k));
        }
        run_once(after_load);
        return 0;
    }
    int store_program(fxbase::ProgramSlot&) const override { return 0; }
    // processing rises before the work and falls after it, so a concurrent set_sample_freq sees a
    // nonzero count; processed only grows. Only channel 0 is written, at half the input.
    void process_replacing(float** outputs, float** inputs, int n) override
    {
        ++seen_.processing;
        ++seen_.processed;
        seen_.rounding_in_process = std::fegetround();
        for (int i = 0; i < n; ++i) {
            outputs[0][i] = inputs[0][i] * 0.5f;
        }
        --seen_.processing;
    }
    // Adds half the input to what is already there. With out 1 and in 2, the result is 1 + 2 * 0.5
    // = 2, as ProcessRunsInRoundToNearest expects.
    void process_adding(float** outputs, float** inputs, int n) override
    {
        for (int i = 0; i < n; ++i) {
            outputs[0][i] += inputs[0][i] * 0.5f;
        }
    }

    std::string program_name;
    // The default category "effect" maps to kPlugCategEffect, and RecordAndIdentity overwrites it
    // per case.
    std::string category = "effect";
    // 1.0 is reported to the host as vendor version 256 (0x100).
    double version = 1.0;
    // Run once at that moment, to play a call from another thread arriving just then.
    std::function<void()> before_load;
    std::function<void()> after_load;
    std::function<void()> during_rate_change;

private:
    // The hook is moved out and cleared before it runs. A hook whose call re-enters the same path,
    // such as a process call during a rate change, therefore cannot fire a second time.
    static void run_once(std::function<void()>& hook)
    {
        if (hook) {
            const std::function<void()> f = std::move(hook);
            hook = nullptr;
            f();
        }
    }

    Seen& seen_;
    fxbase::HostDspInterface* host_dsp_ = nullptr;
    // Index 0 is continuous and index 1 is a three-value list. Index 2 has two values and index 3
    // is continuous over 0..100, which gives the three property kinds in ParameterProperties.
    std::unique_ptr<FakeParam> params_[k_nbr_param] = {
        std::make_unique<FakeParam>("Cutoff Frequency", "Hz", 20.0, 20000.0, false),
        std::make_unique<FakeParam>("Mode", "", 0.0, 2.0, true),
        std::make_unique<FakeParam>("Bypass", "", 0.0, 1.0, true),
        std::make_unique<FakeParam>("Mix", "%", 0.0, 100.0, false),
    };
    // Two main channels plus one side channel give numInputs 3.
    fxbase::PinGroup main_in_{"Main", "Left input", "Right input"};
    fxbase::PinGroup side_in_{"Side", "Side input"};
    fxbase::PinGroup main_out_{"Output", "Left output", "Right output"};
};

// Reports a 465 by 322 editor. It logs open, close and idle calls, every parameter change and
// tempo it is shown, and the thread each of those arrived on.
class FakeGui : public fxbase::GuiInterface {
public:
    explicit FakeGui(Seen& seen) : seen_(seen) {}
    int init() override { return 0; }
    void set_default_state() override {}
    void deinit() override { ++seen_.gui_deinit; }
    fxbase::HostGuiInterface* get_host_gui() const override { return nullptr; }
    void set_host_gui(fxbase::HostGuiInterface*) override {}
    fxbase::DspInterface* get_dsp() const override { return nullptr; }
    void set_dsp(fxbase::DspInterface*) override {}
    // Width 465 and height 322, which effEditGetRect turns into top 0, left 0, bottom 322, right
    // 465.
    void get_size(int& w, int& h) const override { w = 465, h = 322; }
    int open(void* parent) override
    {
        // The parent pointer is logged as an integer so a test can compare it with the exact
        // address it passed.
        seen_.gui_calls.push_back("open " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
        return seen_.gui_open_result;
    }
    void close() override { seen_.gui_calls.push_back("close"); }
    void idle() override
    {
        // What the editor has been told by now, as the idle call sees it.
        seen_.gui_calls.push_back("idle after " + std::to_string(seen_.gui_changes.size()) + " changes");
    }
    // Two decimals, so program 2's Mode value 0.3 at priority 200 logs as "1 0.30 200".
    void param_changed(int index, float value, int priority) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%d %.2f %d", index, value, priority);
        seen_.gui_changes.push_back(text);
        seen_.gui_threads.push_back(std::this_thread::get_id());
    }
    void show_tempo(float bpm) override
    {
        seen_.gui_tempos.push_back(bpm);
        seen_.gui_threads.push_back(std::this_thread::get_id());
    }

private:
    Seen& seen_;
};

// The host: answers from this state and records what the plug-in tells it.
struct TestHost {
    // When false, audioMasterGetTime answers 0, meaning the host has no time information.
    bool time_info = true;
    VstTimeInfo time{};
    // Answer to audioMasterGetNumAutomatableParameters, read on resume to decide which levels can
    // be automated.
    VstInt32 automatable = 0;
    VstInt32 quantization = 0;
    // Null means the host gives no directory, so the plug-in falls back to its own folder.
    const char* directory = nullptr;
    // Answer to audioMasterSizeWindow; 0 refuses the resize.
    VstIntPtr size_window = 1;
    std::vector<std::pair<VstInt32, float>> automations;
    int display_updates = 0;
    int want_midi = 0;
    int can_do = 0;
};
// A global, because host_callback is a plain function that gets no pointer to the fixture; SetUp
// resets it for every test.
TestHost test_host;

// Answers the plug-in's host calls from test_host. Version is 2400 and each call to automate,
// update the display, want MIDI or can-do is recorded. Pin-connected returns 0 only for index 0,
// and DspBridge reads 0 as connected, so only host input channel 0 counts as connected.
VstIntPtr KESTREL_VST_CALL host_callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterAutomate:
        test_host.automations.emplace_back(index, opt);
        return 0;
    case audioMasterGetTime:
        // Points at the same record each time, so changes made between process calls are seen on
        // the next query.
        return test_host.time_info ? reinterpret_cast<VstIntPtr>(&test_host.time) : 0;
    case audioMasterGetNumAutomatableParameters:
        return test_host.automatable;
    case audioMasterGetParameterQuantization:
        return test_host.quantization;
    case audioMasterUpdateDisplay:
        ++test_host.display_updates;
        return 1;
    case audioMasterWantMidi:
        ++test_host.want_midi;
        return 1;
    case audioMasterGetDirectory:
        return reinterpret_cast<VstIntPtr>(test_host.directory);
    case audioMasterCanDo:
        ++test_host.can_do;
        return 1;
    case audioMasterSizeWindow:
        return test_host.size_window;
    case audioMasterPinConnected:
        return index == 0 ? 0 : 1;
    default:
        return 0;
    }
}

// Eight programs of four values; program p has value (p + k) / 10 at k.
fxbase::BankManager make_bank(int programs = 8)
{
    // Program p gets value (p + k) / 10 at parameter k, so program 2 holds 0.3 at parameter 1 and
    // program 4 holds 0.6 at parameter 2. Each program is named after its index.
    fxbase::BankManager bank;
    bank.set_nbr_prog(programs);
    for (int p = 0; p < programs; ++p) {
        fxbase::ProgramSlot& slot = bank.use_prog(p);
        slot.set_nbr_param(FakeDsp::k_nbr_param);
        slot.set_name("Program " + std::to_string(p));
        for (int k = 0; k < FakeDsp::k_nbr_param; ++k) {
            slot.set_param(k, static_cast<float>(p + k) / 10.0f);
        }
    }
    return bank;
}

class Vst2PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset keeps recorded calls and settings from one test out of the next.
        test_host = TestHost{};
        test_host.time.tempo = 140.0;
        test_host.time.flags = kVstTempoValid;
        make();
    }
    // Closes only if the test has not already done so, since close() clears effect.
    void TearDown() override { close(); }

    // Built and wired as the entry does it, program 0 applied.
    void make(fxbase::BankManager bank = make_bank())
    {
        // The raw pointer is taken before ownership moves into the plug-in, so tests can still
        // reach the DSP directly.
        auto owned_dsp = std::make_unique<FakeDsp>(seen);
        dsp = owned_dsp.get();
        // The unique ID packs the four characters in order: 'K' 0x4B, 's' 0x73, 't' 0x74, 'r' 0x72
        // give 0x4B737472, the value RecordAndIdentity checks.
        plugin = new fxbase::Vst2WinPlugin(&host_callback, std::move(owned_dsp), std::make_unique<FakeGui>(seen), dsp,
                                           bank, vst_four_cc('K', 's', 't', 'r'));
        // Both bridges are pointed at the plug-in, and the DSP at its bridge, before any program
        // is applied, so the loading path can reach the host.
        host_dsp.set_plugin(plugin);
        dsp->set_host_dsp(&host_dsp);
        host_gui.set_plugin(plugin);
        plugin->settings_subdir = sys::join_path("Tessarine", "Kestrel VST2");
        // The records are cleared after program 0 is applied, so each test sees only what its own
        // calls cause.
        plugin->setProgram(0);
        effect = plugin->getAeffect();
        seen.gui_changes.clear();
        test_host.automations.clear();
        test_host.display_updates = 0;
        test_host.want_midi = 0;
    }
    void close()
    {
        // effClose destroys the plug-in, as ClosingDeinitsAndDeletes shows. Nulling effect keeps
        // TearDown from dispatching to it a second time.
        if (effect != nullptr) {
            dispatch(effClose);
            effect = nullptr;
        }
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(VstInt32 opcode, VstInt32 index = 0)
    {
        // The zeroed buffer means an opcode that writes nothing yields an empty string.
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    void process_once()
    {
        // Only the first input sample is 1. The three input pointers and two output pointers share
        // one buffer each, matching numInputs 3 and numOutputs 2.
        float in[16] = {1.0f};
        float out[16] = {};
        float* ins[] = {in, in, in};
        float* outs[] = {out, out};
        // Each call also makes the plug-in query the host's time, which the tempo tests rely on.
        effect->processReplacing(effect, ins, outs, 16);
    }

    Seen seen;
    FakeDsp* dsp = nullptr;
    fxbase::Vst2WinPlugin* plugin = nullptr;
    fxbase::HostDspVst2Win host_dsp;
    fxbase::HostGuiVst2Win host_gui;
    AEffect* effect = nullptr;
};

TEST_F(Vst2PluginTest, RecordAndIdentity)
{
    EXPECT_EQ(effect->uniqueID, 0x4B737472);
    EXPECT_EQ(effect->numPrograms, 8);
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(effect->numInputs, 3);  // a stereo and a mono group
    EXPECT_EQ(effect->numOutputs, 2);
    // Built with an editor (the fake one): the host is offered it.
    EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsCanMono | effFlagsHasEditor);
    EXPECT_EQ(text(effGetEffectName), "Kestrel");
    EXPECT_EQ(text(effGetVendorString), "Tessarine");
    // The product string joins the vendor, the name and the version with two decimals.
    EXPECT_EQ(text(effGetProductString), "Tessarine Kestrel 1.00");
    EXPECT_EQ(dispatch(effGetVstVersion), 2200);
    EXPECT_EQ(dispatch(effKeysRequired), 0);
    EXPECT_EQ(dispatch(effGetCurrentMidiProgram), -1);
    EXPECT_EQ(dispatch(effGetNumProgramCategories), 1);
    EXPECT_EQ(dispatch(effIdentify), 0x4E764566);

    // Each decimal digit becomes a hex digit: 1.25 gives 0x125, 4.35 gives 0x435, 1.0 gives 0x100
    // = 256 and 0.09 gives 9.
    const struct {
        double version;
        VstIntPtr answer;
    } versions[] = {{1.0, 256},   {1.25, 0x125}, {2.5, 0x250}, {0.09, 9},    {1.2, 0x120}, {1.1, 0x110},
                    {1.3, 0x130}, {2.01, 0x201}, {0.7, 0x070}, {4.35, 0x435}, {1.99, 0x199}, {0.0, 0}};
    for (const auto& v : versions) {
        dsp->version = v.version;
        EXPECT_EQ(dispatch(effGetVendorVersion), v.answer) << v.version;
    }
    const struct {
        const char* category;
        VstIntPtr answer;
    } categories[] = {{"", kPlugCategEffect}, {"effect", kPlugCategEffect}, {"hybrid", kPlugCategEffect},
                      {"instrument", kPlugCategSynth}, {"analyser", kPlugCategAnalysis}, {"Effect", kPlugCategUnknown}};
    for (const auto& c : categories) {
        dsp->category = c.category;
        EXPECT_EQ(dispatch(effGetPlugCategory), c.answer) << c.category;
    }
    const struct {
        const char* text;
        VstIntPtr answer;
    } can_do[] = {{"receiveVstTimeInfo", 1}, {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"offline", 0},
                  {"receivevsttimeinfo", 0}};
    for (const auto& c : can_do) {
        std::string t = c.text;
        EXPECT_EQ(dispatch(effCanDo, 0, 0, t.data()), c.answer) << c.text;
    }
}

TEST_F(Vst2PluginTest, ParameterTextsAndTypedValues)
{
    EXPECT_EQ(text(effGetParamName, 0), "Cutoff Frequency");
    EXPECT_EQ(text(effGetParamLabel, 0), "Hz");
    EXPECT_EQ(text(effGetParamDisplay, 3), "30.0");  // program 0: 0.3 of 0..100
    // An out-of-range index must leave the host's buffer as it was.
    char untouched[32] = "keep";
    dispatch(effGetParamName, 4, 0, untouched);
    EXPECT_STREQ(untouched, "keep");

    // A null text reports 1 yet leaves parameter 0 at program 0's value (0 + 0) / 10 = 0.
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, nullptr), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.0f);  // a null text changes nothing
    std::string fifty = "50";
    // "50" on Mix becomes (50 - 0) / 100 = 0.5 and displays as "50.0".
    EXPECT_EQ(dispatch(effString2Parameter, 3, 0, fifty.data()), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.5f);
    EXPECT_EQ(text(effGetParamDisplay, 3), "50.0");
    std::string junk = "loud";
    // Unparsable text and an out-of-range index both return 0 and leave Mix at 0.5.
    EXPECT_EQ(dispatch(effString2Parameter, 3, 0, junk.data()), 0);
    EXPECT_EQ(dispatch(effString2Parameter, 4, 0, fifty.data()), 0);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.5f);

    // Host values outside 0..1 are brought into range; NaN is refused.
    effect->setParameter(effect, 1, 1.5f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 1.0f);
    effect->setParameter(effect, 2, std::nanf(""));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 2), 0.2f);
    EXPECT_EQ(effect->getParameter(effect, 9), 0.0f);
}

TEST_F(Vst2PluginTest, ParameterProperties)
{
    struct Case {
        VstInt32 index;
        VstInt32 flags, min, max;
    };
    // Continuous maps to CanRamp, the three-value list to integer min and max 0..2, and the
    // two-value list to a switch.
    for (const Case& c : {Case{0, kVstParameterCanRamp, 0, 0}, Case{1, kVstParameterUsesIntegerMinMax, 0, 2},
                          Case{2, kVstParameterIsSwitch, 0, 0}}) {
        VstParameterProperties p;
        // The record is filled with 0x5a first, so the zero checks show that the plug-in cleared
        // every field, not only the ones it sets.
        std::memset(&p, 0x5a, sizeof(p));
        ASSERT_EQ(dispatch(effGetParameterProperties, c.index, 0, &p), 1);
        EXPECT_EQ(p.flags, c.flags) << c.index;
        EXPECT_EQ(p.minInteger, c.min) << c.index;
        EXPECT_EQ(p.maxInteger, c.max) << c.index;
        EXPECT_EQ(p.stepFloat, 0.0f);
        EXPECT_EQ(p.future[15], 0);
    }
    VstParameterProperties p{};
    dispatch(effGetParameterProperties, 0, 0, &p);
    EXPECT_STREQ(p.label, "Cutoff Frequency");
    // The short label is only the first seven characters of the name.
    EXPECT_STREQ(p.shortLabel, "Cutoff ");
    EXPECT_EQ(dispatch(effGetParameterProperties, 4, 0, &p), 0);
}

TEST_F(Vst2PluginTest, ProgramsAreListedSelectedRenamedAndCopied)
{
    EXPECT_EQ(text(effGetProgramNameIndexed, 7), "Program 7");
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 8, 0, nullptr), 0);

    // Program 2 holds (2 + 1) / 10 = 0.3 at parameter 1.
    dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(dispatch(effGetProgram), 2);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.3f);
    // The sound takes the program's name too: the editor shows it and stores it with a preset.
    EXPECT_EQ(dsp->program_name, "Program 2");
    // The host's program change reaches the editor with its priority, is not automated,
    // and releases each parameter: the host may write right away.
    ASSERT_EQ(seen.gui_changes.size(), 4u);
    EXPECT_EQ(seen.gui_changes[1], "1 0.30 200");
    EXPECT_TRUE(test_host.automations.empty());
    EXPECT_TRUE(plugin->can_set_param(1, ParamPriority::k_host_automation));

    // The DSP and the bank keep all 30 characters, while effGetProgramName returns only the first
    // 22.
    std::string long_name(30, 'n');
    dispatch(effSetProgramName, 0, 0, long_name.data());
    EXPECT_EQ(dsp->program_name, long_name);
    EXPECT_EQ(text(effGetProgramName), std::string(22, 'n'));
    EXPECT_EQ(text(effGetProgramNameIndexed, 2), long_name);

    // A host edit stays with its program when the host switches away and back.
    effect->setParameter(effect, 3, 0.9f);
    dispatch(effSetProgram, 0, 5);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.8f);
    dispatch(effSetProgram, 0, 2);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.9f);
    EXPECT_EQ(dsp->program_name, long_name);

    // Copies the current program, 2, into slot 6. Index 8 lies past the eight programs, so both
    // the copy and the switch are refused and program 2 stays current.
    EXPECT_EQ(dispatch(effCopyProgram, 6), 1);
    EXPECT_EQ(text(effGetProgramNameIndexed, 6), long_name);
    EXPECT_EQ(dispatch(effCopyProgram, 8), 0);
    EXPECT_EQ(dispatch(effSetProgram, 0, 8), 0);
    EXPECT_EQ(dispatch(effGetProgram), 2);
}

TEST_F(Vst2PluginTest, ChunksRoundTripAndBadOnesAreRefused)
{
    effect->setParameter(effect, 0, 0.75f);
    void* data = nullptr;
    const VstIntPtr bank_size = dispatch(effGetChunk, 0, 0, &data);
    // Each program record is 12 + 64 + 16 = 92 bytes, so eight programs give 8 + 8 * 92 = 744. The
    // header holds the count 8 and the record size 92 as big-endian 32-bit words.
    const std::size_t record = 12 + 64 + 4 * 4;
    ASSERT_EQ(bank_size, static_cast<VstIntPtr>(8 + 8 * record));
    const std::vector<std::uint8_t> bank(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + bank_size);
    EXPECT_EQ(std::vector<std::uint8_t>(bank.begin(), bank.begin() + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 8, 0, 0, 0, static_cast<std::uint8_t>(record)}));
    // Index 1 returns only the current program, a single 92-byte record.
    EXPECT_EQ(dispatch(effGetChunk, 1, 0, &data), static_cast<VstIntPtr>(record));
    const std::vector<std::uint8_t> program(static_cast<std::uint8_t*>(data),
                                            static_cast<std::uint8_t*>(data) + record);

    // A fresh plug-in takes the saved bank. Its current program 0 is applied again, so parameter 0
    // returns to the saved 0.75.
    close();
    make();
    std::vector<std::uint8_t> copy = bank;
    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.75f);  // the current program re-applied

    // The host's size is checked: a chunk announcing more than it carries is refused.
    dispatch(effSetProgram, 0, 3);
    copy = bank;
    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size() - 1), copy.data()), 0);
    copy = program;
    EXPECT_EQ(dispatch(effSetChunk, 1, static_cast<VstIntPtr>(copy.size() - 4), copy.data()), 0);
    EXPECT_EQ(dispatch(effGetProgram), 3);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.3f);

    // A program chunk lands in the current program.
    EXPECT_EQ(dispatch(effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.75f);
    EXPECT_EQ(text(effGetProgramName), "Program 0");

    // A bank of 3 programs is taken while the current program is below 3, not otherwise.
    fxbase::BankManager small = make_bank(3);
    std::vector<std::uint8_t> body(small.get_size());
    small.write(body.data());
    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(body.size()), body.data()), 0);
    EXPECT_EQ(effect->numPrograms, 8);
    dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(body.size()), body.data()), 1);
    EXPECT_EQ(effect->numPrograms, 3);
    EXPECT_EQ(dispatch(effCopyProgram, 3), 0);
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &data), static_cast<VstIntPtr>(8 + 3 * record));
}

TEST_F(Vst2PluginTest, ArbitrationBetweenEditorAndHost)
{
    // The editor's gesture holds the parameter against host automation for a while.
    ASSERT_TRUE(host_gui.set_param_and_automate(3, 0.6f, ParamPriority::k_editor_gesture));
    ASSERT_EQ(test_host.automations.size(), 1u);
    EXPECT_EQ(test_host.automations[0], (std::pair<VstInt32, float>{3, 0.6f}));
    EXPECT_EQ(test_host.display_updates, 1);
    effect->setParameter(effect, 3, 0.1f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.6f);
    // The editor learns of its own gesture value only at idle.
    dispatch(effEditIdle);
    ASSERT_FALSE(seen.gui_changes.empty());
    EXPECT_EQ(seen.gui_changes.back(), "3 0.60 200");

    // Host automation, in turn, is neither echoed to the host nor refused by a lower source.
    effect->setParameter(effect, 1, 0.9f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.9f);
    EXPECT_EQ(test_host.automations.size(), 1u);
    EXPECT_FALSE(plugin->set_param_from(1, 0.2f, ParamPriority::k_editor_animation));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.9f);

    // The editor applying a program records every parameter it could claim.
    fxbase::BankManager bank = make_bank();
    test_host.automations.clear();
    // Parameters 0 to 2 of program 4 are automated, while parameter 3 is skipped because the
    // gesture still holds it. The third record carries (4 + 2) / 10 = 0.6.
    host_gui.apply_program(bank.use_prog(4), ParamPriority::k_editor_program);
    ASSERT_EQ(test_host.automations.size(), 3u);  // parameter 3 is still held by the gesture
    EXPECT_EQ(test_host.automations[0].first, 0);
    EXPECT_FLOAT_EQ(test_host.automations[2].second, 0.6f);  // parameter 2 of program 4
}

TEST_F(Vst2PluginTest, AutomationThresholdFollowsTheHostAfterResume)
{
    // Levels: parameter 0 -> 0, 1 -> 1, 2 and 3 -> 2.
    const struct {
        VstInt32 host_count;
        bool automatable[4];
    } cases[] = {{0, {true, true, true, true}}, {1, {true, false, false, false}}, {3, {true, true, false, false}},
                 {4, {true, true, true, true}}};
    for (const auto& c : cases) {
        close();
        make();
        test_host.automatable = c.host_count;
        // The host's count is read on resume, so each case sets it before effMainsChanged.
        dispatch(effMainsChanged, 0, 1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(dispatch(effCanBeAutomated, k), c.automatable[k] ? 1 : 0) << c.host_count << " " << k;
        }
        // Index 4 is outside the four parameters, yet the answer is still 1.
        EXPECT_EQ(dispatch(effCanBeAutomated, 4), 1);
        EXPECT_EQ(test_host.want_midi, 1);  // resume asks for MIDI when the DSP object is there
    }
}

TEST_F(Vst2PluginTest, TempoReachesTheDspWhenItChanges)
{
    struct Step {
        bool time_info;
        VstInt32 flags;
        double tempo;
    };
    // The test's SetUp leaves 140 valid, so the first call delivers 140 and the repeat does not.
    // 90 without the valid flag, 90 without time information and 0 are all skipped, and only 90.5
    // gets through.
    const Step steps[] = {
        {true, kVstTempoValid, 140.0}, {true, kVstTempoValid, 140.0},  // unchanged: once
        {true, 0, 90.0},                                               // not valid
        {false, kVstTempoValid, 90.0},                                 // no time information
        {true, kVstTempoValid, 0.0},                                   // nonsense
        {true, kVstTempoValid, 90.5},
    };
    for (const Step& s : steps) {
        test_host.time_info = s.time_info;
        test_host.time.flags = s.flags;
        test_host.time.tempo = s.tempo;
        process_once();
    }
    EXPECT_EQ(seen.tempos, (std::vector<float>{140.0f, 90.5f}));
}

TEST_F(Vst2PluginTest, ProcessRunsInRoundToNearest)
{
    // The process call runs the DSP in round-to-nearest and gives the caller back FE_UPWARD
    // afterwards.
    std::fesetround(FE_UPWARD);
    process_once();
    const int after = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(seen.rounding_in_process, FE_TONEAREST);
    EXPECT_EQ(after, FE_UPWARD);

    float in[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    float out[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float* ins[] = {in, in, in};
    float* outs[] = {out, out};
    effect->process(effect, ins, outs, 4);
    EXPECT_EQ(out[3], 2.0f);  // accumulated
}

TEST_F(Vst2PluginTest, PinsAndSetup)
{
    // Input 1 is the right channel of the stereo main group, and input 2 is the mono side channel.
    VstPinProperties pin{};
    ASSERT_EQ(dispatch(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Right input");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    ASSERT_EQ(dispatch(effGetInputProperties, 2, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Side input");
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    // Refused pin queries must leave the '#' filling in place.
    std::memset(&pin, '#', sizeof(pin));
    EXPECT_EQ(dispatch(effGetInputProperties, 3, 0, &pin), 0);
    EXPECT_EQ(dispatch(effGetOutputProperties, -1, 0, &pin), 0);
    EXPECT_EQ(pin.label[0], '#');

    const int refreshes = seen.refreshes;
    dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(seen.sample_freq, 96000.0);
    // Rates outside the DSP's range are held inside it; NaN is ignored.
    for (const auto& [rate, taken] : {std::pair{0.0f, 44100.0}, {1e9f, 384000.0}, {std::nanf(""), 384000.0}}) {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(seen.sample_freq, taken) << rate;
    }
    EXPECT_EQ(plugin->getSampleRate(), 384000.0f);
    dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(seen.refreshes, refreshes + 4);
    // The call reports success, but the DSP keeps 384000.
    EXPECT_EQ(dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, 48000.0f), 1);
    EXPECT_EQ(seen.sample_freq, 384000.0);  // stored only
}

TEST_F(Vst2PluginTest, ClosingDeinitsAndDeletes)
{
    close();
    EXPECT_EQ(seen.dsp_deinit, 1);
    EXPECT_EQ(seen.gui_deinit, 1);
    EXPECT_EQ(seen.deleted, 1);
}

TEST_F(Vst2PluginTest, DspBridge)
{
    // can_tempo is 1 only while time information exists with the tempo-valid flag set.
    EXPECT_EQ(host_dsp.get_info_num("can_tempo"), 1.0);
    test_host.time.flags = 0;
    EXPECT_EQ(host_dsp.get_info_num("can_tempo"), 0.0);
    test_host.time_info = false;
    EXPECT_EQ(host_dsp.get_info_num("can_tempo"), 0.0);
    // A quantization of 0 or 1 gives 0, while 100 gives 1 / 100 = 0.01.
    for (const auto& [q, answer] : {std::pair{0, 0.0}, {1, 0.0}, {100, 0.01}}) {
        test_host.quantization = q;
        EXPECT_DOUBLE_EQ(host_dsp.get_info_num("param_quantization"), answer) << q;
    }
    EXPECT_EQ(host_dsp.get_info_num("other"), 0.0);

    fxbase::HostTempo tempo;
    tempo.wanted = true;
    // With no time information the query fails. With information but no valid tempo, wanted is
    // cleared instead.
    host_dsp.get_tempo(tempo);
    EXPECT_TRUE(tempo.failed);
    test_host.time_info = true;
    tempo = {};
    tempo.wanted = true;
    host_dsp.get_tempo(tempo);
    EXPECT_FALSE(tempo.failed);
    EXPECT_FALSE(tempo.wanted);  // no valid tempo in the record
    test_host.time.flags = kVstTempoValid;
    tempo.wanted = true;
    host_dsp.get_tempo(tempo);
    EXPECT_TRUE(tempo.wanted);
    EXPECT_EQ(tempo.tempo, 140.0);

    // Side-group channel 0 follows the two main channels, so it is host channel 2, which the host
    // callback reports as unconnected.
    EXPECT_TRUE(host_dsp.is_input_connected(0, 0));  // host channel 0
    EXPECT_FALSE(host_dsp.is_input_connected(1, 0));  // host channel 2
    EXPECT_FALSE(host_dsp.is_input_connected(1, 1));  // no such channel
    EXPECT_EQ(host_dsp.get_param_reorder(), &plugin->use_reorder());
    // A bridge never wired to a plug-in answers 0 and nullptr.
    fxbase::HostDspVst2Win unwired;
    EXPECT_EQ(unwired.get_info_num("can_tempo"), 0.0);
    EXPECT_EQ(unwired.get_param_reorder(), nullptr);
}

TEST_F(Vst2PluginTest, GuiBridge)
{
    EXPECT_EQ(host_gui.get_info_str("interface_standard"), "VST 2.0");
    EXPECT_EQ(host_gui.get_info_str("interface_info").rfind("VST is a trademark of Steinberg Media AG.\n", 0), 0u);
    EXPECT_EQ(host_gui.get_info_str("nothing"), "");
    EXPECT_EQ(host_gui.get_info_num("can_resize_window"), 0.0);
    // The resize question reaches the host exactly once through can-do, yet the answer stays 0.
    EXPECT_EQ(test_host.can_do, 1);
    test_host.size_window = 0;
    EXPECT_EQ(host_gui.resize_window(500, 400), 0);  // the host is not asked

    test_host.directory = nullptr;
    // A null host directory makes the plug-in use its own folder.
    const std::string own = plugin->get_plugin_dir();  // the test program's own folder
    EXPECT_FALSE(own.empty());
    test_host.directory = "/plugins";
    // In the platform's spelling: a backslash on Linux would be part of a file name.
    const char s = sys::path_separator();
    // The setting folder is the host directory joined with settings_subdir; an empty host
    // directory gives an empty result.
    EXPECT_EQ(host_gui.get_setting_dir(), std::string("/plugins") + s + "Tessarine" + s + "Kestrel VST2");
    test_host.directory = "";
    EXPECT_EQ(host_gui.get_setting_dir(), "");

    // The editor reaches the plug-in's MIDI manager (its learn and map pages need it).
    ASSERT_NE(plugin->get_midi_mgr(), nullptr);
    EXPECT_EQ(host_gui.get_midi_mgr(), plugin->get_midi_mgr());
    fxbase::HostGuiVst2Win unwired;
    EXPECT_EQ(unwired.get_midi_mgr(), nullptr);
}

// Host automation and the host's tempo arrive on the audio thread; the editor hears of
// them on its own thread, at its idle, with the newest value of each parameter.
TEST_F(Vst2PluginTest, TheEditorIsCalledOnlyOnItsOwnThread)
{
    // Parameter 1 is written twice but only 0.9 is shown, with priority 100 for host automation,
    // and the tempo of 100 follows at idle.
    test_host.time.tempo = 100.0;
    std::thread audio([this] {
        effect->setParameter(effect, 1, 0.2f);
        effect->setParameter(effect, 1, 0.9f);
        effect->setParameter(effect, 3, 0.5f);
        process_once();
    });
    audio.join();
    EXPECT_TRUE(seen.gui_changes.empty());
    EXPECT_TRUE(seen.gui_tempos.empty());

    dispatch(effEditIdle);
    EXPECT_EQ(seen.gui_changes, (std::vector<std::string>{"1 0.90 100", "3 0.50 100"}));
    EXPECT_EQ(seen.gui_tempos, std::vector<float>{100.0f});
    dispatch(effEditIdle);  // nothing new
    EXPECT_EQ(seen.gui_changes.size(), 2u);
    EXPECT_EQ(seen.gui_tempos.size(), 1u);
    // Every editor call has to come from the test thread, the one that dispatches effEditIdle.
    for (const std::thread::id id : seen.gui_threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// A host write that lands while a program change is under way ends up in the saved
// program exactly when it ends up in the sound, whichever side of the DSP's load it falls.
TEST_F(Vst2PluginTest, AWriteDuringAProgramChangeIsSavedAsItIsHeard)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "write before the DSP loads" : "write after the DSP loads");
        (before ? dsp->before_load : dsp->after_load) = [this] { effect->setParameter(effect, 0, 0.77f); };
        dispatch(effSetProgram, 0, before ? 3 : 5);
        const float heard = effect->getParameter(effect, 0);
        // Written before the load, 0.77 is overwritten by program 3's 0.3. Written after, 0.77
        // stays, and the saved program matches in both cases.
        EXPECT_FLOAT_EQ(heard, before ? 0.3f : 0.77f);
        EXPECT_FLOAT_EQ(plugin->use_bank().use_prog(before ? 3 : 5).get_param(0), heard);
    }
}

// A rate set while audio runs waits for the next resume; while suspended it is taken
// at once. Never inside a process call: one that arrives meanwhile is skipped (silence).
TEST_F(Vst2PluginTest, ANewRateReachesTheDspOnlyOutsideProcessing)
{
    // While suspended the rate goes to the DSP at once. After resume, 96000 is stored but the DSP
    // keeps 48000 until a suspend and the next resume deliver it.
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(seen.sample_freq, 48000.0);  // not resumed yet
    dispatch(effMainsChanged, 0, 1);
    process_once();
    dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(plugin->getSampleRate(), 96000.0f);
    process_once();
    EXPECT_EQ(seen.sample_freq, 48000.0);
    dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(seen.sample_freq, 48000.0);
    const int refreshes = seen.refreshes;
    dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(seen.sample_freq, 96000.0);
    EXPECT_GT(seen.refreshes, refreshes);

    // A process call that arrives while the DSP takes the rate (a host that resumes from
    // another thread) does not enter the DSP and answers silence.
    float in[16] = {1.0f};
    // The output is prefilled with 5 so that a skipped call can be told from one that never wrote.
    float out[16];
    std::fill_n(out, 16, 5.0f);
    float* ins[] = {in, in, in};
    float* outs[] = {out, out};
    const int processed = seen.processed.load();
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    // The hook fires inside set_sample_freq during the resume. That process call must not enter
    // the DSP and must zero the output, and the next call after the resume does enter.
    dsp->during_rate_change = [&] { effect->processReplacing(effect, ins, outs, 16); };
    dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(seen.sample_freq, 44100.0);
    EXPECT_EQ(seen.processed.load(), processed);
    EXPECT_EQ(std::count(out, out + 16, 0.0f), 16);
    process_once();
    EXPECT_EQ(seen.processed.load(), processed + 1);
}

// The host changes the rate and resumes from its user-interface thread while the audio
// thread keeps processing (a careless host; also run under ThreadSanitizer).
TEST_F(Vst2PluginTest, RateChangesFromAnotherThreadNeverMeetAProcessCall)
{
    // The rate changes only reach the DSP on resume, so the plug-in is resumed before the audio
    // thread starts.
    dispatch(effMainsChanged, 0, 1);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> in(1024, 0.25f);
        std::vector<float> out(1024);
        float* ins[] = {in.data(), in.data(), in.data()};
        float* outs[] = {out.data(), out.data()};
        while (!stop.load()) {
            effect->processReplacing(effect, ins, outs, 1024);
        }
    });
    // The loop waits until the audio thread is really processing, so every change below can race
    // with a process call.
    while (seen.processed.load() == 0) {
        std::this_thread::yield();  // the audio thread runs before the first change
    }
    for (int i = 0; i < 3000; ++i) {
        dispatch(effSetSampleRate, 0, 0, nullptr, i % 2 == 0 ? 48000.0f : 44100.0f);
        dispatch(effMainsChanged, 0, 1);
        if (i % 100 == 99) {
            std::this_thread::yield();
        }
    }
    stop = true;
    audio.join();
    // Any set_sample_freq that met a process call inside the DSP would raise this count.
    EXPECT_EQ(seen.rate_under_process.load(), 0);
}

// The host's tempo reaches the editor on the next idle: only the last of several
// changes, never a tempo of 0 or below, and an unchanged tempo not again.
TEST_F(Vst2PluginTest, TheEditorShowsTheLastPositiveHostTempoOnItsNextIdle)
{
    // The first idle empties anything pending, so each case starts clean.
    dispatch(effEditIdle);
    seen.gui_tempos.clear();
    struct Case {
        std::vector<double> tempos;  // one process call each, between two idle calls
        std::vector<float> shown;
    };
    // Only the last positive tempo of a batch is shown. 0 and -60 show nothing, 90 followed by 0
    // and -1 shows 90, and a repeated 90 shows nothing.
    const Case cases[] = {
        {{120.0, 130.0}, {130.0f}},
        {{0.0}, {}},
        {{-60.0}, {}},
        {{90.0, 0.0, -1.0}, {90.0f}},
        {{90.0}, {}},
        {{75.5}, {75.5f}},
    };
    for (const Case& c : cases) {
        for (double t : c.tempos) {
            test_host.time.tempo = t;
            process_once();
        }
        EXPECT_TRUE(seen.gui_tempos.empty()) << "not before the idle call";
        dispatch(effEditIdle);
        EXPECT_EQ(seen.gui_tempos, c.shown) << c.tempos.front();
        seen.gui_tempos.clear();
    }
}

TEST_F(Vst2PluginTest, EditorOpcodesReachTheEditorOnlyWhileItIsOpen)
{
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    // The size comes from FakeGui::get_size even though the editor has not been opened yet.
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1) << "known before the editor opens";
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((std::vector<int>{rect->top, rect->left, rect->bottom, rect->right}), (std::vector<int>{0, 0, 322, 465}));

    // An idle before opening reaches nothing, and a null parent is refused.
    dispatch(effEditIdle);
    EXPECT_TRUE(seen.gui_calls.empty()) << "no idle for a closed editor";
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, nullptr), 0) << "no parent window";

    int parent = 0;
    const std::string parent_text = std::to_string(reinterpret_cast<std::uintptr_t>(&parent));
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    // The log line "idle after 1 changes" shows that the pending change reaches the editor before
    // its idle call. The idle after effEditClose is not forwarded.
    effect->setParameter(effect, 0, 0.25f);  // host automation, shown on the next idle
    dispatch(effEditIdle);
    dispatch(effEditClose);
    dispatch(effEditIdle);
    EXPECT_EQ(seen.gui_calls, (std::vector<std::string>{"open " + parent_text, "idle after 1 changes", "close"}));

    // An editor that cannot open makes effEditOpen fail and gets no idle.
    seen.gui_calls.clear();
    // The editor's -1 makes effEditOpen return 0, and the editor then counts as closed.
    seen.gui_open_result = -1;
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, &parent), 0);
    dispatch(effEditIdle);
    EXPECT_EQ(seen.gui_calls, (std::vector<std::string>{"open " + parent_text}));
}

}  // namespace
