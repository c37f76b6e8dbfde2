#include "editor/file_command_boxes.h"

#include "sys/simple_message_box.h"

#include <cstdio>

namespace fxbase {

bool confirm_overwrite(const std::string& path)
{
    if (std::FILE* f = std::fopen(path.c_str(), "rb"); f != nullptr) {
        std::fclose(f);
    } else {
        return true;
    }
    const sys::SimpleMessageBox box("Conflict", path + "\nalready exists. Overwrite ?");
    return box.show(sys::SimpleMessageBox::k_buttons_ok_cancel, 1) == sys::SimpleMessageBox::k_answer_ok;
}

void show_file_error(const std::string& what, const std::string& path, int code)
{
    const sys::SimpleMessageBox box("Error", what + path + "\n\nCode " + std::to_string(code));
    box.show(sys::SimpleMessageBox::k_buttons_ok, 0);
}

}  // namespace fxbase
