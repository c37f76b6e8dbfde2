/*
 * Both commands reach the bank through the context's strategy. Each runs the selector dialog, then
 * the file access, then an error box on a nonzero code. on_click discards the code that save and
 * load answer.
 */
#include "editor/preset_bank_listeners.h"

#include "editor/file_command_boxes.h"
#include "editor/prog_st_ld.h"
#include "preset/bank_file.h"
#include "sys/file_selector.h"

namespace fxbase {

namespace {

// Answered when nothing was attempted: no bank, a dialog not completed, or an overwrite declined.
constexpr int k_not_done = 1;

}  // namespace

BankManager* PresetBankFileListener::bank() const
{
    return ctx_.strategy != nullptr ? ctx_.strategy->get_bank() : nullptr;
}

int PresetSaveBankListener::on_click(skinui::ControlInterface&)
{
    save();
    return 0;
}

int PresetSaveBankListener::save()
{
    static constexpr const char* k_what = "Can't save bank file\n";
    BankManager* b = bank();
    if (b == nullptr || !choose_file(selector_, "Save preset bank", sys::FileSelector::k_run_save, k_what)) {
        return k_not_done;
    }
    const std::string path = selector_.get_path();
    // A declined overwrite counts like a cancel: no write, and 1 is answered.
    if (!confirm_overwrite(path)) {
        return k_not_done;
    }
    const int code = write_bank_file(path.c_str(), *b);
    if (code != 0) {
        show_file_error(k_what, path, code);
    }
    return code;
}

int PresetLoadBankListener::on_click(skinui::ControlInterface&)
{
    load();
    return 0;
}

int PresetLoadBankListener::load()
{
    static constexpr const char* k_what = "Can't load bank file\n";
    BankManager* b = bank();
    if (b == nullptr || !choose_file(selector_, "Load preset bank", 0, k_what)) {
        return k_not_done;
    }
    const std::string path = selector_.get_path();
    const int code = read_bank_file(path.c_str(), *b, true);
    if (code != 0) {
        show_file_error(k_what, path, code);
    }
    return code;
}

}  // namespace fxbase
