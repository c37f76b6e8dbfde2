// Reads arbitrary bytes as a setting file's "midi" section into the MIDI manager and its
// device choice. Every parameter must end with at most one key, and what was loaded must
// save and load back to the same bindings and device choice.
#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_mgr.h"
#include "frame/vst2_midi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "midi settings: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A null data pointer comes only with size 0 here, and then gives an empty view.
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    basic::ConfKeyFactory factory;
    const auto key = factory.create_from_text(text);
    auto* root = dynamic_cast<basic::ConfKeyMulti*>(key.get());
    // Only a section root that read without any error reaches the manager, so every failure past
    // this point is the manager's.
    if (root == nullptr || factory.get_error() != 0) {
        return 0;
    }

    fxbase::MidiMgr mgr;
    fxbase::Vst2MidiDevSelComp host;
    fxbase::MidiDevSelDispatcher dispatcher(mgr);
    dispatcher.register_comp(&host);
    dispatcher.build_lists();
    // Any clean root must load: a nonzero result aborts instead of being treated as rejected
    // input.
    if (mgr.load_settings(*root) != 0) {
        fail("load failed");
    }
    std::map<int, int> keys_per_param;
    for (const auto& [k, param] : mgr.get_bindings()) {
        // keys_per_param counts the keys bound to each parameter; a second key for the same
        // parameter, or a negative index, aborts.
        if (param < 0 || ++keys_per_param[param] > 1) {
            fail("a parameter with two keys or a negative index");
        }
    }

    basic::ConfKeyMulti saved("Kestrel_config_section");
    if (mgr.save_settings(saved) != 0) {
        fail("save failed");
    }
    // The saved section goes through text and the reader again, as a setting file would.
    const auto reread = basic::ConfKeyFactory().create_from_text(saved.write_to_string());
    auto* reread_root = dynamic_cast<basic::ConfKeyMulti*>(reread.get());
    if (reread_root == nullptr) {
        fail("saved text does not read back");
    }
    fxbase::MidiMgr other;
    fxbase::Vst2MidiDevSelComp other_host;
    fxbase::MidiDevSelDispatcher other_dispatcher(other);
    other_dispatcher.register_comp(&other_host);
    other_dispatcher.build_lists();
    // The second dispatcher starts from its default device choice, so the checks below pass only
    // if the loaded settings carry the first dispatcher's choice over that default.
    other_dispatcher.select_default(true);
    // The binding maps are compared whole, so a binding dropped or added by the save fails the
    // same way as a changed one.
    if (other.load_settings(*reread_root) != 0 || other.get_bindings() != mgr.get_bindings()
        || other_dispatcher.current_input() != dispatcher.current_input()
        || other_dispatcher.current_output() != dispatcher.current_output()) {
        fail("round trip changed the settings");
    }
    return 0;
}
