#pragma once
// The modal windows the plug-in asks the user through: the file-open/file-save dialog and
// the message box. FileSelector and SimpleMessageBox are the objects the product uses;
// they hand the request to the platform's Dialogs, which tests replace with a fake so that
// nothing waits for a person. User-interface thread only.

#include <deque>
#include <string>
#include <utility>

namespace sys {

// What a file dialog is asked to show and, after a choice, what was chosen.
struct FileDialogRequest {
    bool save = false;         // save dialog, else open dialog
    std::string title;         // empty: the system's own title
    std::string path;          // the current path: preselected file, or a folder ending in a separator
    std::deque<std::pair<std::string, std::string>> filters;  // {name, pattern}; patterns may list several, separated by ","
    int filter_index = 0;      // the filter shown first, 0-based
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the dialog for `request`. 0 when the user chose a file (then request.path and
    // request.filter_index hold the choice), 1 when the user cancelled (request unchanged),
    // -1024 when the dialog could not be shown.
    virtual int run_file_dialog(FileDialogRequest& request) = 0;

    // Shows `text` under `title` with the button set `buttons` (0 OK, 1 OK and Cancel,
    // 2 Yes and No) and the default button `default_button` (0 … 3 the first … fourth; 4 or
    // more the system default). 0 for OK or Yes, 1 for Cancel or No, -1 when the box
    // could not be shown.
    virtual int show_message_box(const std::string& title, const std::string& text, int buttons, int default_button) = 0;
};

// The platform's dialogs (one implementation per platform file).
Dialogs& platform_dialogs();

// The dialogs in use: the fake a test installed, else the platform's.
Dialogs& dialogs();

// Installs `fake` (not owned) in place of the platform's dialogs, or restores them with
// null. Returns the fake installed before, if any. For tests.
Dialogs* override_dialogs(Dialogs* fake);

// Where a dialog runs as a separate program, the user-interface thread waits for its
// answer; meanwhile it calls the modal pump every few milliseconds so that the open
// editor windows keep painting and their timers keep running. The window layer
// registers the pump (null removes it); `context` is handed back to it.
using ModalPump = void (*)(void* context);
void set_modal_pump(ModalPump pump, void* context);

// Calls the registered pump once, if any. Called by the waiting dialog code.
void run_modal_pump();

// The filter list as the Windows common dialogs take it: for each filter its name, a
// zero, its pattern with every "," turned into ";" and a zero; one more zero ends the
// list. Any thread.
std::string file_filter_text(const std::deque<std::pair<std::string, std::string>>& filters);

}  // namespace sys
