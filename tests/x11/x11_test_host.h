#pragma once
// The X11 plug-in host of the window tests: the tools' minimal host, plus real pointer
// and keyboard input through XTest (the server delivers it as if the user acted).

#include "tools/x11host/x11_plugin_host.h"

#include <string>

namespace kestrel_test {

class X11TestHost : public x11host::X11PluginHost {
public:
    using X11PluginHost::X11PluginHost;

    // Pointer input at window coordinates of the top-level window.
    void move_to(int x, int y);
    void move_by(int dx, int dy);
    void button(unsigned button, bool press);
    // Presses and releases the key of `keysym` (an X keysym such as XK_Return).
    void key(unsigned long keysym);
    void type(const std::string& text);
};

}  // namespace kestrel_test
