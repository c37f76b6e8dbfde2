/*
 * Thin wrappers over the system file selector and message box for the editor's file commands. They
 * set the start folder, run the dialog, ask before a file is replaced and report failures.
 */
#include "editor/file_command_boxes.h"

#include "sys/file_selector.h"
#include "sys/path.h"
#include "sys/simple_message_box.h"

#include <cstdio>

namespace fxbase {

void set_start_folder(sys::FileSelector& selector, const std::string& dir)
{
    std::string path = dir;
    // The separator is appended only when it is missing, so a folder with or without a trailing
    // separator ends with exactly one. An empty dir stays empty.
    if (!path.empty() && path.back() != sys::path_separator()) {
        path += sys::path_separator();
    }
    selector.set_path(path);
}

bool choose_file(sys::FileSelector& selector, const char* title, int mode, const char* error_what)
{
    selector.set_title(title);
    const int res = selector.run(mode);
    // The user asked for something that did not happen: say so.
    if (res == sys::FileSelector::k_failed) {
        show_file_error(error_what, std::string(), res);
    }
    // Only k_chosen counts as success; any other result, such as a cancel, returns false.
    return res == sys::FileSelector::k_chosen;
}

bool confirm_overwrite(const std::string& path)
{
    // Existence is tested by opening the file for reading. A file that exists but cannot be opened
    // therefore passes without a question.
    if (std::FILE* f = std::fopen(path.c_str(), "rb"); f != nullptr) {
        std::fclose(f);
    } else {
        return true;
    }
    const sys::SimpleMessageBox box("Conflict", path + "\nalready exists. Overwrite ?");
    return box.show(sys::SimpleMessageBox::k_buttons_ok_cancel, 1) == sys::SimpleMessageBox::k_answer_ok;
}

void show_file_error(const std::string& what, const std::string& path, int code)
{
    const sys::SimpleMessageBox box("Error", what + path + "\n\nCode " + std::to_string(code));
    box.show(sys::SimpleMessageBox::k_buttons_ok, 0);
}

}  // namespace fxbase
