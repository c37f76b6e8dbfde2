#include "frame/kestrel_instance.h"

#include "basic/setting_mgr.h"
#include "dsp/kestrel_dsp.h"
#include "frame/host_dsp_vst2_win.h"
#include "frame/host_gui_vst2_win.h"
#include "frame/vst2_win_plugin.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_mgr.h"
#include "preset/bank_file.h"
#include "sys/path.h"

#include <memory>
#include <stdexcept>

namespace fxbase {

namespace {

constexpr VstInt32 k_unique_id = vst_four_cc('K', 's', 't', 'r');
constexpr const char* k_built_in_bank = "static_presets";
// The settings folder below the plug-in's folder: maker, then product.
constexpr const char* k_settings_maker = "Tessarine";
constexpr const char* k_settings_product = "Kestrel VST2";

// Builds, wires and initialises one instance. Throws on any failure, leaving nothing behind.
AEffect* make_instance(audioMasterCallback host, EditorFactory make_editor)
{
    fxbase::BankManager bank;
    auto dsp = std::make_unique<KestrelDsp>();
    KestrelDsp* dsp_object = dsp.get();
    auto host_dsp = std::make_unique<fxbase::HostDspVst2Win>();
    auto host_gui = std::make_unique<fxbase::HostGuiVst2Win>();
    // An editor that could not build itself (a missing picture or font) leaves the plug-in
    // without one: the host then shows its own controls. init only checks; the editor is
    // built when the host first opens it.
    std::unique_ptr<GuiInterface> gui = make_editor != nullptr ? make_editor() : nullptr;
    if (gui != nullptr && gui->init() != 0) {
        gui.reset();
    }
    GuiInterface* gui_object = gui.get();
    if (fxbase::read_bank_resource(k_built_in_bank, bank) != 0) {
        throw std::runtime_error("main() : Cannot read the built-in programs.");
    }

    // Owned by the plug-in object from here; its destructor tears the rest down.
    auto plugin = std::make_unique<fxbase::Vst2WinPlugin>(host, std::move(dsp), std::move(gui), dsp_object, bank,
                                                          k_unique_id);

    // Each bridge knows the plug-in before the DSP and the editor are given it.
    host_dsp->set_plugin(plugin.get());
    dsp_object->set_host_dsp(host_dsp.get());
    host_gui->set_plugin(plugin.get());
    dsp_object->set_gui(gui_object);
    if (gui_object != nullptr) {
        gui_object->set_host_gui(host_gui.get());
        gui_object->set_dsp(dsp_object);
    }
    plugin->adopt_bridges(std::move(host_dsp), std::move(host_gui));

    plugin->settings_subdir = sys::join_path(k_settings_maker, k_settings_product);
    if (dsp_object->init() != 0) {
        throw std::runtime_error("main() : Cannot initialize the DSP.");
    }
    // MIDI: the DSP's init has read the persistent options and built the default map;
    // the device lists follow, with the host's stream selected.
    if (fxbase::MidiMgr* midi = plugin->get_midi_mgr(); midi != nullptr) {
        plugin->get_midi_dispatcher()->build_lists();
        plugin->get_midi_dispatcher()->select_default(true);
    }
    const fxbase::BankManager& programs = plugin->use_bank();
    if (programs.get_nbr_prog() > 0 && programs.use_prog(0).get_extra_size() > 0) {
        plugin->programsAreChunks(true);
    }
    // The last setting file, when the user asked for it to be loaded at start.
    if (auto* settings = dynamic_cast<fxbase::SettingMgr*>(dsp_object->get_setting_mgr()); settings != nullptr) {
        settings->use_autoload().run_autoload();
    }
    dsp_object->set_default_state();
    plugin->setProgram(0);
    if (gui_object != nullptr) {
        gui_object->set_default_state();
    }
    return plugin.release()->getAeffect();
}

}  // namespace

// Operator new throws std::bad_alloc when memory runs out (no handler is installed that
// would make it return null), and that is caught below like any other failure.
AEffect* kestrel_entry(audioMasterCallback host, EditorFactory make_editor) noexcept
{
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    try {
        return make_instance(host, make_editor);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace fxbase

