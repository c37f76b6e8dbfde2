#pragma once
// Pop-up menu trees: lists of items, delimiters (captioned separators) and sub-lists. The
// tree does not own its entries; whoever builds it (the setup menu, a preset selector)
// keeps them alive while the menu is shown. Editor's window thread only.

#include "skinui/geometry.h"

#include <cstdint>
#include <deque>
#include <string>

namespace skinui {

class MenuItem;

// Told when the user chooses an item; the menu is already closed then.
class MenuListenerInterface {
public:
    virtual ~MenuListenerInterface() = default;
    virtual void on_menu_item(MenuItem& item) = 0;
};

class MenuEntry {
public:
    enum class Kind { item, delimiter, list };

    explicit MenuEntry(std::string text) : text_(std::move(text)) {}
    virtual ~MenuEntry() = default;
    virtual Kind kind() const = 0;

    const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

// A choosable entry with a module-wide unique id.
class MenuItem : public MenuEntry {
public:
    // Same rule as the timer ids: the first id is 1, ids never repeat. Any thread.
    class MenuIdGenerator {
    public:
        static std::int32_t next();
    };

    explicit MenuItem(std::string text = {}, MenuListenerInterface* listener = nullptr)
        : MenuEntry(std::move(text)), id_(MenuIdGenerator::next()), listener_(listener)
    {
    }
    Kind kind() const override { return Kind::item; }

    std::int32_t get_id() const { return id_; }
    void set_listener(MenuListenerInterface* listener) { listener_ = listener; }
    MenuListenerInterface* get_listener() const { return listener_; }
    // A greyed entry still reports its choice; the look is the window's business.
    void set_greyed(bool greyed) { greyed_ = greyed; }
    bool is_greyed() const { return greyed_; }
    void set_ticked(bool ticked) { ticked_ = ticked; }
    bool is_ticked() const { return ticked_; }

    // Calls the listener, if any.
    void choose();

private:
    std::int32_t id_;
    MenuListenerInterface* listener_;
    bool greyed_ = false;
    bool ticked_ = false;
};

// A separator line with a caption.
class MenuDelimiter : public MenuEntry {
public:
    explicit MenuDelimiter(std::string caption = {}) : MenuEntry(std::move(caption)) {}
    Kind kind() const override { return Kind::delimiter; }
};

// An ordered list of entries; a list inside a list is a sub-menu titled by its text.
class MenuList : public MenuEntry {
public:
    explicit MenuList(std::string text = {}) : MenuEntry(std::move(text)) {}
    Kind kind() const override { return Kind::list; }

    void push_back(MenuEntry& entry) { entries_.push_back(&entry); }
    void clear() { entries_.clear(); }
    const std::deque<MenuEntry*>& entries() const { return entries_; }

    // The item with `id`, searched depth-first through the sub-lists; null if none.
    MenuItem* find_item(std::int32_t id) const;

private:
    std::deque<MenuEntry*> entries_;
};

// The window's pop-up menu service.
class Menu {
public:
    virtual ~Menu() = default;
    // Shows `tree` at `pos` (window coordinates). Answers 0, or -1 when it cannot.
    virtual int show(MenuList& tree, Point pos) = 0;
    // Closes the menu if it is open.
    virtual void close() = 0;
};

}  // namespace skinui
