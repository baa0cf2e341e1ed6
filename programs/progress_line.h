#pragma once
// A progress report on standard error for an image being rendered: its
// name, the share of its columns done (the render loop's unit of work), the
// time so far and an estimate of the rest.
//
// On a terminal it is one line, redrawn in place a few times a second and
// erased at the end; a signal that ends the program meanwhile erases it
// first. Anywhere else (a log file, a pipe) it is a plain line each time
// another tenth of the columns is done and one at the end, with no carriage
// returns or escape codes, so that a log reads line by line:
//   o.tga: 30% of columns, 0:04 elapsed, about 0:09 left
//   o.tga: 100% of columns, 0:13 elapsed

#include <chrono>
#include <optional>
#include <string>

#include "base/ending_signals.h"

class ProgressLine {
public:
    // shown: whether anything is written at all; totalColumns: columns of the image.
    ProgressLine(bool shown, std::string label, int totalColumns);
    ~ProgressLine() { finish(columnsDone); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Reports columnsDone: redraws the terminal's line unless it was drawn a
    // moment ago, or writes a log line where another tenth is done.
    void update(int columnsDone);
    // Ends the report at columnsDone: erases the terminal's line, or writes
    // the log's last line (once, however often it is called).
    void finish(int columnsDone);

private:
    using Clock = std::chrono::steady_clock;

    double secondsSoFar(Clock::time_point now) const;
    void draw(Clock::time_point now, int columnsDone);
    void writeLogLine(int columnsDone, bool last);

    bool shown;
    bool onTerminal;
    bool finished = false;
    std::string label;
    int totalColumns;
    int columnsDone = 0;
    int tenthsLogged = 0;
    Clock::time_point start;
    Clock::time_point lastDrawn;
    std::optional<EndingSignalCleanup> eraseOnSignal;  // while a terminal line stands
};
