#pragma once
// A message box with a title, a text and one of three button sets. User-interface
// thread only.

#include <string>
#include <utility>

namespace sys {

class SimpleMessageBox {
public:
    static constexpr int k_buttons_ok = 0;
    static constexpr int k_buttons_ok_cancel = 1;
    static constexpr int k_buttons_yes_no = 2;
    static constexpr int k_answer_ok = 0;      // OK or Yes
    static constexpr int k_answer_cancel = 1;  // Cancel or No
    static constexpr int k_answer_failed = -1;

    SimpleMessageBox() = default;
    SimpleMessageBox(std::string title, std::string text) : title_(std::move(title)), text_(std::move(text)) {}

    void set_title(const std::string& title) { title_ = title; }
    void set_text(const std::string& text) { text_ = text; }
    const std::string& get_title() const { return title_; }
    const std::string& get_text() const { return text_; }

    // Shows the box and waits for the answer: k_answer_ok, k_answer_cancel, or
    // k_answer_failed when it cannot be shown. `default_button` 0 … 3 makes the first …
    // fourth button the default; 4 or more leaves the system's choice.
    int show(int buttons, int default_button) const;

private:
    std::string title_;
    std::string text_;
};

}  // namespace sys
