#pragma once
// The file-open/file-save dialog as the product uses it: a title, a current path, a list
// of filters and the chosen filter, kept between runs. User-interface thread only.

#include "sys/dialogs.h"

#include <memory>
#include <string>

namespace sys {

// The selector's state: the request the dialog is run with, and a flag kept for the
// caller.
struct FileSelectorImpl {
    FileDialogRequest request;
    bool flag = false;
};

class FileSelector {
public:
    static constexpr int k_run_save = 1;
    static constexpr int k_chosen = 0;
    static constexpr int k_cancelled = 1;
    static constexpr int k_failed = -1024;

    // A new selector holds one filter, {"All files", "*.*"}.
    FileSelector();
    ~FileSelector();
    FileSelector(const FileSelector&) = delete;
    FileSelector& operator=(const FileSelector&) = delete;

    void add_filter(const std::string& name, const std::string& pattern);
    // Removes every filter (a selector with its own filters starts with this).
    void clear_filters();
    void set_title(const std::string& title);
    void set_path(const std::string& path);
    const std::string& get_path() const;
    int get_filter_index() const;
    void set_flag(bool flag);
    bool get_flag() const;

    // Runs the save dialog for mode k_run_save (1), else the open dialog. k_chosen (0)
    // with the chosen path and filter stored; k_cancelled (1) with the stored path
    // unchanged; k_failed (-1024) when the dialog could not be shown.
    int run(int mode);

private:
    std::unique_ptr<FileSelectorImpl> impl_;
};

}  // namespace sys
