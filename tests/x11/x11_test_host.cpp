/*
 * Turns the test host's pointer and keyboard calls into synthetic events through the XTest
 * extension, which the server delivers as if a user acted. Each call ends with XSync so the events
 * have reached the server before the caller idles the editor; type presses one key per character
 * and calls idle between characters.
 */
#include "tests/x11/x11_test_host.h"

#include <X11/extensions/XTest.h>

namespace kestrel_test {

void X11TestHost::key(unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display(), keysym);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XSync(display(), False);
}

void X11TestHost::type(const std::string& text)
{
    for (char c : text) {
        const char name[2] = {c, 0};
        key(XStringToKeysym(name));
        idle(1, 2);
    }
}

void X11TestHost::move_to(int x, int y)
{
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    // XTestFakeMotionEvent takes screen coordinates, so the top-level window's point is first
    // translated to the root window; the child output is not used.
    XTranslateCoordinates(display(), top(), DefaultRootWindow(display()), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(display(), DefaultScreen(display()), root_x, root_y, CurrentTime);
    XSync(display(), False);
}

void X11TestHost::move_by(int dx, int dy)
{
    XTestFakeRelativeMotionEvent(display(), dx, dy, CurrentTime);
    XSync(display(), False);
}

void X11TestHost::button(unsigned button, bool press)
{
    XTestFakeButtonEvent(display(), button, press ? True : False, CurrentTime);
    XSync(display(), False);
}

}  // namespace kestrel_test
