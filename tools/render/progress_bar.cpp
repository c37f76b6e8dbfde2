/*
 * Draws a 40-character bar on standard error, and redraws only when the whole percentage changes.
 */
#include "tools/render/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace host {

void ProgressBar::update(std::int64_t done)
{
    if (!enabled_) {
        return;
    }
    // total_ is positive whenever enabled_ is set. A render past the total stays at 100: 150 of
    // 100 frames shows 100 %.
    const int percent = static_cast<int>(std::min<std::int64_t>(100, done * 100 / total_));
    if (percent == shown_) {
        return;
    }
    shown_ = percent;
    const int width = 40;
    // For example, 37 % fills 37 * 40 / 100 = 14 characters.
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
                 percent);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    // A newline is written only if something was drawn, so a bar that never appeared leaves no
    // blank line.
    if (enabled_ && shown_ >= 0) {
        std::fputc('\n', stderr);
    }
}

}  // namespace host
