#pragma once
// The base of the listeners that tie a control to one parameter: the control, the
// parameter's internal index and the way to the parameters (the editor's bridges).
// Editor's window thread only.

#include "skinui/event_listener.h"

namespace skinui {
class ControlInterface;
}

namespace fxbase {

class DspInterface;
class GuiInterface;
class HostGuiInterface;
class NormalizedParamInterface;

class NumValListenerInterface : public skinui::DefaultEventListener {
public:
    // `gui` (not owned, outlives this) gives the bridges once the plug-in has set them.
    explicit NumValListenerInterface(GuiInterface& gui) : gui_(gui) {}

    // The control this listener shows the parameter on (not owned), and the parameter's
    // internal index (-1: none).
    void bind(skinui::ControlInterface* ctrl, int index)
    {
        ctrl_ = ctrl;
        index_ = index;
    }
    void set_index(int index) { index_ = index; }
    int get_index() const { return index_; }
    skinui::ControlInterface* get_control() const { return ctrl_; }

    // A value that came from elsewhere (host, MIDI, a program): shown on the control and
    // never sent back.
    virtual void show_value(float norm) = 0;
    // Shows the parameter's current value.
    void refresh();

protected:
    // Null until the plug-in has set them, and for an index out of range.
    HostGuiInterface* host() const;
    NormalizedParamInterface* param() const;

    GuiInterface& gui_;
    skinui::ControlInterface* ctrl_ = nullptr;
    int index_ = -1;
};

}  // namespace fxbase
