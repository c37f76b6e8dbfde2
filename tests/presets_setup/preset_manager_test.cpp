// The editor's preset panel: fades through the host bridge, the fade time, Store mode, the
// program menu, renaming, and bank files with their boxes.

#include "editor/preset_time_listeners.h"
#include "preset/bank_error.h"
#include "preset/bank_file.h"
#include "presets_fixture.h"
#include "sys/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace presets_test;
using fxbase::ProgramSlot;

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The panel's presets must match the first k_nbr_prog programs of the default resource; the fade
// starts at 1 s shown with two decimals, and -1 means no preset selected yet.
TEST_F(PresetFixture, StartsFromTheBuiltInBankWithAOneSecondFade)
{
    fxbase::BankManager builtin;
    ASSERT_EQ(fxbase::read_bank_resource(fxbase::PresetManager::k_default_resource, builtin), 0);
    ASSERT_GE(builtin.get_nbr_prog(), PresetPanel::k_nbr_prog);
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        EXPECT_EQ(preset(i).get_name(), builtin.use_prog(i).get_name()) << i;
        EXPECT_EQ(preset(i).get_values(), builtin.use_prog(i).get_values()) << i;
    }
    EXPECT_NEAR(manager_->get_fade_time(), 1.0, 1e-9);
    EXPECT_EQ(panel_.time_box.get_text(), "1.00");
    EXPECT_EQ(manager_->get_cur_prog(), -1);
    EXPECT_TRUE(host_.applied.empty());  // starting changes no sound
}

TEST_F(PresetFixture, WithoutTheBuiltInBankEveryPresetIsTheCurrentSound)
{
    set_sound({{k_comb, 0.25f}});
    dsp().set_program_name("Start");
    PresetPanel other;
    fxbase::PresetManager mgr(PresetPanel::k_nbr_prog);
    // With an unknown resource init returns k_no_resource yet still fills every slot, each a copy
    // of the current sound and its program name.
    EXPECT_EQ(mgr.init(gui_, nullptr, other.controls(), "no_such_bank"), fxbase::bank_error::k_no_resource);
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        ProgramSlot p;
        mgr.use_bank().get_prog(i, p);
        EXPECT_EQ(p.get_name(), "Start");
        EXPECT_EQ(p.get_values(), sound().get_values());
    }
}

TEST_F(PresetFixture, FadeTimeZeroAppliesThePresetAtTheFirstTickAndEnds)
{
    set_fade_time("0");
    EXPECT_EQ(manager_->get_fade_time(), 0.0);
    // Clicking only starts the fade; even with zero fade time the preset is applied by the first
    // tick, once, at priority 150, then the listener stops fading and later ticks apply nothing.
    panel_.click(PresetPanel::program_at(3));
    EXPECT_TRUE(host_.applied.empty()) << "nothing before the first tick";
    EXPECT_TRUE(manager_->use_number_listener(3)->is_fading());

    panel_.window.advance(0.1);
    ASSERT_EQ(host_.applied.size(), 1u);
    EXPECT_EQ(host_.applied[0].get_values(), preset(3).get_values());
    EXPECT_EQ(host_.applied[0].get_name(), preset(3).get_name());
    EXPECT_EQ(host_.priorities[0], 150);
    EXPECT_FALSE(manager_->use_number_listener(3)->is_fading());
    EXPECT_EQ(sound().get_values(), preset(3).get_values());

    panel_.window.advance(1.0);
    EXPECT_EQ(host_.applied.size(), 1u);
    EXPECT_EQ(manager_->get_cur_prog(), 3);
    EXPECT_EQ(panel_.name.get_text(), preset(3).get_name());
}

TEST_F(PresetFixture, OneSecondFadeMovesInTenStepsWithSteppedParametersAtTheFirst)
{
    set_sound({{k_comb, 0.2f}, {k_fdbk_amount, 0.9f}, {k_filter_type, 0.0f}});
    // Stores one sound into preset 0 and then makes the opposite sound current, so the fade has a
    // known start and target.
    store_into(0);
    set_sound({{k_comb, 0.8f}, {k_fdbk_amount, 0.1f}, {k_filter_type, 1.0f}});
    const ProgramSlot from = sound();
    const ProgramSlot to = preset(0);
    ASSERT_EQ(to.get_param(k_comb), 0.2f);

    set_fade_time("1");
    panel_.click(PresetPanel::program_at(0));
    panel_.window.advance(2.0);

    // Two seconds of ticks finish a 1 s fade; 9 to 11 applied programs means about ten steps.
    ASSERT_GE(host_.applied.size(), 9u);
    ASSERT_LE(host_.applied.size(), 11u);
    EXPECT_FALSE(manager_->use_number_listener(0)->is_fading());
    // k_filter_type is stepped: it holds the target value from the first applied program on
    // instead of moving gradually.
    EXPECT_EQ(host_.applied.front().get_param(k_filter_type), 0.0f) << "stepped: the target at once";
    EXPECT_EQ(host_.applied.back().get_values(), to.get_values());
    EXPECT_EQ(sound().get_values(), to.get_values());

    // Every continuous parameter moves monotonically, in steps of about a tenth.
    const fxbase::ProgramSlot* prev = &from;
    for (std::size_t s = 0; s < host_.applied.size(); ++s) {
        const ProgramSlot& step = host_.applied[s];
        for (int k : {k_comb, k_fdbk_amount}) {
            const float total = to.get_param(k) - from.get_param(k);
            const float moved = step.get_param(k) - prev->get_param(k);
            EXPECT_LE(std::fabs(moved), std::fabs(total) * 0.1f + 1e-4f) << "step " << s << " param " << k;
            // moved × total ≥ 0 means each step goes the same way as the whole change, or stays
            // put, and never back.
            EXPECT_GE(moved * total, 0.0f) << "step " << s << " param " << k;
        }
        prev = &step;
    }
    const ProgramSlot& first = host_.applied.front();
    // Worked example: comb goes from 0.8 to 0.2, total -0.6; a tenth is -0.06, so the first step
    // reads 0.74.
    EXPECT_NEAR(first.get_param(k_comb), 0.8f - 0.06f, 1e-4f);
}

TEST_F(PresetFixture, FadeTimeTextIsClampedAndLettersGiveZero)
{
    struct Case {
        const char* typed;
        double seconds;
        const char* shown;
    };
    // Letters and nan give 0, 150 is clamped to 99, -3 to 0, '7s' keeps its leading number, and a
    // leading space and an exponent are accepted.
    const Case cases[] = {
        {"abc", 0.0, "0.00"}, {"150", 99.0, "99.00"}, {"-3", 0.0, "0.00"},
        {"2.5", 2.5, "2.50"}, {"7s", 7.0, "7.00"},   {"nan", 0.0, "0.00"},
        {" 1e1", 10.0, "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set_fade_time(c.typed);
        EXPECT_NEAR(manager_->get_fade_time(), c.seconds, 1e-9);
        EXPECT_EQ(panel_.time_box.get_text(), c.shown);
        // The fader position is log(t + 1) / log(100), the inverse of the curve below: 0 s maps to
        // 0 and 99 s to 1.
        EXPECT_NEAR(panel_.fader.get_value(), std::log(c.seconds + 1.0) / std::log(100.0), 1e-12);
    }
    // The fader's curve: position p gives 100^p - 1 seconds.
    panel_.fader.set_value(0.5, skinui::ControlInterface::k_origin_user);
    // Position 0.5 gives 100^0.5 - 1 = 10 - 1 = 9 s.
    EXPECT_NEAR(manager_->get_fade_time(), 9.0, 1e-9);
    manager_->set_time_decimals(0);
    EXPECT_EQ(panel_.time_box.get_text(), "9");
    // The position for 2.5 s goes back through the fader, so with no decimals the box must round
    // 2.5 to 3.
    panel_.fader.set_value(fxbase::fade_position_from_time(2.5), skinui::ControlInterface::k_origin_user);
    EXPECT_EQ(panel_.time_box.get_text(), "3") << "halves round up";
}

TEST_F(PresetFixture, StoreModeCopiesTheSoundAndNameAndReturnsToLoad)
{
    set_sound({{k_comb, 0.33f}, {k_filter_type, 2.0f / 3.0f}});
    dsp().set_program_name("My sound");
    const ProgramSlot before = sound();
    const ProgramSlot other = preset(1);

    // Store copies the current values and program name into preset 2 alone, sets the mode back
    // below 0.5 (Load) and makes 2 the current preset.
    store_into(2);
    EXPECT_LT(panel_.mode.get_value(), 0.5) << "back to Load";
    EXPECT_EQ(preset(2).get_values(), before.get_values());
    EXPECT_EQ(preset(2).get_name(), "My sound");
    EXPECT_EQ(preset(1).get_values(), other.get_values());
    EXPECT_EQ(panel_.name.get_text(), "My sound");
    EXPECT_EQ(manager_->get_cur_prog(), 2);

    // Storing starts no fade: 1.5 s of ticks apply nothing and the sound stays as it was.
    panel_.window.advance(1.5);
    EXPECT_TRUE(host_.applied.empty()) << "storing changes no sound";
    EXPECT_EQ(sound().get_values(), before.get_values());
}

TEST_F(PresetFixture, MenuTitleFollowsTheModeAndTicksTheCurrentPreset)
{
    auto open_menu = [&]() -> skinui::MenuList& {
        panel_.click(PresetPanel::k_selector_at);
        skinui::MenuList* menu = panel_.window.shown_menu();
        EXPECT_NE(menu, nullptr);
        return *menu;
    };
    skinui::MenuList& menu = open_menu();
    const auto& entries = menu.entries();
    // One delimiter entry titled by the mode, then one item per preset labelled with its 1-based
    // number and name; none is ticked before a choice.
    ASSERT_EQ(entries.size(), 1u + PresetPanel::k_nbr_prog);
    EXPECT_EQ(entries[0]->kind(), skinui::MenuEntry::Kind::delimiter);
    EXPECT_EQ(entries[0]->get_text(), "Load preset");
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        const auto* item = dynamic_cast<const skinui::MenuItem*>(entries[1 + i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->get_text(), " " + std::to_string(i + 1) + " - " + preset(i).get_name());
        EXPECT_FALSE(item->is_ticked()) << "no tick before the first selection";
    }
    // For index 9 the label has no leading space, unlike the entries checked above.
    EXPECT_EQ(fxbase::PresetSelectorListener::item_label(9, "Ten"), "10 - Ten");

    // Choosing item 5 selects preset index 4 and ticks it alone.
    const auto* fifth = static_cast<const skinui::MenuItem*>(entries[5]);
    // Entry 5 is the fifth item after the delimiter at entry 0, hence preset index 4; choosing it
    // starts the selector listener's fade.
    ASSERT_EQ(panel_.window.choose_menu_item(fifth->get_id()), 0);
    EXPECT_EQ(manager_->get_cur_prog(), 4);
    EXPECT_TRUE(manager_->use_selector_listener().is_fading());

    // Switching to Store retitles the menu; the tick stays on preset 4 alone.
    panel_.click(PresetPanel::k_mode_at);
    skinui::MenuList& again = open_menu();
    EXPECT_EQ(again.entries()[0]->get_text(), "Store preset");
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        EXPECT_EQ(static_cast<const skinui::MenuItem*>(again.entries()[1 + i])->is_ticked(), i == 4) << i;
    }
}

TEST_F(PresetFixture, RenamingBeforeAnySelectionRenamesTheSound)
{
    const ProgramSlot p0 = preset(0);
    // No preset is current yet, so the typed name goes to the sound's program and every preset
    // keeps its name.
    panel_.type(PresetPanel::k_name_at, "Fresh name");
    EXPECT_EQ(dsp().get_program_name(), "Fresh name");
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        EXPECT_NE(preset(i).get_name(), "Fresh name") << i;
    }

    set_fade_time("0");
    panel_.click(PresetPanel::program_at(1));
    panel_.window.advance(0.1);
    // Once preset 1 is current and applied, typing renames that preset and the box, and preset 0
    // keeps its name.
    panel_.type(PresetPanel::k_name_at, "Second");
    EXPECT_EQ(preset(1).get_name(), "Second");
    EXPECT_EQ(panel_.name.get_text(), "Second");
    EXPECT_EQ(preset(0).get_name(), p0.get_name());

    // A cancelled entry renames nothing.
    panel_.click(PresetPanel::k_name_at);
    // The false flag ends the entry as cancelled, so preset 1 keeps the name typed before.
    panel_.window.finish_text_input("Dropped", false);
    EXPECT_EQ(preset(1).get_name(), "Second");
}

TEST_F(PresetFixture, ANewFadeStopsEveryOlderOne)
{
    // A 10 s fade is still running when the next selection arrives, so each step shows whether the
    // older fade was stopped.
    set_fade_time("10");
    skinui::MenuItem* item3 = nullptr;
    auto menu_item = [&](int i) {
        panel_.click(PresetPanel::k_selector_at);
        // Each call reopens the menu and takes the item from the menu now shown.
        return static_cast<skinui::MenuItem*>(panel_.window.shown_menu()->entries()[1 + i]);
    };
    fxbase::PresetSelectionListenerBase& menu = manager_->use_selector_listener();
    fxbase::PresetSelectionListenerBase& b1 = *manager_->use_number_listener(1);
    fxbase::PresetSelectionListenerBase& b2 = *manager_->use_number_listener(2);

    struct Step {
        const char* what;
        int button;  // -1: menu item 3
        bool b1, b2, menu;
    };
    const Step steps[] = {
        {"button 1", 1, true, false, false},
        {"button 2 after button 1", 2, false, true, false},
        {"menu after button 2", -1, false, false, true},
        {"button 1 after the menu", 1, true, false, false},
        {"menu after button 1", -1, false, false, true},
        {"menu after the menu", -1, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.button >= 0) {
            panel_.click(PresetPanel::program_at(s.button));
        } else {
            item3 = menu_item(3);
            ASSERT_EQ(panel_.window.choose_menu_item(item3->get_id()), 0);
        }
        // Whatever selected it, exactly one listener, the newest, must be fading.
        EXPECT_EQ(b1.is_fading(), s.b1);
        EXPECT_EQ(b2.is_fading(), s.b2);
        EXPECT_EQ(menu.is_fading(), s.menu);
        // Only the newest fade applies its programs: every step moves toward its target.
        host_.applied.clear();
        panel_.window.advance(0.35);
        const int target = s.button >= 0 ? s.button : 3;
        ASSERT_FALSE(host_.applied.empty());
        for (const ProgramSlot& p : host_.applied) {
            // Applied programs carry the target preset's name, so a step applied by an older fade
            // toward another preset fails here.
            EXPECT_EQ(p.get_name(), preset(target).get_name());
        }
    }
}

TEST_F(PresetFixture, DestroyingTheManagerEndsItsFade)
{
    set_fade_time("5");
    panel_.click(PresetPanel::program_at(1));
    // Counts the window's timers while the fade runs; destroying the manager must remove exactly
    // one, detach its listener from the program button and leave later ticks with nothing to
    // apply.
    const std::size_t with_fade = panel_.window.timer_count();
    manager_.reset();
    EXPECT_EQ(panel_.window.timer_count(), with_fade - 1);
    EXPECT_TRUE(panel_.programs[1]->get_listeners().empty());
    host_.applied.clear();
    panel_.window.advance(1.0);
    EXPECT_TRUE(host_.applied.empty());
}

// ---------------------------------------------------------------------------- bank files

class PresetBankFiles : public PresetFixture {
protected:
    // Each bank-file test gets its own temporary directory.
    TempDir dir_{"preset_banks"};
};

TEST_F(PresetBankFiles, SavingOverAFileAsksAndCancelWritesNothing)
{
    const std::string path = dir_.file("mine.pbk");
    std::ofstream(path) << "keep me";
    dialogs_.chosen_path = path;
    // The file already exists, so saving asks first; answering with 1 (Cancel) leaves the old
    // text.
    dialogs_.box_answers = {1};  // Cancel
    manager_->use_save_listener().save();
    EXPECT_EQ(read_text(path), "keep me");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // A box is recorded as its fields joined by '|': title, text with the path, then two numbers.
    EXPECT_EQ(dialogs_.boxes[0], "Conflict|" + path + "\nalready exists. Overwrite ?|1|1");
    ASSERT_EQ(dialogs_.file_requests.size(), 1u);
    EXPECT_EQ(dialogs_.file_requests[0].title, "Save preset bank");
    EXPECT_TRUE(dialogs_.file_requests[0].save);
    ASSERT_EQ(dialogs_.file_requests[0].filters.size(), 1u);
    EXPECT_EQ(dialogs_.file_requests[0].filters[0].first, "Tessarine plug-in preset bank (*.pbk)");
    EXPECT_EQ(dialogs_.file_requests[0].filters[0].second, "*.pbk");

    dialogs_.box_answers = {0};  // OK
    // Saving again from the panel's Save control, answered with 0 (OK), overwrites the file after
    // a second question.
    panel_.click(PresetPanel::k_save_at);
    EXPECT_NE(read_text(path), "keep me");
    EXPECT_EQ(dialogs_.boxes.size(), 2u);
}

TEST_F(PresetBankFiles, ASavedBankLoadsBackWithNamesAndValues)
{
    const std::string path = dir_.file("round.pbk");
    set_sound({{k_comb, 0.125f}});
    dsp().set_program_name("Saved one");
    store_into(5);
    std::vector<ProgramSlot> saved;
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        saved.push_back(preset(i));
    }
    dialogs_.chosen_path = path;
    // A path that does not exist yet is written with no question.
    panel_.click(PresetPanel::k_save_at);
    EXPECT_TRUE(dialogs_.boxes.empty()) << "a new file needs no question";

    set_sound({{k_comb, 0.75f}});
    dsp().set_program_name("Changed");
    // Changes preset 5's values and name after saving, so the load has something to undo.
    store_into(5);
    panel_.type(PresetPanel::k_name_at, "Renamed");
    ASSERT_EQ(preset(5).get_name(), "Renamed");
    const ProgramSlot sound_before = sound();
    host_.applied.clear();

    // Loading restores every preset's name and values from the file but applies nothing to the
    // sound.
    panel_.click(PresetPanel::k_load_at);
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(dialogs_.file_requests.back().title, "Load preset bank");
    EXPECT_FALSE(dialogs_.file_requests.back().save);
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        EXPECT_EQ(preset(i).get_name(), saved[static_cast<std::size_t>(i)].get_name()) << i;
        EXPECT_EQ(preset(i).get_values(), saved[static_cast<std::size_t>(i)].get_values()) << i;
    }
    EXPECT_EQ(preset(5).get_name(), "Saved one");
    EXPECT_TRUE(host_.applied.empty()) << "loading a bank changes no sound";
    EXPECT_EQ(sound().get_values(), sound_before.get_values());
}

TEST_F(PresetBankFiles, AFileOfAnotherShapeShowsItsCodeAndChangesNothing)
{
    // Builds a bank of another shape: `programs` programs of `params` values, all named 'Foreign'.
    auto bank_of = [&](int programs, int params) {
        fxbase::BankManager b;
        b.set_nbr_prog(programs);
        for (int i = 0; i < programs; ++i) {
            b.use_prog(i).set_nbr_param(params);
            b.use_prog(i).set_name("Foreign");
        }
        return b;
    };
    struct Case {
        const char* file;
        int programs;
        int params;
        int code;
    };
    const int n = dsp().get_nbr_param();
    // 7 or 9 programs fail with k_program_count; 8 programs with one value fewer than the sound
    // has fail with k_param_count.
    const Case cases[] = {
        {"seven.pbk", 7, n, fxbase::bank_error::k_program_count},
        {"nine.pbk", 9, n, fxbase::bank_error::k_program_count},
        {"short.pbk", 8, n - 1, fxbase::bank_error::k_param_count},
    };
    std::vector<ProgramSlot> before;
    for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
        before.push_back(preset(i));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir_.file(c.file);
        ASSERT_EQ(fxbase::write_bank_file(path.c_str(), bank_of(c.programs, c.params)), 0);
        dialogs_.chosen_path = path;
        dialogs_.boxes.clear();
        // load returns the code and shows it in an error box with the path; the presets stay as
        // they were.
        EXPECT_EQ(manager_->use_load_listener().load(), c.code);
        ASSERT_EQ(dialogs_.boxes.size(), 1u);
        EXPECT_EQ(dialogs_.boxes[0], "Error|Can't load bank file\n" + path + "\n\nCode " + std::to_string(c.code) + "|0|0");
        for (int i = 0; i < PresetPanel::k_nbr_prog; ++i) {
            EXPECT_EQ(preset(i).get_name(), before[static_cast<std::size_t>(i)].get_name());
            EXPECT_EQ(preset(i).get_values(), before[static_cast<std::size_t>(i)].get_values());
        }
    }
}

TEST_F(PresetBankFiles, CancelIsSilentAndAFailedDialogOrWriteIsReported)
{
    dialogs_.file_result = 1;
    // A dialog result of 1 is a cancel: both actions return 1 and show no box.
    EXPECT_EQ(manager_->use_load_listener().load(), 1);
    EXPECT_EQ(manager_->use_save_listener().save(), 1);
    EXPECT_TRUE(dialogs_.boxes.empty());

    dialogs_.file_result = -1024;
    manager_->use_save_listener().save();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // A failed dialog gives no path, so the box has an empty line where the path would be.
    EXPECT_EQ(dialogs_.boxes[0], "Error|Can't save bank file\n\n\nCode -1024|0|0");

    dialogs_.file_result = 0;
    dialogs_.boxes.clear();
    const std::string path = dir_.file("no_such_folder") + "/x.pbk";
    dialogs_.chosen_path = path;
    // A missing folder makes the write fail with k_cannot_open, which the box shows as -1002.
    EXPECT_EQ(manager_->use_save_listener().save(), fxbase::bank_error::k_cannot_open);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0], "Error|Can't save bank file\n" + path + "\n\nCode -1002|0|0");
}

TEST_F(PresetBankFiles, TheDialogsStartInTheSettingsFolder)
{
    manager_->set_bank_dir(dir_.path());
    dialogs_.file_result = 1;
    manager_->use_load_listener().load();
    ASSERT_EQ(dialogs_.file_requests.size(), 1u);
    // The dialog starts in the bank folder with a separator appended; a path that already ends in
    // one keeps a single separator.
    EXPECT_EQ(dialogs_.file_requests[0].path, dir_.path() + sys::path_separator());
    manager_->set_bank_dir(dir_.path() + sys::path_separator());
    EXPECT_EQ(manager_->use_bank_selector().get_path(), dir_.path() + sys::path_separator());
}

}  // namespace
