/*
 * Keeps one dialog request between runs and forwards it to the platform dialogs. The setters edit
 * the stored request, and run hands a copy to run_file_dialog, storing back only the chosen path
 * and filter index.
 */
#include "sys/file_selector.h"

namespace sys {

FileSelector::FileSelector() : impl_(std::make_unique<FileSelectorImpl>())
{
    impl_->request.filters.emplace_back("All files", "*.*");
}

FileSelector::~FileSelector() = default;

void FileSelector::add_filter(const std::string& name, const std::string& pattern)
{
    impl_->request.filters.emplace_back(name, pattern);
}

void FileSelector::clear_filters()
{
    impl_->request.filters.clear();
    // The index goes back to 0 so it points at the first filter added afterwards.
    impl_->request.filter_index = 0;
}

void FileSelector::set_title(const std::string& title) { impl_->request.title = title; }
void FileSelector::set_path(const std::string& path) { impl_->request.path = path; }
const std::string& FileSelector::get_path() const { return impl_->request.path; }
int FileSelector::get_filter_index() const { return impl_->request.filter_index; }
void FileSelector::set_flag(bool flag) { impl_->flag = flag; }
bool FileSelector::get_flag() const { return impl_->flag; }

int FileSelector::run(int mode)
{
    // The dialog works on a copy, so a cancel or a failure leaves the stored path as it was.
    FileDialogRequest request = impl_->request;
    // Only mode k_run_save asks for a save dialog; 0, 2 or any other mode opens a file.
    request.save = mode == k_run_save;
    const int res = dialogs().run_file_dialog(request);
    if (res == k_chosen) {
        impl_->request.path = request.path;
        impl_->request.filter_index = request.filter_index;
        return k_chosen;
    }
    // Any answer besides chosen and cancelled is reported as k_failed.
    return res == k_cancelled ? k_cancelled : k_failed;
}

}  // namespace sys
