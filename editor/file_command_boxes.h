#pragma once
// The message boxes around the editor's file commands (preset banks, setting files):
// the question before a file is replaced and the report of a failure. Editor's window
// thread only; both wait for the user.

#include <string>

namespace fxbase {

// True when `path` may be written: no file can be opened there for reading, or the user
// answered OK to "Conflict" ("<path>\nalready exists. Overwrite ?", OK and Cancel,
// Cancel the default). Any other answer, a failed box included, keeps the file.
bool confirm_overwrite(const std::string& path);

// Shows "Error" with `what` (which ends with its line break), `path` and
// "\n\nCode <code>", with an OK button.
void show_file_error(const std::string& what, const std::string& path, int code);

}  // namespace fxbase
