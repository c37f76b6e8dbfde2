#pragma once
// The X11 window's pop-up menus, drawn by us with the skin's font and colours in
// override-redirect windows (one per open level: the menu and its open sub-menus).
// While a menu is open it holds the pointer and the keyboard: the mouse chooses an item
// by releasing or clicking on it, the arrows move through the items and open or close
// sub-menus, Enter chooses, Escape closes a level, and a click outside closes the menu.
// The chosen item's listener is called after the menu has closed. Part of WindowX11.

#include "skinui/font.h"
#include "skinui/menu.h"
#include "skinui/window_x11.h"

#include <memory>
#include <vector>

namespace skinui {

class WindowX11::MenuPopup : public Menu {
public:
    explicit MenuPopup(WindowX11& window);
    ~MenuPopup() override;

    // `pos` in window coordinates; (0, 0) opens the menu at the pointer.
    int show(MenuList& tree, Point pos) override;
    void close() override;
    bool is_open() const { return !levels_.empty(); }

    // An event of a menu window: answers true when it was one.
    bool handle_event(_XEvent& event);

private:
    struct Level {
        MenuList* list = nullptr;
        unsigned long window = 0;
        void* image = nullptr;
        Rect rect;                // screen coordinates
        std::vector<Rect> rows;   // one per entry, level coordinates
        int highlighted = -1;
    };

    bool open_level(MenuList& list, Point at);
    void close_levels_from(std::size_t depth);
    void draw(Level& level);
    // The level and row under a screen point, -1 when none.
    std::pair<int, int> hit(Point screen) const;
    void highlight(std::size_t depth, int row);
    // Enter on, or release over, a row: opens a sub-menu or chooses the item.
    void activate(std::size_t depth, int row);
    void step(int direction);
    static bool selectable(const MenuEntry& entry);

    WindowX11& window_;
    std::vector<Level> levels_;
    std::unique_ptr<FontInterface> font_;
    Size screen_{};
    bool grabbed_ = false;
};

}  // namespace skinui
