/*
 * Creates the output area's information button at k_button_at, dressed as a small button.
 */
#include "editor/gui_info.h"

#include "editor/control_style.h"
#include "editor/kestrel_gui.h"

void GuiInfo::build()
{
    GuiPicCache& c = cache();
    button_ = &add<skinui::PushButton>(gui_.use_group(KestrelGui::AREA_OUTPUT), k_button_at,
                                       [&c](skinui::PushButton& b) { ControlStyle::small_button(c, b); });
}
