// The MIDI settings through a real setting file: the controller map and the device
// choice are saved by the setting manager and come back on load.
#include "basic/setting_mgr.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "frame/vst2_midi.h"
#include "midi_test_support.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(MidiSettingsFile, MapAndDevicesRoundTripThroughAFile)
{
    // The file is written in the system temp directory and removed at the end of the test.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kestrel-midi-settings.cfg.txt";
    test_support::ParamDsp dsp(37);
    fxbase::MidiMgr mgr;
    mgr.set_options_root(test_support::test_key_root());
    // The 37 parameters give the map something to bind, and index 40 lies beyond them.
    mgr.set_dsp(&dsp, nullptr);
    mgr.set_nbr_lfo(8);
    mgr.reset_map();
    fxbase::Vst2MidiDevSelComp host;
    fxbase::MidiDevSelDispatcher dispatcher(mgr);
    dispatcher.register_comp(&host);
    dispatcher.build_lists();
    dispatcher.select_default(true);
    fxbase::SettingMgr settings("Kestrel", 1.0, test_support::test_key_root());
    // The setting manager saves and loads the MIDI manager's settings as one of its clients.
    settings.add_client(&mgr);

    // The file text checked below shows this binding as "id_5 = cc_7" followed by the parameter's
    // name as a comment.
    mgr.bind(5, 7, 0);
    mgr.bind(40, 101, 3);
    // Input -1 differs from the default selection, so the load can be seen to restore it.
    ASSERT_EQ(dispatcher.select_input(-1), 0);
    ASSERT_EQ(settings.save_to_file(file.string()), 0);
    const auto saved = mgr.get_bindings();
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("id_5 = cc_7\t// Param 5"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("id_40 = rpn_3"), std::string::npos);
    }

    // Resetting the map and the devices makes the state differ from what was saved, which the next
    // assertion confirms.
    mgr.reset_map();
    dispatcher.select_default(true);
    ASSERT_NE(mgr.get_bindings(), saved);
    ASSERT_EQ(settings.load_from_file(file.string()), 0);
    EXPECT_EQ(mgr.get_bindings(), saved);
    EXPECT_EQ(dispatcher.current_input(), -1);
    EXPECT_EQ(dispatcher.current_output(), 0);
    // The reverse lookup through the loaded map finds parameter 40 for the RPN key.
    EXPECT_EQ(mgr.find_param(fxbase::midi_key_rpn(3)), 40);

    std::filesystem::remove(file);
    // Removes the per-test options tree, so later runs start empty.
    sys::PersistentKeyList::remove_tree(test_support::test_key_root());
}

}  // namespace
