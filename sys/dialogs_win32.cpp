#include "sys/dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace sys {

namespace {

constexpr std::size_t k_buffer_size = 1024;
// The dialog record as the older systems knew it (without the trailing extension fields).
constexpr DWORD k_record_size = 76;
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == k_record_size);
// Hide the read-only box, leave the current folder alone, long names, resizable.
constexpr DWORD k_dialog_flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES | OFN_ENABLESIZING;
static_assert(k_dialog_flags == 0x00A0000C);

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies `text` into `buffer` when it fits with its terminator; else leaves it empty (a
// cut path would name another file).
void fill(char (&buffer)[k_buffer_size], const std::string& text)
{
    buffer[0] = '\0';
    if (text.size() < k_buffer_size && text.find('\0') == std::string::npos) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
}

class Win32Dialogs : public Dialogs {
public:
    int run_file_dialog(FileDialogRequest& request) override
    {
        const std::string filter = file_filter_text(request.filters);
        // The file name holds the current path; a path ending in a separator is a folder,
        // which the dialog takes as its initial folder only (as a file name it is refused).
        char file[k_buffer_size];
        char folder[k_buffer_size];
        const std::string& path = request.path;
        if (!path.empty() && is_separator(path.back())) {
            fill(file, {});
            fill(folder, path);
        } else {
            fill(file, path);
            const std::size_t cut = path.find_last_of("\\/");
            fill(folder, cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
        }

        OPENFILENAMEA record{};
        record.lStructSize = k_record_size;
        record.hwndOwner = nullptr;
        record.lpstrFilter = filter.c_str();
        record.nFilterIndex = static_cast<DWORD>(request.filter_index >= 0 ? request.filter_index + 1 : 1);
        record.lpstrFile = file;
        record.nMaxFile = k_buffer_size - 1;
        record.lpstrInitialDir = folder[0] != '\0' ? folder : nullptr;
        record.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
        record.Flags = k_dialog_flags;
        const BOOL ok = request.save ? ::GetSaveFileNameA(&record) : ::GetOpenFileNameA(&record);
        if (ok == 0) {
            return ::CommDlgExtendedError() == 0 ? 1 : -1024;
        }
        file[k_buffer_size - 1] = '\0';
        request.path = file;
        request.filter_index = record.nFilterIndex > 0 ? static_cast<int>(record.nFilterIndex) - 1 : 0;
        return 0;
    }

    int show_message_box(const std::string& title, const std::string& text, int buttons,
                         int default_button) override
    {
        static constexpr UINT k_button_styles[] = {MB_OK, MB_OKCANCEL, MB_YESNO};
        static constexpr UINT k_default_styles[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3, MB_DEFBUTTON4};
        if (buttons < 0 || buttons > 2) {
            return -1;
        }
        UINT style = k_button_styles[buttons] | MB_SETFOREGROUND;
        if (default_button >= 0 && default_button <= 3) {
            style |= k_default_styles[default_button];
        }
        switch (::MessageBoxA(nullptr, text.c_str(), title.c_str(), style)) {
        case IDOK:
        case IDYES:
            return 0;
        case IDCANCEL:
        case IDNO:
            return 1;
        default:
            return -1;
        }
    }
};

}  // namespace

Dialogs& platform_dialogs()
{
    static Win32Dialogs dialogs;
    return dialogs;
}

}  // namespace sys
