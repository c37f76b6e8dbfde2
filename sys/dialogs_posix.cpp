#include "sys/dialogs.h"

namespace sys {

namespace {

// No dialog program is wired in yet on this platform: every request reports that the
// dialog could not be shown, which callers treat as an error, never as a choice.
class UnavailableDialogs : public Dialogs {
public:
    int run_file_dialog(FileDialogRequest&) override { return -1024; }
    int show_message_box(const std::string&, const std::string&, int, int) override { return -1; }
};

}  // namespace

Dialogs& platform_dialogs()
{
    static UnavailableDialogs dialogs;
    return dialogs;
}

}  // namespace sys
