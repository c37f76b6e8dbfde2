/*
 * Builds the tempo controls in the output area: a spin on the tempo parameter, an editable box for
 * the same parameter, and a sync light with its caption. The box listener targets the spin and is
 * registered with the editor like the other parameter controls. Toggling sync makes every listener
 * registered for the tempo refresh what it shows.
 */
#include "editor/gui_tempo.h"

#include "editor/control_style.h"
#include "editor/gui_pic_cache.h"
#include "editor/kestrel_gui.h"
#include "editor/num_val_ctrl_listener.h"
#include "editor/num_val_tb_listener.h"
#include "editor/tempo_unit_listener.h"

using namespace skinui;

void GuiTempo::build()
{
    GuiPicCache& c = cache();
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_OUTPUT);
    spin_ = &add<Spin>(group, k_spin_at, [&c](Spin& s) { ControlStyle::spin(c, s); });
    gui_.add_param_control(k_tempo, *spin_, false);

    const std::int32_t width = ControlStyle::sample_width(c, "FONT_03");
    // Centres the box in the well: a 40-wide well and a 30-wide text give x0 + 5, and the box sits
    // one pixel below the well's top.
    const Point box_at{k_well.x0 + (k_well.width() - width) / 2, k_well.y0 + 1};
    box_ = &add<TextBox>(group, box_at,
                         [&c, width](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", {width, 11}); });
    box_->set_editable(true);
    box_listener_ = &keep(std::make_shared<NumValTbListener>(gui_));
    box_listener_->bind(box_, k_tempo);
    box_listener_->set_target(spin_);
    box_->set_listener(box_listener_);
    // Registering puts the box among get_registered(k_tempo), so the sync toggle refreshes it too.
    gui_.register_control(*box_listener_);

    // Tempo sync: a light that toggles, and its caption.
    sync_ = &add<FlipFlop>(group, k_sync_at, [&c](FlipFlop& f) {
        f.set_bounding_box({-2, -2, 9, 9});
        f.set_frames({c.item("TL_01_0"), c.item("TL_01_1")});
        f.set_transition_time(0.05);
    });
    sync_listener_ = &keep(std::make_shared<TempoUnitListener>(gui_, [this] {
        // Every control registered for the tempo, the spin's and the box's alike, shows its value
        // again after the toggle.
        for (fxbase::NumValListenerInterface* l : gui_.get_registered(k_tempo)) {
            l->refresh();
        }
    }));
    sync_listener_->bind(sync_);
    sync_->set_listener(sync_listener_);
    TextBox& label = add<TextBox>(group, k_sync_label_at,
                                  [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", {30, 11}, 0); });
    label.set_text("Sync");
}
