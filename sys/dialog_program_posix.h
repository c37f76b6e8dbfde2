#pragma once
// Runs a dialog program (zenity, kdialog, xmessage) to its end without a shell: the
// arguments go to the program as they are, its answer comes back through a pipe and its
// exit status, and the waiting thread keeps calling the modal pump meanwhile.
// User-interface thread only.

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

struct DialogProgramResult {
    bool started = false;   // the program ran and its exit status is known
    int exit_status = -1;   // its exit status; -1 when it died from a signal
    std::string output;     // what it wrote to its standard output
    bool output_cut = false;  // it wrote more than the limit; `output` holds the start
};

// The full path of the executable `name` in the folders of PATH, or empty when there is
// none. Empty entries of PATH (the current folder) are not searched.
std::string find_dialog_program(const char* name);

// Starts `argv[0]` (a full path) with `argv`, writes `input` to its standard input (or
// gives it an empty one), collects at most `max_output` bytes of its standard output and
// waits for its end, calling run_modal_pump() at least every 20 ms. The child is always
// reaped; its standard error is discarded.
DialogProgramResult run_dialog_program(const std::vector<std::string>& argv, const std::string& input,
                                       std::size_t max_output);

}  // namespace sys
