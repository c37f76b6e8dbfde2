/*
 * Turns a toolkit menu tree into a system pop-up menu and shows it modally from a hidden carrier
 * window. show registers the carrier class, creates the carrier as a child of the editor at the
 * menu's place, builds the menu recursively with build_menu and blocks in TrackPopupMenu.
 * Afterwards it destroys the menu, the carrier and the class, then calls choose on the picked
 * item. Item ids carry k_id_offset, so any answer below it, including the 0 of no choice, means
 * nothing was chosen. close, called while tracking, sets closed_ and ends the menu so the tree is
 * not touched afterwards.
 */
#include "skinui/window_win32_menu.h"

#include "skinui/window_win32.h"
#include "sys/debug_out.h"

#include <windows.h>

namespace skinui {

namespace {

// Name of the carrier window class, registered at the start of each show and unregistered when it
// ends.
constexpr const char* k_carrier_class = "TessarineAudioPluginMenu";

// The system menu of `list`, entries in order; null when the system refuses one.
HMENU build_menu(const MenuList& list)
{
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) {
        return nullptr;
    }
    // Each entry goes in at position, the count of entries handled before it, so the menu keeps
    // the tree's order.
    UINT position = 0;
    for (const MenuEntry* entry : list.entries()) {
        if (entry == nullptr) {
            continue;
        }
        switch (entry->kind()) {
        case MenuEntry::Kind::list:
            // A sub-list recurses; when inserting it fails, the sub-menu is destroyed here because
            // it is not yet attached to a parent that would take it along.
            if (HMENU sub = build_menu(static_cast<const MenuList&>(*entry)); sub != nullptr) {
                if (!::InsertMenuA(menu, position, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub),
                                   entry->get_text().c_str())) {
                    ::DestroyMenu(sub);
                    // continue skips the position increment, so the next entry takes the slot the
                    // failed one would have had.
                    continue;
                }
            }
            break;
        case MenuEntry::Kind::item: {
            const auto& item = static_cast<const MenuItem&>(*entry);
            MENUITEMINFOA info{};
            info.cbSize = sizeof(info);
            // MIIM_TYPE with MFT_STRING makes dwTypeData and cch the item's text; MIIM_STATE and
            // MIIM_ID carry the grey and tick flags and the command id.
            info.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
            info.fType = MFT_STRING;
            info.fState = (item.is_greyed() ? MFS_GRAYED : 0u) | (item.is_ticked() ? MFS_CHECKED : 0u);
            // The id is shifted by k_id_offset; for example, item 5 becomes command 105, and show
            // subtracts the offset again.
            info.wID = static_cast<UINT>(item.get_id() + MenuWin32::k_id_offset);
            // A local non-const copy, because dwTypeData takes a writable char pointer.
            std::string text = item.get_text();
            info.dwTypeData = text.data();
            info.cch = static_cast<UINT>(text.size());
            ::InsertMenuItemA(menu, position, TRUE, &info);
            break;
        }
        case MenuEntry::Kind::delimiter:
            ::InsertMenuA(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            break;
        }
        ++position;
    }
    return menu;
}

}  // namespace

struct MenuWin32::Native {
    static LRESULT CALLBACK carrier_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
    {
        // Clearing carrier_ tells show that the carrier is already destroyed, so show does not
        // destroy it a second time. Clearing the user data means later messages find no menu.
        if (msg == WM_DESTROY) {
            if (auto* menu = reinterpret_cast<MenuWin32*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA))) {
                menu->carrier_ = nullptr;  // also when the plug-in's window took it along
            }
            ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        }
        return ::DefWindowProcA(hwnd, msg, wparam, lparam);
    }
};

// Ends a menu that is still being tracked before the object goes.
MenuWin32::~MenuWin32() { close(); }

int MenuWin32::show(MenuList& tree, Point pos)
{
    const HWND parent = static_cast<HWND>(window_.native_handle());
    // -1 without an open window to parent the carrier, or while this object is already tracking a
    // menu.
    if (parent == nullptr || tracking_) {
        return -1;
    }
    const auto instance = static_cast<HINSTANCE>(WindowWin32::module_instance());
    // The carrier's class lives only as long as the menu, so a module never leaves it behind.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Native::carrier_proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = k_carrier_class;
    // A class already registered under this name is reused rather than treated as a failure.
    if (::RegisterClassExA(&wc) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        sys::debug_out("skinui::MenuWin32::show() : Cannot register the carrier class.\n");
        return -1;
    }
    POINT at{pos.x, pos.y};
    // (0, 0) means at the pointer, already in screen coordinates. Any other pos is client
    // coordinates; for example, (10, 20) in a window whose client origin is at screen (300, 400)
    // becomes (310, 420).
    if (pos.x == 0 && pos.y == 0) {
        ::GetCursorPos(&at);
    } else {
        ::ClientToScreen(parent, &at);
    }
    // The carrier is a child of the editor, so its position is the menu point back in the editor's
    // client coordinates.
    POINT in_window = at;
    ::ScreenToClient(parent, &in_window);
    // Hidden: it only receives the menu's messages (shown, it would cover the editor
    // with an unpainted square).
    const HWND carrier = ::CreateWindowExA(0, k_carrier_class, "ze menu", WS_CHILD, in_window.x, in_window.y, 200, 200,
                                           parent, nullptr, instance, nullptr);
    HMENU menu = carrier != nullptr ? build_menu(tree) : nullptr;
    // A failure of either the carrier or the menu unwinds what was made, including the class
    // registration.
    if (menu == nullptr) {
        if (carrier != nullptr) {
            ::DestroyWindow(carrier);
        }
        ::UnregisterClassA(k_carrier_class, instance);
        return -1;
    }
    ::SetWindowLongPtrA(carrier, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    carrier_ = carrier;
    tracking_ = true;
    closed_ = false;
    // Blocks in the system's menu loop until a choice, a dismissal or EndMenu. TPM_RETURNCMD makes
    // the chosen id the return value instead of posting WM_COMMAND, and the value is 0 when
    // nothing was chosen.
    const int command = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, carrier, nullptr));
    tracking_ = false;
    ::DestroyMenu(menu);
    // carrier_ is null when the carrier was destroyed during tracking, for example together with
    // the editor's window.
    if (carrier_ != nullptr) {
        ::DestroyWindow(static_cast<HWND>(carrier_));
    }
    carrier_ = nullptr;
    ::UnregisterClassA(k_carrier_class, instance);
    // Closed meanwhile (the editor closed, the requester went): the tree may be gone.
    if (closed_ || command < k_id_offset) {
        return 0;
    }
    // The id is looked up in the tree after the loop; an id that is not found does nothing.
    if (MenuItem* item = tree.find_item(command - k_id_offset); item != nullptr) {
        item->choose();
    }
    return 0;
}

void MenuWin32::close()
{
    // Only acts while tracking: closed_ tells show to leave the tree alone, and EndMenu makes
    // TrackPopupMenu return.
    if (tracking_) {
        closed_ = true;
        ::EndMenu();
    }
}

}  // namespace skinui
