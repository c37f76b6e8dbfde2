// The common file dialog and the message box for real: each case shows the modal window
// on the test's thread while a second thread finds it by its title and answers it as a
// person would, so nothing waits for anyone. Needs a display (a virtual X server).
#include "sys/dialogs.h"
#include "sys/file_selector.h"
#include "sys/simple_message_box.h"

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int k_wait_ms = 15000;

// Waits until `test` holds, checking every 10 ms; false after k_wait_ms.
bool wait_until(const std::function<bool()>& test)
{
    for (int waited = 0; waited < k_wait_ms; waited += 10) {
        if (test()) {
            return true;
        }
        ::Sleep(10);
    }
    return false;
}

// The visible top-level window titled `title`, or null when none shows up in time.
HWND wait_for_window(const char* title)
{
    HWND found = nullptr;
    wait_until([&] {
        found = ::FindWindowA(nullptr, title);
        return found != nullptr && ::IsWindowVisible(found);
    });
    return found;
}

std::string text_of(HWND window)
{
    char buffer[1024] = {};
    ::GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

struct ClassSearch {
    const char* class_name;
    HWND found;
};

BOOL CALLBACK match_class(HWND child, LPARAM param)
{
    auto* s = reinterpret_cast<ClassSearch*>(param);
    char name[64] = {};
    ::GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, s->class_name) == 0) {
        s->found = child;
        return FALSE;
    }
    return TRUE;
}

// The first descendant of `parent` of the window class `class_name`.
HWND find_descendant(HWND parent, const char* class_name)
{
    ClassSearch search{class_name, nullptr};
    ::EnumChildWindows(parent, match_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The file name box of a file dialog: an edit of its own, or the edit of a combo box.
HWND file_name_box(HWND dialog)
{
    if (HWND edit = ::GetDlgItem(dialog, edt1)) {
        return edit;
    }
    if (HWND combo = ::GetDlgItem(dialog, cmb13)) {
        return find_descendant(combo, "Edit");
    }
    return nullptr;
}

void press(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Presses Enter where the keyboard focus of the dialog's thread is, as the keyboard would.
void press_enter(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = dialog;
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus != nullptr) {
        target = info.hwndFocus;
    }
    ::PostMessageA(target, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(target, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// Runs `answer` on a second thread while the test's thread shows the modal window.
class Answerer {
public:
    explicit Answerer(std::function<void()> answer) : thread_(std::move(answer)) {}
    ~Answerer() { thread_.join(); }

private:
    std::thread thread_;
};

// A folder with a few files, removed afterwards.
class DialogFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("kestrel_dialogs_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* name : {"a.pbk", "b.fxb", "c.txt", "d.pbk"}) {
            std::ofstream(dir_ / name) << "x";
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const char* name) const { return (dir_ / name).string(); }
    std::string folder() const { return dir_.string() + "\\"; }

    fs::path dir_;
};

TEST_F(DialogFolder, OpenDialogChoosesAFileAndItsFilter)
{
    sys::FileSelector sel;
    sel.clear_filters();
    sel.add_filter("Banks", "*.pbk");
    sel.add_filter("Banks and programs", "*.pbk,*.fxb");
    sel.add_filter("All files", "*.*");
    sel.set_title("Kestrel open test");
    sel.set_path(file("a.pbk"));

    std::string preselected;
    std::string first_filter_shown;
    std::string chosen_filter_name;
    {
        Answerer answerer([&] {
            HWND dialog = wait_for_window("Kestrel open test");
            ASSERT_NE(dialog, nullptr);
            HWND name = nullptr;
            ASSERT_TRUE(wait_until([&] { return (name = file_name_box(dialog)) != nullptr; }));
            preselected = text_of(name);
            HWND types = ::GetDlgItem(dialog, cmb1);
            ASSERT_NE(types, nullptr);
            char text[256] = {};
            ::SendMessageA(types, CB_GETLBTEXT, ::SendMessageA(types, CB_GETCURSEL, 0, 0),
                           reinterpret_cast<LPARAM>(text));
            first_filter_shown = text;
            // The user picks the second filter and types another file's name.
            ::SendMessageA(types, CB_SETCURSEL, 1, 0);
            for (WORD note : {CBN_SELCHANGE, CBN_SELENDOK}) {
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, note), reinterpret_cast<LPARAM>(types));
            }
            ::SendMessageA(types, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
            chosen_filter_name = text;
            ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file("b.fxb").c_str()));
            press(dialog, IDOK);
        });
        EXPECT_EQ(sel.run(0), sys::FileSelector::k_chosen);
    }
    EXPECT_EQ(preselected, "a.pbk");  // the dialog opens in the path's folder with its name
    EXPECT_EQ(first_filter_shown, "Banks");
    EXPECT_EQ(chosen_filter_name, "Banks and programs");
    EXPECT_EQ(sel.get_filter_index(), 1);
    EXPECT_EQ(fs::path(sel.get_path()), dir_ / "b.fxb");
}

TEST_F(DialogFolder, CancelledSaveDialogLeavesThePath)
{
    sys::FileSelector sel;
    sel.set_title("Kestrel save test");
    sel.set_path(folder());
    bool shown = false;
    {
        Answerer answerer([&] {
            HWND dialog = wait_for_window("Kestrel save test");
            ASSERT_NE(dialog, nullptr);
            shown = true;
            press(dialog, IDCANCEL);
        });
        EXPECT_EQ(sel.run(sys::FileSelector::k_run_save), sys::FileSelector::k_cancelled);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(sel.get_path(), folder());
    EXPECT_EQ(sel.get_filter_index(), 0);
}

TEST_F(DialogFolder, ACommaInAPatternListsBothKinds)
{
    sys::FileSelector sel;
    sel.clear_filters();
    sel.add_filter("Banks and programs", "*.pbk,*.fxb");
    sel.set_title("Kestrel filter test");
    sel.set_path(folder());
    std::vector<std::string> listed;
    {
        Answerer answerer([&] {
            HWND dialog = wait_for_window("Kestrel filter test");
            ASSERT_NE(dialog, nullptr);
            HWND list = nullptr;
            // The folder view fills after the dialog shows: wait for the three files.
            wait_until([&] {
                list = find_descendant(dialog, "SysListView32");
                return list != nullptr && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) >= 3;
            });
            const int count = list != nullptr ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
            for (int i = 0; i < count; ++i) {
                char text[260] = {};
                LVITEMA item{};
                item.iSubItem = 0;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                ::SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
                listed.emplace_back(text);
            }
            press(dialog, IDCANCEL);
        });
        EXPECT_EQ(sel.run(0), sys::FileSelector::k_cancelled);
    }
    std::sort(listed.begin(), listed.end());
    // Names may be shown without their extension: compare the stems.
    for (std::string& s : listed) {
        s = fs::path(s).stem().string();
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "b", "d"}));
}

TEST(SystemMessageBox, EnterAnswersTheDefaultButtonAndEachButtonItsAnswer)
{
    struct Case {
        int buttons;
        int default_button;
        int pressed;  // 0: Enter
        int expected;
    };
    const Case cases[] = {
        {sys::SimpleMessageBox::k_buttons_ok_cancel, 1, 0, sys::SimpleMessageBox::k_answer_cancel},
        {sys::SimpleMessageBox::k_buttons_ok_cancel, 0, 0, sys::SimpleMessageBox::k_answer_ok},
        {sys::SimpleMessageBox::k_buttons_ok_cancel, 4, IDCANCEL, sys::SimpleMessageBox::k_answer_cancel},
        {sys::SimpleMessageBox::k_buttons_yes_no, 0, 0, sys::SimpleMessageBox::k_answer_ok},
        {sys::SimpleMessageBox::k_buttons_yes_no, 1, 0, sys::SimpleMessageBox::k_answer_cancel},
        {sys::SimpleMessageBox::k_buttons_yes_no, 0, IDNO, sys::SimpleMessageBox::k_answer_cancel},
        {sys::SimpleMessageBox::k_buttons_yes_no, 1, IDYES, sys::SimpleMessageBox::k_answer_ok},
        {sys::SimpleMessageBox::k_buttons_ok, 0, 0, sys::SimpleMessageBox::k_answer_ok},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.buttons) + "/" + std::to_string(c.default_button) + "/" +
                                  std::to_string(c.pressed);
        const sys::SimpleMessageBox box("Kestrel box test", "Overwrite the file?");
        std::string text_shown;
        int result = -2;
        {
            Answerer answerer([&] {
                HWND dialog = wait_for_window("Kestrel box test");
                ASSERT_NE(dialog, nullptr) << label;
                text_shown = text_of(::GetDlgItem(dialog, 0xFFFF));  // the static text of the box
                // The box is ready for the keyboard once its default button has the focus.
                wait_until([&] {
                    GUITHREADINFO info{};
                    info.cbSize = sizeof info;
                    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) &&
                           info.hwndFocus != nullptr;
                });
                if (c.pressed == 0) {
                    press_enter(dialog);
                } else {
                    press(dialog, c.pressed);
                }
            });
            result = box.show(c.buttons, c.default_button);
        }
        EXPECT_EQ(result, c.expected) << label;
        EXPECT_EQ(text_shown, "Overwrite the file?") << label;
        // The window is gone before the answer is given.
        EXPECT_EQ(::FindWindowA(nullptr, "Kestrel box test"), nullptr) << label;
    }
}

}  // namespace
