// The file dialog and message box through the dialog programs, with fake programs that
// record how they were started and answer as each case tells them.
#include "sys/dialogs.h"
#include "sys/file_selector.h"
#include "sys/simple_message_box.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fake dialog program: records its name and arguments (zero-separated, as arguments may
// hold line ends) and its standard input, sleeps if told, prints the answer it is given
// and exits with the status it is given.
const char* const k_fake_script = R"sh(#!/bin/sh
PATH=/usr/bin:/bin
d=$(dirname "$0")
printf '%s\0' "$(basename "$0")" "$@" > "$d/args"
cat > "$d/stdin"
[ -f "$d/sleep" ] && sleep "$(cat "$d/sleep")"
[ -f "$d/answer" ] && cat "$d/answer"
exit "$(cat "$d/status" 2>/dev/null || echo 0)"
)sh";

// A folder that is the whole PATH while the test runs (so that dialog programs installed
// on the machine take no part), with the fake programs the test puts there.
class FakeDialogPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("kestrel_dialogs_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (const char* path = std::getenv("PATH")) {
            saved_path_ = path;
            had_path_ = true;
        }
        ::setenv("PATH", dir_.c_str(), 1);
        previous_ = sys::override_dialogs(nullptr);  // the platform's own dialogs
    }

    void TearDown() override
    {
        sys::override_dialogs(previous_);
        sys::set_modal_pump(nullptr, nullptr);
        if (had_path_) {
            ::setenv("PATH", saved_path_.c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
        // Every started program was reaped: the test process has no child left.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        fs::remove_all(dir_);
    }

    void install(const std::string& name)
    {
        const fs::path p = dir_ / name;
        std::ofstream(p) << k_fake_script;
        fs::permissions(p, fs::perms::owner_all);
    }
    void remove(const std::string& name) { fs::remove(dir_ / name); }

    // The next answer: printed text, exit status, seconds to wait first.
    void answer(const std::string& text, int status, const char* sleep_seconds = nullptr)
    {
        std::ofstream(dir_ / "answer", std::ios::binary) << text;
        std::ofstream(dir_ / "status") << status;
        fs::remove(dir_ / "sleep");
        if (sleep_seconds != nullptr) {
            std::ofstream(dir_ / "sleep") << sleep_seconds;
        }
        fs::remove(dir_ / "args");
    }

    // The program that ran last and its arguments, or nothing when none ran.
    std::vector<std::string> last_call() const
    {
        std::ifstream in(dir_ / "args", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end = all.find('\0'); end != std::string::npos; end = all.find('\0', start)) {
            out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    std::string last_input() const
    {
        std::ifstream in(dir_ / "stdin", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir_;

private:
    std::string saved_path_;
    bool had_path_ = false;
    sys::Dialogs* previous_ = nullptr;
};

using Args = std::vector<std::string>;

// A selector as the product sets one up.
void set_up_bank_selector(sys::FileSelector& sel)
{
    sel.clear_filters();
    sel.add_filter("Banks (*.pbk)", "*.pbk,*.PBK");
    sel.add_filter("Settings", "*.cfg.txt");
    sel.add_filter("All files", "*.*");
    sel.set_title("Load bank");
    sel.set_path("/home/u/banks/a.pbk");
}

TEST_F(FakeDialogPrograms, ZenityOpenAndSaveGetTitleFiltersAndPathAndTheChoiceIsStored)
{
    install("zenity");
    install("kdialog");  // zenity is preferred when both are there
    sys::FileSelector sel;
    set_up_bank_selector(sel);

    answer("/home/u/other/b.cfg.txt\n", 0);
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    EXPECT_EQ(last_call(), (Args{"zenity", "--file-selection", "--title=Load bank",
                                 "--filename=/home/u/banks/a.pbk", "--file-filter=Banks (*.pbk) | *.pbk *.PBK",
                                 "--file-filter=Settings | *.cfg.txt", "--file-filter=All files | *"}));
    EXPECT_EQ(sel.get_path(), "/home/u/other/b.cfg.txt");
    EXPECT_EQ(sel.get_filter_index(), 1);  // the first filter that takes the chosen name

    // The dialog opens with the current filter; the save dialog leaves overwriting to us.
    answer("/home/u/new.PBK\n", 0);
    ASSERT_EQ(sel.run(sys::FileSelector::k_run_save), sys::FileSelector::k_chosen);
    EXPECT_EQ(last_call(), (Args{"zenity", "--file-selection", "--save", "--title=Load bank",
                                 "--filename=/home/u/other/b.cfg.txt", "--file-filter=Settings | *.cfg.txt",
                                 "--file-filter=Banks (*.pbk) | *.pbk *.PBK", "--file-filter=All files | *"}));
    EXPECT_EQ(sel.get_path(), "/home/u/new.PBK");
    EXPECT_EQ(sel.get_filter_index(), 0);

    // A name only "All files" takes: that one; the current filter wins when it takes the name.
    answer("/home/u/readme\n", 0);
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    EXPECT_EQ(sel.get_filter_index(), 2);
    answer("/home/u/x.pbk\n", 0);
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    EXPECT_EQ(sel.get_filter_index(), 2);
}

TEST_F(FakeDialogPrograms, CancelAndFailureLeaveThePathAndFilter)
{
    install("zenity");
    sys::FileSelector sel;
    set_up_bank_selector(sel);
    const struct {
        const char* output;
        int status;
        int expected;
    } cases[] = {
        {"", 1, sys::FileSelector::k_cancelled},
        {"/x/y.pbk\n", 1, sys::FileSelector::k_cancelled},  // an answer with the cancel status counts as cancel
        {"", 255, sys::FileSelector::k_failed},            // zenity's error status (no display, ...)
        {"/x/y.pbk\n", 5, sys::FileSelector::k_failed},
        {"", 0, sys::FileSelector::k_failed},   // "chosen" without a path
        {"\n", 0, sys::FileSelector::k_failed},
    };
    for (const auto& c : cases) {
        answer(c.output, c.status);
        EXPECT_EQ(sel.run(0), c.expected) << c.status << " " << c.output;
        EXPECT_EQ(sel.get_path(), "/home/u/banks/a.pbk");
        EXPECT_EQ(sel.get_filter_index(), 0);
    }
    // A path longer than any this system takes is no answer.
    answer("/" + std::string(5000, 'a') + "\n", 0);
    EXPECT_EQ(sel.run(0), sys::FileSelector::k_failed);
    EXPECT_EQ(sel.get_path(), "/home/u/banks/a.pbk");
}

TEST_F(FakeDialogPrograms, OddPathsStayOneArgumentAndComeBackWhole)
{
    install("zenity");
    sys::FileSelector sel;
    sel.set_path("-rf\nx.pbk");
    answer("/tmp/a\nb -c.pbk\n", 0);
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    const Args call = last_call();
    ASSERT_GE(call.size(), 3u);
    EXPECT_EQ(call[2], "--filename=-rf\nx.pbk");
    EXPECT_EQ(sel.get_path(), "/tmp/a\nb -c.pbk");  // only the final line end is the program's

    remove("zenity");
    install("kdialog");
    sel.set_path("-x.pbk");
    answer("/tmp/y.pbk\n", 0);
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    EXPECT_EQ(last_call(), (Args{"kdialog", "--getopenfilename", "--", "-x.pbk", "*|All files"}));
}

TEST_F(FakeDialogPrograms, KdialogWhenThereIsNoZenity)
{
    install("kdialog");
    install("xmessage");  // no file dialog
    sys::FileSelector sel;
    set_up_bank_selector(sel);
    answer("/home/u/c.pbk\n", 0);
    ASSERT_EQ(sel.run(sys::FileSelector::k_run_save), sys::FileSelector::k_chosen);
    EXPECT_EQ(last_call(), (Args{"kdialog", "--title=Load bank", "--getsavefilename", "--", "/home/u/banks/a.pbk",
                                 "*.pbk *.PBK|Banks (*.pbk)\n*.cfg.txt|Settings\n*|All files"}));
    EXPECT_EQ(sel.get_path(), "/home/u/c.pbk");
    EXPECT_EQ(sel.get_filter_index(), 0);

    answer("", 1);
    EXPECT_EQ(sel.run(0), sys::FileSelector::k_cancelled);
    EXPECT_EQ(sel.get_path(), "/home/u/c.pbk");

    // With neither program, nothing is started and the dialog reports its failure.
    remove("kdialog");
    answer("/home/u/d.pbk\n", 0);
    EXPECT_EQ(sel.run(0), sys::FileSelector::k_failed);
    EXPECT_TRUE(last_call().empty());
    EXPECT_EQ(sel.get_path(), "/home/u/c.pbk");
}

TEST_F(FakeDialogPrograms, MessageBoxesThroughEachProgram)
{
    const sys::SimpleMessageBox box("Overwrite", "-a <b> & c\nreally?");
    const std::string text = box.get_text();
    const struct {
        const char* program;
        int buttons;
        int default_button;
        int status;
        int expected;
        Args args;
    } cases[] = {
        {"zenity", 0, 0, 0, 0, {"zenity", "--info", "--title=Overwrite", "--text=" + text, "--no-markup"}},
        {"zenity", 0, 4, 1, 0, {"zenity", "--info", "--title=Overwrite", "--text=" + text, "--no-markup"}},
        {"zenity", 1, 0, 0, 0,
         {"zenity", "--question", "--title=Overwrite", "--text=" + text, "--no-markup", "--ok-label=OK",
          "--cancel-label=Cancel"}},
        {"zenity", 1, 1, 1, 1,
         {"zenity", "--question", "--title=Overwrite", "--text=" + text, "--no-markup", "--ok-label=OK",
          "--cancel-label=Cancel", "--default-cancel"}},
        {"zenity", 2, 1, 0, 0,
         {"zenity", "--question", "--title=Overwrite", "--text=" + text, "--no-markup", "--ok-label=Yes",
          "--cancel-label=No", "--default-cancel"}},
        {"zenity", 2, 0, 255, -1,
         {"zenity", "--question", "--title=Overwrite", "--text=" + text, "--no-markup", "--ok-label=Yes",
          "--cancel-label=No"}},
        {"kdialog", 0, 0, 0, 0, {"kdialog", "--title=Overwrite", "--msgbox=" + text}},
        {"kdialog", 1, 1, 1, 1,
         {"kdialog", "--title=Overwrite", "--yesno=" + text, "--yes-label=OK", "--no-label=Cancel"}},
        {"kdialog", 2, 0, 0, 0, {"kdialog", "--title=Overwrite", "--yesno=" + text, "--yes-label=Yes", "--no-label=No"}},
        {"kdialog", 2, 0, 2, -1, {"kdialog", "--title=Overwrite", "--yesno=" + text, "--yes-label=Yes", "--no-label=No"}},
        {"xmessage", 0, 0, 100, 0,
         {"xmessage", "-center", "-buttons", "OK:100", "-default", "OK", "-title", "Overwrite", "-file", "-"}},
        {"xmessage", 1, 1, 101, 1,
         {"xmessage", "-center", "-buttons", "OK:100,Cancel:101", "-default", "Cancel", "-title", "Overwrite", "-file",
          "-"}},
        {"xmessage", 2, 4, 100, 0,
         {"xmessage", "-center", "-buttons", "Yes:100,No:101", "-title", "Overwrite", "-file", "-"}},
        {"xmessage", 2, 0, 0, 1,  // closed without a button: not a yes
         {"xmessage", "-center", "-buttons", "Yes:100,No:101", "-default", "Yes", "-title", "Overwrite", "-file", "-"}},
        {"xmessage", 1, 0, 1, -1,  // its error status
         {"xmessage", "-center", "-buttons", "OK:100,Cancel:101", "-default", "OK", "-title", "Overwrite", "-file",
          "-"}},
    };
    for (const auto& c : cases) {
        for (const char* p : {"zenity", "kdialog", "xmessage"}) {
            remove(p);
        }
        // The program of the case and those after it in the order of preference.
        const std::string program = c.program;
        install(program);
        if (program == "zenity") {
            install("kdialog");
        }
        if (program != "xmessage") {
            install("xmessage");
        }
        answer("", c.status);
        const std::string label = program + " " + std::to_string(c.buttons) + "/" +
                                  std::to_string(c.default_button) + " exit " + std::to_string(c.status);
        EXPECT_EQ(box.show(c.buttons, c.default_button), c.expected) << label;
        EXPECT_EQ(last_call(), c.args) << label;
        // Only xmessage reads the text from its input, where no option parser sees it.
        EXPECT_EQ(last_input(), program == "xmessage" ? text : std::string()) << label;
    }
}

TEST_F(FakeDialogPrograms, NoProgramMeansFailure)
{
    const sys::SimpleMessageBox box("t", "x");
    EXPECT_EQ(box.show(sys::SimpleMessageBox::k_buttons_ok, 0), sys::SimpleMessageBox::k_answer_failed);
    sys::FileSelector sel;
    sel.set_path("/a/b");
    EXPECT_EQ(sel.run(0), sys::FileSelector::k_failed);
    EXPECT_EQ(sel.get_path(), "/a/b");
    // A file of that name that is not executable is no program either.
    std::ofstream(dir_ / "zenity") << "#!/bin/sh\nexit 0\n";
    EXPECT_EQ(box.show(sys::SimpleMessageBox::k_buttons_ok, 0), sys::SimpleMessageBox::k_answer_failed);
}

TEST_F(FakeDialogPrograms, TheWindowsKeepPaintingWhileTheDialogWaits)
{
    install("zenity");
    int pumped = 0;
    sys::set_modal_pump([](void* count) { ++*static_cast<int*>(count); }, &pumped);
    answer("/x.pbk\n", 0, "0.3");
    sys::FileSelector sel;
    ASSERT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    // The pump runs every 20 ms or sooner: 15 times in 0.3 s; a wait that blocks calls it once.
    EXPECT_GE(pumped, 8);

    pumped = 0;
    answer("", 1, "0.3");
    EXPECT_EQ(sys::SimpleMessageBox("t", "x").show(1, 0), 1);
    EXPECT_GE(pumped, 8);

    // Removed, it is not called any more.
    sys::set_modal_pump(nullptr, &pumped);
    pumped = 0;
    answer("", 0);
    EXPECT_EQ(sys::SimpleMessageBox("t", "x").show(0, 0), 0);
    EXPECT_EQ(pumped, 0);
}

TEST_F(FakeDialogPrograms, AProgramThatLeavesWithoutReadingItsTextDoesNotHurtTheHost)
{
    // xmessage that exits at once: the long text cannot be written, which must not raise
    // SIGPIPE in the host (it would end the host).
    const fs::path p = dir_ / "xmessage";
    std::ofstream(p) << "#!/bin/sh\nexit 100\n";
    fs::permissions(p, fs::perms::owner_all);
    const sys::SimpleMessageBox box("t", std::string(4 << 20, 'x'));
    EXPECT_EQ(box.show(0, 0), 0);
}

}  // namespace
