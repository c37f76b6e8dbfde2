/*
 * These tests check that FileSelector and SimpleMessageBox reach the user only through the
 * sys::Dialogs hooks. The fixture swaps those hooks for ScriptedDialogs and puts the previous ones
 * back afterwards. The fake records each request it gets and answers with scripted values, so the
 * tests can check both what was asked and what the selector keeps from the answer.
 */
#include "sys/file_selector.h"
#include "sys/simple_message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers every dialog with a scripted result and records what it was asked.
class ScriptedDialogs : public sys::Dialogs {
public:
    // Returned by every file dialog call; the cases below treat only 0 as a choice.
    int file_result = 0;
    std::string chosen_path;
    int chosen_filter = 0;
    int box_result = 0;
    // Copies taken before the fake writes into the request, so they show exactly what the caller
    // sent.
    std::vector<sys::FileDialogRequest> file_requests;
    std::vector<std::string> boxes;

    int run_file_dialog(sys::FileDialogRequest& request) override
    {
        // The copy must come before the writes below, or the record would hold the scripted path
        // instead of the caller's.
        file_requests.push_back(request);
        // A real dialog may have written into the request before it failed or was cancelled.
        request.path = chosen_path;
        request.filter_index = chosen_filter;
        return file_result;
    }
    int show_message_box(const std::string& title, const std::string& text, int buttons, int default_button) override
    {
        // Joining all four arguments with '|' lets a single string comparison check the whole
        // call.
        boxes.push_back(title + "|" + text + "|" + std::to_string(buttons) + "|" + std::to_string(default_button));
        return box_result;
    }
};

class DialogFixture : public ::testing::Test {
protected:
    // override_dialogs answers the hooks it replaced; keeping them lets TearDown restore them, so
    // no later test reaches fake_ after this fixture is destroyed.
    void SetUp() override { previous_ = sys::override_dialogs(&fake_); }
    void TearDown() override { sys::override_dialogs(previous_); }
    ScriptedDialogs fake_;
    sys::Dialogs* previous_ = nullptr;
};

TEST_F(DialogFixture, FileSelectorStoresOnlyAChoice)
{
    sys::FileSelector sel;
    sel.set_title("Load preset bank");
    sel.set_path("/home/u/banks/");
    sel.add_filter("Banks (*.pbk)", "*.pbk,*.PBK");
    fake_.chosen_path = "/elsewhere/x.pbk";
    fake_.chosen_filter = 1;

    struct Case {
        int dialog_answer;
        int expected;
        const char* path_after;
    };
    // The same selector runs each case in turn, and the fake overwrites the request every time.
    // The path must stay "/home/u/banks/" for answers 1 (cancelled), -1024 and 7 (failed), and
    // become the scripted path only when the answer is 0.
    const Case cases[] = {
        {1, sys::FileSelector::k_cancelled, "/home/u/banks/"},
        {-1024, sys::FileSelector::k_failed, "/home/u/banks/"},
        {7, sys::FileSelector::k_failed, "/home/u/banks/"},  // nothing else counts as a choice
        {0, sys::FileSelector::k_chosen, "/elsewhere/x.pbk"},
    };
    for (const Case& c : cases) {
        fake_.file_result = c.dialog_answer;
        EXPECT_EQ(sel.run(sys::FileSelector::k_run_save), c.expected) << c.dialog_answer;
        EXPECT_EQ(sel.get_path(), c.path_after) << c.dialog_answer;
    }
    // The scripted filter index 1 is the one the selector reports afterwards.
    EXPECT_EQ(sel.get_filter_index(), 1);

    ASSERT_EQ(fake_.file_requests.size(), 4u);
    const sys::FileDialogRequest& r = fake_.file_requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Load preset bank");
    // Only one filter was added, yet two are sent: "All files" comes first, ahead of the added
    // filter.
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].first, "All files");
    EXPECT_EQ(r.filters[1].second, "*.pbk,*.PBK");
    // Mode 0 asks for an open dialog rather than a save dialog.
    sel.run(0);
    EXPECT_FALSE(fake_.file_requests.back().save);

    sel.clear_filters();
    sel.add_filter("Settings", "*.cfg.txt");
    sel.run(0);
    ASSERT_EQ(fake_.file_requests.back().filters.size(), 1u);
    // After clear_filters, "All files" is not put back, and the index sent starts again at 0 even
    // though 1 was chosen earlier.
    EXPECT_EQ(fake_.file_requests.back().filter_index, 0);
}

TEST_F(DialogFixture, MessageBoxPassesItsRequestAndOnlyKnownAnswers)
{
    const sys::SimpleMessageBox box("Conflict", "/a/b\nalready exists. Overwrite ?");
    const struct {
        int answer;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {5, -1}};
    for (const auto& c : cases) {
        fake_.box_result = c.answer;
        EXPECT_EQ(box.show(sys::SimpleMessageBox::k_buttons_ok_cancel, 1), c.expected);
    }
    // The first call carries the title and text unchanged, with button set 1 and default 1.
    EXPECT_EQ(fake_.boxes.front(), "Conflict|/a/b\nalready exists. Overwrite ?|1|1");
    // An unknown button set is refused before anything is shown.
    EXPECT_EQ(box.show(3, 0), -1);
    // Still four: the four cases each showed a box, and show(3, 0) added none.
    EXPECT_EQ(fake_.boxes.size(), 4u);
}

TEST(FileFilterText, NamesAndPatternsZeroSeparatedWithCommasAsSemicolons)
{
    using namespace std::string_literals;
    // Each name and pattern ends in a NUL, commas become semicolons, and one more NUL ends the
    // list. The s suffix keeps the embedded NULs in the std::string.
    EXPECT_EQ(sys::file_filter_text({{"Banks", "*.pbk,*.PBK"}, {"All files", "*.*"}, {"Two", ",a,"}}),
              "Banks\0*.pbk;*.PBK\0All files\0*.*\0Two\0;a;\0\0"s);
    // An empty list gives just the closing NUL.
    EXPECT_EQ(sys::file_filter_text({}), "\0"s);
}

}  // namespace
