#pragma once
// The context every listener of the preset panel shares: the program count, the current
// preset, the strategy that moves programs, and the other listeners. Owned by the preset
// manager; editor's window thread only.

#include <vector>

namespace skinui {
class TextBox;
}

namespace fxbase {

class PresetLoadBankListener;
class PresetMemListener;
class PresetNumberListener;
class PresetSaveBankListener;
class PresetSelectorListener;
class PresetTimeDisplayListener;
class PresetTimeFaderListener;
class ProgStLdInterface;

class PresetListenerRefBase {
public:
    explicit PresetListenerRefBase(int nbr_prog) : nbr_prog_(nbr_prog < 0 ? 0 : nbr_prog) {}

    int get_nbr_prog() const { return nbr_prog_; }

    int cur_prog = -1;  // the preset selected last; -1 before the first selection
    ProgStLdInterface* strategy = nullptr;
    PresetLoadBankListener* load_bank = nullptr;
    PresetSaveBankListener* save_bank = nullptr;
    PresetMemListener* mode = nullptr;
    PresetTimeDisplayListener* time_display = nullptr;
    PresetTimeFaderListener* time_fader = nullptr;

private:
    int nbr_prog_;
};

class PresetListenerRefList : public PresetListenerRefBase {
public:
    explicit PresetListenerRefList(int nbr_prog) : PresetListenerRefBase(nbr_prog) {}

    // Ends the fades of the program buttons and of the program menu.
    void stop_all_fades();
    // The fade time in seconds (0 without a fader listener).
    double get_fade_time() const;
    // Whether the mode switch stands on "Store preset".
    bool is_store_mode() const;
    // The name box, if bound, shows preset i's name.
    void show_preset_name(int i);

    std::vector<PresetNumberListener*> numbers;
    PresetSelectorListener* selector = nullptr;
    skinui::TextBox* name_box = nullptr;
};

}  // namespace fxbase
