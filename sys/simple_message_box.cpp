/*
 * Refuses a button set outside k_buttons_ok … k_buttons_yes_no, then shows the box through
 * dialogs() and turns any answer other than OK or Cancel into k_answer_failed.
 */
#include "sys/simple_message_box.h"

#include "sys/dialogs.h"

namespace sys {

int SimpleMessageBox::show(int buttons, int default_button) const
{
    if (buttons < k_buttons_ok || buttons > k_buttons_yes_no) {
        return k_answer_failed;
    }
    const int res = dialogs().show_message_box(title_, text_, buttons, default_button);
    return res == k_answer_ok || res == k_answer_cancel ? res : k_answer_failed;
}

}  // namespace sys
