/*
 * Hands out module-wide menu item ids, passes an item's choice to its listener, and finds items by
 * id through nested lists.
 */
#include "skinui/menu.h"

#include <atomic>

namespace skinui {

std::int32_t MenuItem::MenuIdGenerator::next()
{
    // Relaxed ordering suffices because each fetch_add still returns a distinct value; the first
    // id is 1.
    static std::atomic<std::int32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void MenuItem::choose()
{
    if (listener_ != nullptr) {
        listener_->on_menu_item(*this);
    }
}

MenuItem* MenuList::find_item(std::int32_t id) const
{
    // Delimiters are skipped, and a sub-list is searched fully before the entries after it.
    for (MenuEntry* e : entries_) {
        if (e->kind() == Kind::item) {
            auto* item = static_cast<MenuItem*>(e);
            if (item->get_id() == id) {
                return item;
            }
        } else if (e->kind() == Kind::list) {
            if (MenuItem* found = static_cast<MenuList*>(e)->find_item(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace skinui
