#include "sys/dialogs.h"

#include "sys/debug_out.h"
#include "sys/dialog_program_posix.h"

#include <fnmatch.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

namespace {

// A chosen path longer than this is no path this system could open.
constexpr std::size_t k_max_path_output = 4096 + 1;

constexpr int k_file_chosen = 0;
constexpr int k_file_cancelled = 1;
constexpr int k_file_failed = -1024;
constexpr int k_box_ok = 0;
constexpr int k_box_cancel = 1;
constexpr int k_box_failed = -1;

// xmessage answers with the exit value given to each button; 1 is its own error status
// and 0 what it gives when its window is closed without a button.
constexpr int k_xmessage_first = 100;
constexpr int k_xmessage_second = 101;

using Filter = std::pair<std::string, std::string>;

// The patterns of a filter: its text split at ",", ";" and spaces. "*.*" is every file,
// as on Windows (here it would leave out names without a dot).
std::vector<std::string> patterns_of(const std::string& pattern)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : pattern + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!current.empty()) {
                out.push_back(current == "*.*" ? std::string("*") : current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

// The filters in the order the dialog lists them: the current one first, so that the
// dialog opens with it, then the others as they come.
std::vector<std::size_t> filter_order(const FileDialogRequest& request)
{
    std::vector<std::size_t> order;
    const std::size_t n = request.filters.size();
    const auto current = static_cast<std::size_t>(request.filter_index);
    if (request.filter_index >= 0 && current < n) {
        order.push_back(current);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i != current) {
            order.push_back(i);
        }
    }
    return order;
}

bool matches(const Filter& filter, const std::string& name)
{
    for (const std::string& p : patterns_of(filter.second)) {
        if (::fnmatch(p.c_str(), name.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

// The dialog programs do not tell which filter was shown at the end: the index becomes
// the filter that takes the chosen file's name (the current one when it does), and stays
// as it was when none does.
int filter_index_for(const FileDialogRequest& request, const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (std::size_t i : filter_order(request)) {
        if (matches(request.filters[i], name)) {
            return static_cast<int>(i);
        }
    }
    return request.filter_index;
}

std::string without_bars(std::string text)
{
    for (char& c : text) {
        if (c == '|') {
            c = '/';  // zenity and kdialog end a filter's name at the first bar
        }
    }
    return text;
}

std::vector<std::string> zenity_file_args(const std::string& program, const FileDialogRequest& request)
{
    std::vector<std::string> args{program, "--file-selection"};
    if (request.save) {
        args.emplace_back("--save");  // without --confirm-overwrite: the product asks itself
    }
    if (!request.title.empty()) {
        args.push_back("--title=" + request.title);
    }
    if (!request.path.empty()) {
        args.push_back("--filename=" + request.path);
    }
    for (std::size_t i : filter_order(request)) {
        const auto patterns = patterns_of(request.filters[i].second);
        if (patterns.empty()) {
            continue;
        }
        std::string arg = "--file-filter=" + without_bars(request.filters[i].first) + " |";
        for (const std::string& p : patterns) {
            arg += " " + p;
        }
        args.push_back(arg);
    }
    return args;
}

std::vector<std::string> kdialog_file_args(const std::string& program, const FileDialogRequest& request)
{
    std::vector<std::string> args{program};
    if (!request.title.empty()) {
        args.push_back("--title=" + request.title);
    }
    args.emplace_back(request.save ? "--getsavefilename" : "--getopenfilename");
    // One line per filter: "patterns|name".
    std::string filter;
    for (std::size_t i : filter_order(request)) {
        const auto patterns = patterns_of(request.filters[i].second);
        if (patterns.empty()) {
            continue;
        }
        if (!filter.empty()) {
            filter += '\n';
        }
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            filter += (k > 0 ? " " : "") + patterns[k];
        }
        filter += '|';
        filter += without_bars(request.filters[i].first);
    }
    // "--" ends the options: a path or pattern starting with "-" stays an argument.
    args.emplace_back("--");
    args.push_back(request.path.empty() ? std::string(".") : request.path);
    if (!filter.empty()) {
        args.push_back(filter);
    }
    return args;
}

int file_dialog_answer(const DialogProgramResult& res, FileDialogRequest& request)
{
    if (!res.started) {
        return k_file_failed;
    }
    if (res.exit_status == 1) {
        return k_file_cancelled;
    }
    std::string path = res.output;
    // The programs end the path with one line end; a name may hold further ones.
    if (!path.empty() && path.back() == '\n') {
        path.pop_back();
    }
    if (res.exit_status != 0 || res.output_cut || path.empty() || path.find('\0') != std::string::npos) {
        return k_file_failed;
    }
    request.filter_index = filter_index_for(request, path);
    request.path = path;
    return k_file_chosen;
}

// The labels of a button set.
std::vector<std::string> button_labels(int buttons)
{
    switch (buttons) {
    case 1:
        return {"OK", "Cancel"};
    case 2:
        return {"Yes", "No"};
    default:
        return {"OK"};
    }
}

std::vector<std::string> zenity_box_args(const std::string& program, const std::string& title,
                                         const std::string& text, int buttons, int default_button)
{
    std::vector<std::string> args{program, buttons == 0 ? "--info" : "--question"};
    if (!title.empty()) {
        args.push_back("--title=" + title);
    }
    args.push_back("--text=" + text);
    args.emplace_back("--no-markup");  // the text is shown as it is, "<" and "&" too
    if (buttons != 0) {
        const auto labels = button_labels(buttons);
        args.push_back("--ok-label=" + labels[0]);
        args.push_back("--cancel-label=" + labels[1]);
        if (default_button == 1) {
            args.emplace_back("--default-cancel");
        }
    }
    return args;
}

// kdialog has no choice of the default button: its own (the first) stays.
std::vector<std::string> kdialog_box_args(const std::string& program, const std::string& title,
                                          const std::string& text, int buttons)
{
    std::vector<std::string> args{program};
    if (!title.empty()) {
        args.push_back("--title=" + title);
    }
    if (buttons == 0) {
        args.push_back("--msgbox=" + text);
    } else {
        const auto labels = button_labels(buttons);
        args.push_back("--yesno=" + text);
        args.push_back("--yes-label=" + labels[0]);
        args.push_back("--no-label=" + labels[1]);
    }
    return args;
}

// The text comes through standard input ("-file -"): as an argument, a text starting with
// "-" or naming a toolkit option would be taken for one.
std::vector<std::string> xmessage_args(const std::string& program, const std::string& title, int buttons,
                                       int default_button)
{
    const auto labels = button_labels(buttons);
    std::string set = labels[0] + ":" + std::to_string(k_xmessage_first);
    if (labels.size() > 1) {
        set += "," + labels[1] + ":" + std::to_string(k_xmessage_second);
    }
    std::vector<std::string> args{program, "-center", "-buttons", set};
    if (default_button >= 0 && static_cast<std::size_t>(default_button) < labels.size()) {
        args.emplace_back("-default");
        args.push_back(labels[static_cast<std::size_t>(default_button)]);
    }
    if (!title.empty()) {
        args.emplace_back("-title");
        args.push_back(title);
    }
    args.emplace_back("-file");
    args.emplace_back("-");
    return args;
}

class PosixDialogs : public Dialogs {
public:
    int run_file_dialog(FileDialogRequest& request) override
    {
        std::vector<std::string> args;
        if (std::string zenity = find_dialog_program("zenity"); !zenity.empty()) {
            args = zenity_file_args(zenity, request);
        } else if (std::string kdialog = find_dialog_program("kdialog"); !kdialog.empty()) {
            args = kdialog_file_args(kdialog, request);
        } else {
            debug_out("sys::FileSelector: Error: no file dialog program (zenity or kdialog) found.\n");
            return k_file_failed;
        }
        return file_dialog_answer(run_dialog_program(args, {}, k_max_path_output), request);
    }

    int show_message_box(const std::string& title, const std::string& text, int buttons,
                         int default_button) override
    {
        if (buttons < 0 || buttons > 2) {
            return k_box_failed;
        }
        DialogProgramResult res;
        bool xmessage = false;
        if (std::string zenity = find_dialog_program("zenity"); !zenity.empty()) {
            res = run_dialog_program(zenity_box_args(zenity, title, text, buttons, default_button), {}, 0);
        } else if (std::string kdialog = find_dialog_program("kdialog"); !kdialog.empty()) {
            res = run_dialog_program(kdialog_box_args(kdialog, title, text, buttons), {}, 0);
        } else if (std::string program = find_dialog_program("xmessage"); !program.empty()) {
            res = run_dialog_program(xmessage_args(program, title, buttons, default_button), text, 0);
            xmessage = true;
        } else {
            debug_out("sys::SimpleMessageBox: Error: no message box program (zenity, kdialog or xmessage) found.\n");
            return k_box_failed;
        }
        if (!res.started) {
            return k_box_failed;
        }
        if (xmessage) {
            switch (res.exit_status) {
            case k_xmessage_first:
                return k_box_ok;
            case k_xmessage_second:
                return k_box_cancel;
            case 0:  // closed without a button: acknowledged, or the cautious answer
                return buttons == 0 ? k_box_ok : k_box_cancel;
            default:
                return k_box_failed;
            }
        }
        switch (res.exit_status) {
        case 0:
            return k_box_ok;
        case 1:  // the second button, or the window closed
            return buttons == 0 ? k_box_ok : k_box_cancel;
        default:
            return k_box_failed;
        }
    }
};

}  // namespace

Dialogs& platform_dialogs()
{
    static PosixDialogs dialogs;
    return dialogs;
}

}  // namespace sys
