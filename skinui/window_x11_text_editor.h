#pragma once
// The X11 window's one-line text editor: a small child window over the text box, drawn
// with the skin's font, that holds the keyboard focus while open. Enter accepts, Escape
// cancels, and a click elsewhere or the focus going to another window accepts; the
// requester then gets TextInputFinished. Part of WindowX11; its window thread only.

#include "skinui/font.h"
#include "skinui/messages.h"
#include "skinui/window_x11.h"

#include <cstddef>
#include <memory>
#include <string>

namespace skinui {

class WindowX11::TextEditor : public TextLineEditorInterface {
public:
    explicit TextEditor(WindowX11& window);
    ~TextEditor() override;

    std::int32_t open(const TextInputRequest& request) override;
    // Closes without a result.
    std::int32_t close() override;
    bool is_open() const override { return editor_ != 0; }

    // An event of the editor's own window: answers true when it was one.
    bool handle_event(_XEvent& event);
    // Closes and tells the requester, as the user's Enter (accepted) or Escape did.
    void finish(bool accepted);
    const MessageHandlerInterface* requester() const { return requester_; }
    const std::string& text() const { return text_; }

private:
    void on_key(_XEvent& event);
    void draw();
    // The text's left edge in the editor, keeping the caret visible.
    std::int32_t text_origin() const;
    std::size_t selection_begin() const { return std::min(caret_, anchor_); }
    std::size_t selection_end() const { return std::max(caret_, anchor_); }
    void erase_selection();
    void give_focus_back();

    WindowX11& window_;
    unsigned long editor_ = 0;
    void* image_ = nullptr;
    Size size_{};
    MessageHandlerInterface* requester_ = nullptr;
    TextInputGeometry geometry_;
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;  // the selection runs between anchor and caret
    std::int32_t scroll_ = 0;
    unsigned long previous_focus_ = 0;
    int previous_revert_ = 0;
    bool focused_ = false;
    std::unique_ptr<FontInterface> fonts_[2];
    FontInterface* font_ = nullptr;
};

}  // namespace skinui
