/*
 * Keeps the editor reference and reaches the editor's picture cache through it.
 */
#include "editor/gui_part.h"

#include "editor/kestrel_gui.h"
#include "skinui/control_interface.h"

GuiPart::GuiPart(KestrelGui& gui) : gui_(gui) {}

GuiPicCache& GuiPart::cache() { return gui_.use_cache(); }
