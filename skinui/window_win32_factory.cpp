/*
 * Builds the toolkit's platform window as a WindowWin32 of the given width and height.
 */
#include "skinui/platform_window.h"
#include "skinui/window_win32.h"

namespace skinui {

std::unique_ptr<WindowInterface> make_platform_window(int width, int height)
{
    return std::make_unique<WindowWin32>(width, height);
}

}  // namespace skinui
