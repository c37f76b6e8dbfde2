// The setup menu: its tree and dynamic entries, setting files through the dialogs, the
// autoload switch, the mouse mode the knobs follow, auto-bind, MIDI devices, the NRPN
// numbering, the web pages and the About box.

#include "basic/setting_mgr.h"
#include "editor/about_box.h"
#include "editor/setup_mgr.h"
#include "editor/web_site_jump.h"
#include "midi/midi_auto_bind_mgr.h"
#include "midi/midi_dev_selector_interface.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "presets_fixture.h"
#include "skinui/knob.h"
#include "skinui/toolkit_globals.h"
#include "sys/path.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace presets_test;

// Reads the file byte for byte with no newline translation, so a setting file can be compared
// exactly before and after a cancelled overwrite. A missing file gives an empty string, because
// the stream iterators start at end.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two inputs and one output; each selection answers `result` and, on success, opens.
class FakeDevices : public fxbase::MidiDevSelectorInterface {
public:
    // Returned by every select_input and select_output call. 0 means success and moves the current
    // index; any other value leaves the index as it was, which the failure case with -5 relies on.
    int result = 0;
    // Holds one entry per selection, such as "in 1" or "out -1", so a test can check the exact
    // index the menu passed, including -1 for None.
    std::vector<std::string> calls;

    int select_input(int index) override { return select("in", index, cur_in); }
    int select_output(int index) override { return select("out", index, cur_out); }
    void select_default(bool) override {}
    int input_count() const override { return 2; }
    int output_count() const override { return 1; }
    // Indices past the shown devices answer an empty name instead of failing.
    std::string input_name(int index) const override { return index == 0 ? "In A" : (index == 1 ? "In B" : ""); }
    std::string output_name(int index) const override { return index == 0 ? "Out A" : ""; }
    int current_input() const override { return cur_in; }
    int current_output() const override { return cur_out; }
    int save_settings(basic::ConfKeyMulti&) override { return 0; }
    int load_settings(const basic::ConfKeyMulti&) override { return 0; }

    // Starts with no input open (-1) and the first output open (0), which the device menus show as
    // "None*" and "Out A*".
    int cur_in = -1;
    int cur_out = 0;

private:
    // Logs the call before looking at result, so failed selections are recorded too. current
    // changes only when result is 0.
    int select(const char* what, int index, int& current)
    {
        calls.push_back(std::string(what) + " " + std::to_string(index));
        if (result == 0) {
            current = index;
        }
        return result;
    }
};

// The per-user keys of these tests, apart from the product's. They outlive the process
// (the registry under Wine, a folder tree on Linux), so each test starts and ends without
// them: a value stored by an earlier run must not show in a later one.
constexpr const char* k_test_root = "Tessarine-Tests-Setup";

struct FreshKeyRoot {
    // remove_tree uses the same root that the fixture hands to MidiMgr, SettingMgr and
    // SetupServices, so every key these tests write sits under it.
    FreshKeyRoot() { sys::PersistentKeyList::remove_tree(k_test_root); }
    ~FreshKeyRoot() { sys::PersistentKeyList::remove_tree(k_test_root); }
};

// A base before the members, so the keys are gone before any member reads them.
class SetupMenu : public ::testing::Test, private FreshKeyRoot {
protected:
    static constexpr skinui::Point k_button_at{10, 10};
    // The knob's box reaches 20 pixels to each side of this point, so the mouse-down 10 pixels
    // above it in the mouse-mode test lands on the knob.
    static constexpr skinui::Point k_knob_at{400, 200};

    // Members are built in declaration order, so driver_ exists before host_ and about_ take its
    // DSP. web_ appends each address to opened_ instead of opening a page, and answers success
    // with 0.
    SetupMenu()
        : host_(driver_.dsp()),
          about_(&driver_.dsp(), &host_, "Mar  4 2003"),
          web_([this](const char* address) {
              opened_.push_back(address);
              return 0;
          }),
          dialogs_scope_(dialogs_)
    {
        // The MIDI manager reads its options from the test root, which FreshKeyRoot has just
        // emptied. It is then registered with settings_, so setting files save and load its
        // bindings.
        midi_.set_dsp(&driver_.dsp(), nullptr);
        midi_.set_options_root(k_test_root);
        midi_.read_options();
        settings_.add_client(&midi_);
        root_.add_child(group_, 322);
        window_.set_roots(nullptr, &root_);
        root_.set_position({0, 0});
        button_.set_bounding_box({0, 0, 17, 15});
        group_.add_control(button_);
        button_.set_position(k_button_at);
        knob_.set_bounding_box({-20, -20, 20, 20});
        group_.add_control(knob_);
        knob_.set_position(k_knob_at);
        window_.open();
    }
    // The body runs before any member is destroyed, so the listener is detached while both button_
    // and mgr_ still exist. The mouse mode is reset to 0 because the mouse-mode test changes that
    // toolkit global.
    ~SetupMenu() override
    {
        if (mgr_ != nullptr) {
            button_.remove_listener(&mgr_->use_ctrl_listener());
        }
        skinui::set_mouse_compatibility(0);
    }

    // Every service points at a fixture member, so the menu acts on objects the tests inspect
    // directly. options_root keeps the mouse-mode key under the test root.
    fxbase::SetupServices services()
    {
        fxbase::SetupServices s;
        s.settings = &settings_;
        s.autoload = &settings_.use_autoload();
        s.midi = &midi_;
        s.devices = &devices_;
        s.about = &about_;
        s.web = &web_;
        s.options_root = k_test_root;
        return s;
    }
    // The old manager's listener is removed before the manager is replaced, so button_ never keeps
    // a pointer to a destroyed manager. The new listener makes the next click on button_ open the
    // new manager's menu.
    fxbase::SetupMgr& make(bool web, bool nrpn)
    {
        if (mgr_ != nullptr) {
            button_.remove_listener(&mgr_->use_ctrl_listener());
        }
        mgr_ = std::make_unique<fxbase::SetupMgr>(web, nrpn, services());
        button_.push_back_listener(&mgr_->use_ctrl_listener());
        return *mgr_;
    }
    // Clicks the setup button; the menu the window then shows.
    skinui::MenuList& open()
    {
        // Presses 2 pixels inside the button's 17 by 15 box.
        window_.mouse_down({k_button_at.x + 2, k_button_at.y + 2});
        window_.mouse_up({k_button_at.x + 2, k_button_at.y + 2});
        // When no menu shows, the failure is recorded and the manager's own root is returned, so
        // the calling test goes on instead of dereferencing null.
        skinui::MenuList* menu = window_.shown_menu();
        EXPECT_NE(menu, nullptr);
        return menu != nullptr ? *menu : mgr_->use_root();
    }
    static skinui::MenuEntry* find(const skinui::MenuList& list, const std::string& prefix)
    {
        // rfind at position 0 is a starts-with test, and the first match wins. For example,
        // "Autoload" finds "Autoload [Undefined]". When nothing matches, the result is null.
        for (skinui::MenuEntry* e : list.entries()) {
            if (e->get_text().rfind(prefix, 0) == 0) {
                return e;
            }
        }
        return nullptr;
    }
    static skinui::MenuItem& item(const skinui::MenuList& list, const std::string& prefix)
    {
        // The dynamic_cast turns down delimiters and sub-menus. A prefix that names a sub-menu
        // therefore throws, just like a prefix that matches nothing.
        auto* i = dynamic_cast<skinui::MenuItem*>(find(list, prefix));
        if (i == nullptr) {
            throw std::runtime_error("no item " + prefix);
        }
        return *i;
    }
    // Opens the menu and chooses the entry whose text starts with `prefix` (searched in
    // the sub-menu `sub` when given).
    void choose(const std::string& prefix, const char* sub = nullptr)
    {
        skinui::MenuList& menu = open();
        const skinui::MenuList* list = &menu;
        if (sub != nullptr) {
            // The sub-menu, for example "Input device", is looked up in the opened top menu, and
            // the item prefix is then searched only inside it.
            list = dynamic_cast<skinui::MenuList*>(find(menu, sub));
            ASSERT_NE(list, nullptr);
        }
        // choose_menu_item answers 0 when it takes the id. The prefix is streamed so that a
        // failure names the entry.
        ASSERT_EQ(window_.choose_menu_item(item(*list, prefix).get_id()), 0) << prefix;
    }
    std::string stored_mouse_mode()
    {
        std::string value;
        // Reads the persistent key directly instead of going through the manager, so the test sees
        // what was actually stored.
        sys::PersistentKeyList(k_test_root, true).read(fxbase::SetupMgr::k_mouse_value, value);
        return value;
    }

    TempDir dir_{"setup_menu"};
    ConfigHome home_{dir_.file("config")};
    dsptest::DspDriver driver_;
    RecordingHostGui host_;
    fxbase::MidiMgr midi_;
    // The version given here appears in the About text as "1.00".
    fxbase::SettingMgr settings_{"Kestrel", 1.0, k_test_root};
    FakeDevices devices_;
    AboutBox about_;
    std::vector<std::string> opened_;
    // opened_ is declared before web_, so the lambda that captures this always writes into a
    // vector that already exists.
    WebSiteJump web_;
    ScriptedDialogs dialogs_;
    // Built after dialogs_ and destroyed before it, so message boxes and file dialogs answer from
    // the script while the fixture lives.
    DialogScope dialogs_scope_;
    skinui::WindowOffscreen window_{465, 322};
    skinui::CtrlGroupSplit root_{0};
    skinui::CtrlGroupItem group_;
    skinui::PushButton button_;
    skinui::Knob knob_;
    std::unique_ptr<fxbase::SetupMgr> mgr_;
};

TEST_F(SetupMenu, TheTreeFollowsTheWebAndNrpnFlags)
{
    struct Case {
        bool web;
        bool nrpn;
        std::vector<std::string> top;
    };
    // The settings and MIDI groups that every case shares. "Autoload [Undefined]" is the text
    // while no latest file is known.
    const std::vector<std::string> settings = {"Settings", "Load...", "Save...", "Autoload [Undefined]",
                                               "Enhanced mouse mode", "MIDI", "Auto-bind", "Input device",
                                               "Output device"};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), settings.begin(), settings.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The web flag adds a heading and four pages after About..., and the nrpn flag adds one entry
    // at the end.
    const Case cases[] = {
        {false, false, with({"About..."}, {})},
        {false, true, with({"About..."}, {"Old erroneous nrpn behaviour"})},
        {true, false,
         with({"About...", "Tessarine on the web", "Product info...", "Updates...", "Documentation...", "Presets..."},
              {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.web) + std::to_string(c.nrpn));
        make(c.web, c.nrpn);
        skinui::MenuList& menu = open();
        std::vector<std::string> texts;
        for (const skinui::MenuEntry* e : menu.entries()) {
            texts.push_back(e->get_text());
        }
        EXPECT_EQ(texts, c.top);
        // Headings are entries with text, so index 1 is the first heading: the web heading when
        // web is on, and "Settings" otherwise.
        EXPECT_EQ(menu.entries()[1]->kind(), skinui::MenuEntry::Kind::delimiter);
        EXPECT_EQ(find(menu, "Input device")->kind(), skinui::MenuEntry::Kind::list);
    }
}

TEST_F(SetupMenu, WebEntriesAndAboutBox)
{
    make(true, false);
    // Each page is this base address, with an action parameter added for every page except product
    // info.
    const std::string base = "https://kestrel.example/webjump?productid=71&version=256";
    const std::pair<const char*, std::string> pages[] = {
        {"Product info...", base},
        {"Updates...", base + "&action=update"},
        {"Documentation...", base + "&action=documentation"},
        {"Presets...", base + "&action=preset"},
    };
    for (const auto& [entry, address] : pages) {
        // Cleared before each choice, so exactly one opened address is counted per entry.
        opened_.clear();
        choose(entry);
        ASSERT_EQ(opened_.size(), 1u) << entry;
        EXPECT_EQ(opened_[0], address);
    }

    choose("About...");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // The box text ends with the host bridge's interface_info answer. The built year comes from
    // the string given to about_.
    EXPECT_EQ(dialogs_.boxes[0], "About...|Kestrel\nVersion  1.00\n\nBuilt 2003\n\nTessarine\n\n"
                                 "https://kestrel.example/\n\nTest host bridge.|0|0");

    const std::pair<const char*, const char*> years[] = {
        {"Mar  4 2003", "2003"}, {"2003-03-04", "2003"}, {"Dec 31 1999 x", "1999"}, {"", ""}, {"12345", ""}};
    for (const auto& [date, year] : years) {
        EXPECT_EQ(AboutBox::year_of(date), year) << date;
    }
}

TEST_F(SetupMenu, AutoloadEntryShowsTheLatestFileAndToggles)
{
    make(false, false);
    // p63 has 63 characters and fits whole. p70 has 70 characters and gets shortened.
    const std::string p63 = "/" + std::string(62, 'a');
    const std::string p70 = "/home/user/" + std::string(49, 'b') + "/x.cfg.txt";
    ASSERT_EQ(p70.size(), 70u);
    struct Case {
        std::string path;
        std::string text;
    };
    // p70.substr(9) keeps the last 61 characters, so the long path shows as "..." followed by
    // those 61.
    const Case cases[] = {
        {p63, "Autoload [" + p63 + "]"},
        {p70, "Autoload [..." + p70.substr(9) + "]"},
    };
    EXPECT_EQ(item(open(), "Autoload").get_text(), "Autoload [Undefined]");
    for (const Case& c : cases) {
        settings_.use_autoload().set_latest_file(c.path);
        EXPECT_EQ(item(open(), "Autoload").get_text(), c.text);
    }
    // The length is 10 for "Autoload [", 3 for the ellipsis, 61 for the path and 1 for the closing
    // bracket, 75 in all.
    EXPECT_EQ(fxbase::SetupMLAutoloadSettings::entry_text(true, p70).size(), 10u + 3u + 61u + 1u);

    EXPECT_FALSE(item(open(), "Autoload").is_ticked());
    // Each choice flips get_autoload, and the tick follows it.
    choose("Autoload");
    EXPECT_TRUE(settings_.use_autoload().get_autoload());
    EXPECT_TRUE(item(open(), "Autoload").is_ticked());
    choose("Autoload");
    EXPECT_FALSE(settings_.use_autoload().get_autoload());
}

TEST_F(SetupMenu, SettingFilesSaveAndLoadThroughTheDialogs)
{
    make(false, false);
    const std::string path = dir_.file("mine.cfg.txt");
    midi_.bind(3, 1, 0);  // controller 1 drives parameter 3
    // The scripted file dialog answers with this path. Saving to a path that is still free asks no
    // question.
    dialogs_.chosen_path = path;
    choose("Save...");
    EXPECT_TRUE(dialogs_.boxes.empty());
    ASSERT_EQ(dialogs_.file_requests.size(), 1u);
    const sys::FileDialogRequest& r = dialogs_.file_requests[0];
    EXPECT_EQ(r.title, "Save Setting File");
    EXPECT_TRUE(r.save);
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].first, "Tessarine plug-in setting file (*.cfg.txt)");
    EXPECT_EQ(r.filters[0].second, "*.cfg.txt");
    const std::string written = read_text(path);
    EXPECT_NE(written.find("Kestrel_config_section"), std::string::npos);
    std::string latest;
    ASSERT_TRUE(settings_.use_autoload().get_latest_file(latest));
    EXPECT_EQ(latest, path);

    // Over the file: Cancel writes nothing, OK writes.
    midi_.reset_map();
    // Answer 1 to the overwrite box is taken as Cancel, so the bytes read back must match the
    // first save.
    dialogs_.box_answers = {1};
    choose("Save...");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0], "Conflict|" + path + "\nalready exists. Overwrite ?|1|1");
    EXPECT_EQ(read_text(path), written);

    // Loading brings the binding back and makes the file the latest one.
    settings_.use_autoload().set_latest_file("/elsewhere.cfg.txt");
    choose("Load...");
    EXPECT_EQ(dialogs_.file_requests.back().title, "Load Setting File");
    EXPECT_FALSE(dialogs_.file_requests.back().save);
    EXPECT_EQ(midi_.find_param(fxbase::midi_key_cc(1)), 3);
    ASSERT_TRUE(settings_.use_autoload().get_latest_file(latest));
    EXPECT_EQ(latest, path);

    // A file of another product is refused with its code; the latest file stays.
    const std::string other = dir_.file("other.cfg.txt");
    std::ofstream(other) << "Other_config_section =\n{\n}\n";
    dialogs_.chosen_path = other;
    dialogs_.boxes.clear();
    choose("Load...");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0], "Error|Can't load configuration file\n" + other + "\n\nCode -3071|0|0");
    ASSERT_TRUE(settings_.use_autoload().get_latest_file(latest));
    EXPECT_EQ(latest, path);

    // Cancelled dialogs do nothing and say nothing.
    dialogs_.boxes.clear();
    // With file_result at 1, the scripted file dialog reports Cancel for both the load and the
    // save that follow.
    dialogs_.file_result = 1;
    choose("Load...");
    choose("Save...");
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(SetupMenu, MouseModeIsStoredAtOnceAndTheKnobsFollowIt)
{
    // Missing counts as 0 (written back), and so does an invalid value.
    make(false, false);
    // make() alone writes the default "0" when no value is stored.
    EXPECT_EQ(stored_mouse_mode(), "0");
    sys::PersistentKeyList(k_test_root, true).write(fxbase::SetupMgr::k_mouse_value, "7");
    // The entry is ticked when the stored value is 0, so the invalid 7 read on opening shows as
    // ticked and is written back as "0".
    EXPECT_TRUE(item(open(), "Enhanced mouse mode").is_ticked());
    EXPECT_EQ(stored_mouse_mode(), "0");

    struct Step {
        const char* stored;
        bool ticked;
        int capture;
    };
    // Each choice flips the stored value at once. Going from 0 to 1 gives an unticked entry and
    // ordinary knob capture; going back to 0 gives relative capture.
    const Step steps[] = {{"1", false, skinui::MouseCapture::ordinary}, {"0", true, skinui::MouseCapture::relative}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stored);
        choose("Enhanced mouse mode");
        EXPECT_EQ(stored_mouse_mode(), s.stored);
        EXPECT_EQ(item(open(), "Enhanced mouse mode").is_ticked(), s.ticked);
        // A press inside the knob's box makes the knob the capturer, and its capture mode shows
        // which mouse mode the knob follows.
        window_.mouse_down({k_knob_at.x, k_knob_at.y - 10});
        EXPECT_EQ(window_.capturer(), &knob_);
        EXPECT_EQ(window_.capture_mode(), s.capture);
        window_.mouse_up({k_knob_at.x, k_knob_at.y - 10});
    }

    // A new editor picks the stored mode up before its menu is ever opened.
    sys::PersistentKeyList(k_test_root, true).write(fxbase::SetupMgr::k_mouse_value, "1");
    make(false, false);
    // make() pushes the stored value into the toolkit global, which the fixture destructor resets
    // to 0.
    EXPECT_EQ(skinui::get_mouse_compatibility(), 1);
}

TEST_F(SetupMenu, AutoBindEntryShowsTheTarget)
{
    make(false, false);
    ASSERT_NE(mgr_->use_autobind(), nullptr);
    EXPECT_EQ(item(open(), "Auto-bind").get_text(), "Auto-bind");
    EXPECT_FALSE(item(open(), "Auto-bind").is_ticked());
    choose("Auto-bind");
    EXPECT_TRUE(mgr_->use_autobind()->is_active());
    // While active without a target, the text asks for a parameter. Selecting parameter 2 arms it
    // in midi_, and the text then names it.
    EXPECT_EQ(item(open(), "Auto-bind").get_text(), "Auto-bind [now select a parameter]");
    EXPECT_TRUE(item(open(), "Auto-bind").is_ticked());
    mgr_->use_autobind()->select_target(2);
    EXPECT_EQ(midi_.get_armed(), 2);
    EXPECT_EQ(item(open(), "Auto-bind").get_text(), "Auto-bind [target : Comb]");
    choose("Auto-bind");
    EXPECT_FALSE(mgr_->use_autobind()->is_active());
    // Turning auto-bind off disarms the MIDI manager, and get_armed answers -1.
    EXPECT_EQ(midi_.get_armed(), -1);
    EXPECT_EQ(item(open(), "Auto-bind").get_text(), "Auto-bind");
}

TEST_F(SetupMenu, DeviceMenusTickTheOpenDeviceAndReportFailures)
{
    make(false, false);
    // Builds "name;" for each entry of a sub-menu and puts a star before the ";" on the ticked
    // one. The static_cast assumes that every entry in a device list is an item.
    auto ticks = [&](const char* sub) {
        std::string t;
        const auto* list = dynamic_cast<const skinui::MenuList*>(find(open(), sub));
        for (const skinui::MenuEntry* e : list->entries()) {
            t += e->get_text() + (static_cast<const skinui::MenuItem*>(e)->is_ticked() ? "*" : "") + ";";
        }
        return t;
    };
    // "None" stands for index -1, so cur_in -1 ticks None and cur_out 0 ticks Out A.
    EXPECT_EQ(ticks("Input device"), "None*;In A;In B;");
    EXPECT_EQ(ticks("Output device"), "None;Out A*;");

    choose("In B", "Input device");
    EXPECT_EQ(devices_.calls.back(), "in 1");
    EXPECT_EQ(ticks("Input device"), "None;In A;In B*;");
    // The open device chosen again is opened again; no box while that works.
    choose("Out A", "Output device");
    EXPECT_EQ(devices_.calls.back(), "out 0");
    choose("None", "Output device");
    EXPECT_EQ(devices_.calls.back(), "out -1");
    EXPECT_TRUE(dialogs_.boxes.empty());

    // From here every selection fails. Code -5 appears in an error box, and cur_in stays 1, so In
    // B keeps its tick.
    devices_.result = -5;
    choose("In A", "Input device");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0], "Error|Can't change MIDI device.\n\n\nCode -5|0|0");
    EXPECT_EQ(ticks("Input device"), "None;In A;In B*;");
}

TEST_F(SetupMenu, NrpnEntryTogglesTheOldNumbering)
{
    make(false, true);
    midi_.set_nrpn_numbering(1);
    // Numbering 1 leaves the entry unticked. Each choice flips between 1 and the old numbering 0,
    // and 0 is shown ticked.
    EXPECT_FALSE(item(open(), "Old erroneous").is_ticked());
    choose("Old erroneous");
    EXPECT_EQ(midi_.get_nrpn_numbering(), 0);
    EXPECT_TRUE(item(open(), "Old erroneous").is_ticked());
    choose("Old erroneous");
    EXPECT_EQ(midi_.get_nrpn_numbering(), 1);
}

TEST_F(SetupMenu, ServicesComeFromTheEditorsDspAndHostBridge)
{
    host_.midi_mgr = &midi_;
    midi_.set_dev_selector(&devices_);
    BridgeGui gui(&driver_.dsp(), &host_);
    // from_editor collects the services through the editor: settings from the DSP's setting
    // manager, midi from the host bridge's get_midi_mgr, and devices from that manager's selector.
    const fxbase::SetupServices s = fxbase::SetupServices::from_editor(gui);
    EXPECT_EQ(s.settings, driver_.dsp().get_setting_mgr());
    EXPECT_NE(s.autoload, nullptr);
    EXPECT_EQ(s.midi, &midi_);
    EXPECT_EQ(s.devices, &devices_);
    // devices_ is declared after midi_ and so is destroyed before it. Clearing the selector keeps
    // midi_ from holding a pointer to it.
    midi_.set_dev_selector(nullptr);
}

}  // namespace
