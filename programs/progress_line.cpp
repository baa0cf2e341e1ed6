#include "programs/progress_line.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

// Redraws are this far apart at least: a few a second.
constexpr std::chrono::milliseconds REDRAW_INTERVAL(250);

// \r goes back to the line's start, ESC [K erases what a longer line left.
constexpr char ERASE_LINE[] = "\r\033[K";

// "m:ss" for whole seconds, hours folded into the minutes.
std::string clockText(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// Run by a signal that ends the program while the line stands: write(2) is
// safe in a signal handler, stdio is not.
void eraseTheLineNow() {
    const ssize_t written = write(STDERR_FILENO, ERASE_LINE, sizeof ERASE_LINE - 1);
    static_cast<void>(written);  // nothing more can be done about a failure here
}

}  // namespace

// The first update draws at once, so that every image shows its line.
ProgressLine::ProgressLine(bool shown, std::string label, int totalColumns)
    : shown(shown && totalColumns > 0),
      onTerminal(isatty(STDERR_FILENO) == 1),
      label(std::move(label)),
      totalColumns(totalColumns),
      start(Clock::now()),
      lastDrawn(start - REDRAW_INTERVAL) {}

double ProgressLine::secondsSoFar(Clock::time_point now) const {
    return std::chrono::duration<double>(now - start).count();
}

void ProgressLine::update(int done) {
    if (!shown || finished) return;
    columnsDone = done;
    const Clock::time_point now = Clock::now();
    if (onTerminal) {
        if (now - lastDrawn < REDRAW_INTERVAL) return;
        lastDrawn = now;
        draw(now, done);
        return;
    }
    const int tenths = static_cast<int>(10LL * done / totalColumns);
    if (tenths > tenthsLogged && done < totalColumns) {
        tenthsLogged = tenths;
        writeLogLine(done, false);
    }
}

void ProgressLine::draw(Clock::time_point now, int done) {
    const double elapsed = secondsSoFar(now);
    const int percent = static_cast<int>(100LL * done / totalColumns);
    std::string estimate = "?";
    if (done > 0) estimate = clockText(elapsed * (totalColumns - done) / done);
    if (!eraseOnSignal) eraseOnSignal.emplace(eraseTheLineNow);
    std::fprintf(stderr, "\r%s: %d%% of columns, %s elapsed, about %s left\033[K", label.c_str(), percent,
                 clockText(elapsed).c_str(), estimate.c_str());
    std::fflush(stderr);
}

void ProgressLine::writeLogLine(int done, bool last) {
    const double elapsed = secondsSoFar(Clock::now());
    const int percent = static_cast<int>(100LL * done / totalColumns);
    if (last) {
        std::fprintf(stderr, "%s: %d%% of columns, %s elapsed\n", label.c_str(), percent, clockText(elapsed).c_str());
    } else {
        const std::string estimate = clockText(elapsed * (totalColumns - done) / done);
        std::fprintf(stderr, "%s: %d%% of columns, %s elapsed, about %s left\n", label.c_str(), percent,
                     clockText(elapsed).c_str(), estimate.c_str());
    }
    std::fflush(stderr);
}

void ProgressLine::finish(int done) {
    if (!shown || finished) return;
    finished = true;
    columnsDone = done;
    if (!onTerminal) {
        writeLogLine(columnsDone, true);
        return;
    }
    if (!eraseOnSignal) return;  // never drawn
    std::fputs(ERASE_LINE, stderr);
    std::fflush(stderr);
    eraseOnSignal.reset();
}
