#pragma once
// The dialogs around the editor's file commands (preset banks, setting files): the
// starting folder, the file dialog, the question before a file is replaced and the
// report of a failure. Editor's window thread only; the dialogs wait for the user.

#include <string>

namespace sys {
class FileSelector;
}

namespace fxbase {

// Makes `dir` followed by the platform's separator the selector's starting path (an
// empty `dir` leaves the choice to the system).
void set_start_folder(sys::FileSelector& selector, const std::string& dir);

// Runs the open dialog (mode 0) or the save dialog (sys::FileSelector::k_run_save) under
// `title`; true with the chosen path in the selector. A cancel is silent; a dialog that
// cannot be shown is reported with show_file_error(error_what, "", -1024).
bool choose_file(sys::FileSelector& selector, const char* title, int mode, const char* error_what);

// True when `path` may be written: no file can be opened there for reading, or the user
// answered OK to "Conflict" ("<path>\nalready exists. Overwrite ?", OK and Cancel,
// Cancel the default). Any other answer, a failed box included, keeps the file.
bool confirm_overwrite(const std::string& path);

// Shows "Error" with `what` (which ends with its line break), `path` and
// "\n\nCode <code>", with an OK button.
void show_file_error(const std::string& what, const std::string& path, int code);

}  // namespace fxbase
