#pragma once
// The product's parameter manager: an active LFO shows the LFO panel's lit background
// ("bkg_40_1"), an inactive or missing one its dimmed background ("bkg_40_0").

#include "editor/num_param_mgr_interface.h"

class GuiPicCache;

namespace skinui {
class BackgroundItem;
}

class NumParamMgrKestrel : public fxbase::NumParamMgrInterface {
public:
    // The LFO panel's background and the cache of its pictures (not owned; outlive this).
    NumParamMgrKestrel(int value, int lfo_wf, int lfo_depth, int lfo_per, skinui::BackgroundItem& lfo_background,
                       GuiPicCache& cache);

    static const char* background_name(bool active) { return active ? "bkg_40_1" : "bkg_40_0"; }

protected:
    void show_lfo_state(bool active) override;

private:
    skinui::BackgroundItem& lfo_background_;
    GuiPicCache& cache_;
};
