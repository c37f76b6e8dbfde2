#pragma once
// The window the product editor draws into, from the back end the build chose: defined in
// skinui/window_<name>_factory.cpp of each on-screen back end (X11, Win32). The off-screen
// back end defines none; a plug-in built with it offers no editor.

#include "skinui/window_interface.h"

#include <memory>

namespace skinui {

// A closed window of `width` x `height` pixels, opened later inside the host's window.
std::unique_ptr<WindowInterface> make_platform_window(int width, int height);

}  // namespace skinui
