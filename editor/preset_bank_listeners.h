#pragma once
// The preset panel's bank file commands: save the editor's preset bank to a bank file,
// and load one into it. Both act on the preset bank, never on the host's programs, and
// load strictly: a file of another program or parameter count changes nothing. Editor's
// window thread only; the dialogs and boxes wait for the user.

#include "editor/preset_listeners.h"

namespace sys {
class FileSelector;
}

namespace fxbase {

class BankManager;

// Shared by both: the file selector (not owned) and the preset bank of the context.
class PresetBankFileListener : public GenericPresetListener {
public:
    PresetBankFileListener(PresetListenerRefList& ctx, sys::FileSelector& selector)
        : GenericPresetListener(ctx), selector_(selector)
    {
    }

protected:
    BankManager* bank() const;

    sys::FileSelector& selector_;
};

class PresetSaveBankListener : public PresetBankFileListener {
public:
    using PresetBankFileListener::PresetBankFileListener;
    int on_click(skinui::ControlInterface& ctrl) override;
    // The save sequence: dialog, overwrite question, write, error box. Answers the
    // write's code, 1 when nothing was written by the user's choice.
    int save();
};

class PresetLoadBankListener : public PresetBankFileListener {
public:
    using PresetBankFileListener::PresetBankFileListener;
    int on_click(skinui::ControlInterface& ctrl) override;
    // The load sequence: dialog, strict read, error box. Answers the read's code, 1 when
    // the user cancelled.
    int load();
};

}  // namespace fxbase
