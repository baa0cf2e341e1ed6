#include "programs/progress_line.h"

#include <cstdio>
#include <utility>

namespace {

// Redraws are this far apart at least: a few a second.
constexpr std::chrono::milliseconds REDRAW_INTERVAL(250);

// "m:ss" for whole seconds, hours folded into the minutes.
std::string clockText(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

// The first update draws at once, so that every image shows its line.
ProgressLine::ProgressLine(bool shown, std::string label, int totalRows)
    : shown(shown),
      label(std::move(label)),
      totalRows(totalRows),
      start(Clock::now()),
      lastDrawn(start - REDRAW_INTERVAL) {}

void ProgressLine::update(int rowsDone) {
    if (!shown || totalRows <= 0) return;
    const Clock::time_point now = Clock::now();
    if (now - lastDrawn < REDRAW_INTERVAL) return;
    lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    const int percent = static_cast<int>(100LL * rowsDone / totalRows);
    std::string estimate = "?";
    if (rowsDone > 0) estimate = clockText(elapsed * (totalRows - rowsDone) / rowsDone);
    // \r goes back to the line's start, ESC [K erases what a longer line left.
    std::fprintf(stderr, "\r%s: %d%% of rows, %s elapsed, about %s left\033[K", label.c_str(), percent,
                 clockText(elapsed).c_str(), estimate.c_str());
    std::fflush(stderr);
    drawn = true;
}

void ProgressLine::erase() {
    if (!drawn) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn = false;
}
