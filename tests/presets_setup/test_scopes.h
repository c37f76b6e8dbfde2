#pragma once
// What a test of the editor's file commands and stored options puts around itself:
// dialogs and message boxes that answer from a script, a temporary folder, and the
// per-user store moved into a folder of the test.

#include "sys/dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace presets_test {

// Answers file dialogs and message boxes from a script and records what it was shown.
class ScriptedDialogs : public sys::Dialogs {
public:
    int file_result = 0;
    std::string chosen_path;
    std::vector<int> box_answers;  // consumed in order; OK when empty
    std::vector<sys::FileDialogRequest> file_requests;
    std::vector<std::string> boxes;  // "title|text|buttons|default"

    int run_file_dialog(sys::FileDialogRequest& request) override
    {
        file_requests.push_back(request);
        if (file_result == 0) {
            request.path = chosen_path;
        }
        return file_result;
    }
    int show_message_box(const std::string& title, const std::string& text, int buttons, int default_button) override
    {
        boxes.push_back(title + "|" + text + "|" + std::to_string(buttons) + "|" + std::to_string(default_button));
        if (box_answers.empty()) {
            return 0;
        }
        const int answer = box_answers.front();
        box_answers.erase(box_answers.begin());
        return answer;
    }
};

// Installs the scripted dialogs for the life of the object.
class DialogScope {
public:
    explicit DialogScope(sys::Dialogs& fake) : previous_(sys::override_dialogs(&fake)) {}
    ~DialogScope() { sys::override_dialogs(previous_); }

private:
    sys::Dialogs* previous_;
};

// A temporary folder for files, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() / ("kestrel_" + tag + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempDir() { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// Points the per-user store of the POSIX build at a folder of the test for its life (the
// Windows build keeps it in the registry: tests there use key roots of their own).
class ConfigHome {
public:
    explicit ConfigHome(const std::string& dir)
    {
        const char* old = std::getenv(k_name);
        had_old_ = old != nullptr;
        old_ = had_old_ ? old : "";
        set(dir.c_str());
    }
    ~ConfigHome() { set(had_old_ ? old_.c_str() : nullptr); }

private:
    static constexpr const char* k_name = "XDG_CONFIG_HOME";
    static void set(const char* value)
    {
#ifdef _WIN32
        _putenv_s(k_name, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            ::setenv(k_name, value, 1);
        } else {
            ::unsetenv(k_name);
        }
#endif
    }

    bool had_old_ = false;
    std::string old_;
};

}  // namespace presets_test
