/*
 * Shows a parameter's LFO state by swapping the picture of the shared LFO background and
 * repainting its area.
 */
#include "editor/num_param_mgr_kestrel.h"

#include "editor/gui_pic_cache.h"
#include "skinui/background_node.h"
#include "skinui/messages.h"

NumParamMgrKestrel::NumParamMgrKestrel(int value, int lfo_wf, int lfo_depth, int lfo_per,
                                       skinui::BackgroundItem& lfo_background, GuiPicCache& cache)
    : NumParamMgrInterface(value, lfo_wf, lfo_depth, lfo_per), lfo_background_(lfo_background), cache_(cache)
{
}

void NumParamMgrKestrel::show_lfo_state(bool active)
{
    skinui::PicDataInterface* picture = cache_.pic(background_name(active));
    // A picture the cache cannot give, or the one already shown, leaves the background as it is
    // and asks for no repaint.
    if (picture == nullptr || picture == lfo_background_.get_picture()) {
        return;
    }
    lfo_background_.set_picture(picture);
    // Invalidating the whole bounding box makes the new picture get drawn over the old one.
    skinui::Invalidate repaint(lfo_background_.get_bounding_box());
    lfo_background_.handle_message(repaint);
}
