#pragma once
// The tempo: a spin and an editable box bound to the tempo parameter, and the switch
// that makes the tempo follow the host's, with its caption. Editor's window thread only.

#include "editor/gui_part.h"

#include "skinui/flip_flop.h"
#include "skinui/spin.h"
#include "skinui/text_box.h"

class NumValTbListener;
class TempoUnitListener;

class GuiTempo : public GuiPart {
public:
    static constexpr int k_tempo = 0;  // internal index of "Tempo"
    static constexpr skinui::Point k_spin_at{218, 94};
    // The read-out well of the background, which the value box is centred in.
    static constexpr skinui::Rect k_well{150, 88, 202, 101};
    static constexpr skinui::Point k_sync_at{108, 91};
    static constexpr skinui::Point k_sync_label_at{118, 89};

    using GuiPart::GuiPart;
    void build() override;

    skinui::Spin& spin() { return *spin_; }
    skinui::TextBox& value_box() { return *box_; }
    skinui::FlipFlop& sync_switch() { return *sync_; }
    NumValTbListener& value_listener() { return *box_listener_; }
    TempoUnitListener& sync_listener() { return *sync_listener_; }

private:
    skinui::Spin* spin_ = nullptr;
    skinui::TextBox* box_ = nullptr;
    skinui::FlipFlop* sync_ = nullptr;
    NumValTbListener* box_listener_ = nullptr;
    TempoUnitListener* sync_listener_ = nullptr;
};
