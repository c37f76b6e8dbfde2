#pragma once
// A progress bar on standard error, for renders of long input files on a terminal.

#include <cstdint>

namespace host {

class ProgressBar {
public:
    // Draws nothing unless `enabled` and `total` is positive.
    ProgressBar(std::int64_t total, bool enabled) : total_(total), enabled_(enabled && total > 0) {}
    // `done` frames of `total`; a render longer than planned (its tail) stays at 100 %.
    void update(std::int64_t done);
    // Ends the bar's line.
    void finish();

private:
    std::int64_t total_;
    bool enabled_;
    int shown_ = -1;
};

}  // namespace host
