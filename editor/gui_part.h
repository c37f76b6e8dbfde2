#pragma once
// The common base of the editor's panels: the editor, its picture cache and its control
// table, and the panels' way of putting a control into a group. A panel owns its
// controls and the listeners that only it uses; it builds them once. Editor's window
// thread only.

#include "skinui/ctrl_group_node.h"
#include "skinui/geometry.h"

#include <memory>
#include <vector>

class GuiPicCache;
class KestrelGui;

namespace skinui {
class ControlInterface;
class EventListenerInterface;
}

class GuiPart {
public:
    explicit GuiPart(KestrelGui& gui);
    GuiPart(const GuiPart&) = delete;
    GuiPart& operator=(const GuiPart&) = delete;
    virtual ~GuiPart() = default;

    // Creates the panel's controls in their groups and binds them. A missing picture
    // shows in the cache's missing list; the editor then fails the build.
    virtual void build() = 0;

protected:
    GuiPicCache& cache();
    // A new control of type C, owned by the panel: `style` dresses it (the control styles),
    // then it joins `group` at `at` (relative to the group).
    template <typename C, typename Style>
    C& add(skinui::CtrlGroupItem& group, skinui::Point at, Style style)
    {
        auto c = std::make_unique<C>();
        C& ref = *c;
        style(ref);
        group.add_control(ref);
        ref.set_position(at);
        controls_.push_back(std::move(c));
        return ref;
    }

    // Keeps `listener` as long as the panel (longer than its controls).
    template <typename L>
    L& keep(std::shared_ptr<L> listener)
    {
        L& ref = *listener;
        listeners_.push_back(std::move(listener));
        return ref;
    }

    KestrelGui& gui_;

private:
    // Before the controls: the controls go first and never reach a destroyed listener.
    std::vector<std::shared_ptr<skinui::EventListenerInterface>> listeners_;
    std::vector<std::unique_ptr<skinui::ControlInterface>> controls_;
};
