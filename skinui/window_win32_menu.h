#pragma once
// The Win32 window's pop-up menus: the toolkit's menu tree becomes a system pop-up menu
// (sub-menus, separators, ticks, greyed entries; item ids + 100) shown with
// TrackPopupMenu from a hidden carrier window, the module's "TessarineAudioPluginMenu",
// which exists only while the menu is shown. The system runs the menu in its own message
// loop: show returns when it has closed, after calling the chosen item's listener.
// Part of WindowWin32; its window thread only.

#include "skinui/menu.h"

namespace skinui {

class WindowWin32;

class MenuWin32 : public Menu {
public:
    static constexpr std::int32_t k_id_offset = 100;

    explicit MenuWin32(WindowWin32& window) : window_(window) {}
    ~MenuWin32() override;

    // `pos` in window coordinates; (0, 0) opens the menu at the pointer. Answers 0 when
    // the menu was shown (chosen or not), -1 when it could not be.
    int show(MenuList& tree, Point pos) override;
    // Ends a menu being shown, without a choice (from a handler running inside its loop).
    void close() override;
    bool is_open() const { return tracking_; }

private:
    struct Native;

    WindowWin32& window_;
    void* carrier_ = nullptr;  // HWND
    bool tracking_ = false;
    bool closed_ = false;  // close() came while the menu was shown
};

}  // namespace skinui
