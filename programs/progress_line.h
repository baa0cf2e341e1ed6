#pragma once
// A one-line progress report on standard error for an image being rendered:
// its name, the share of its rows done, the time so far and an estimate of
// the rest, redrawn in place a few times a second and erased at the end.

#include <chrono>
#include <string>

class ProgressLine {
public:
    // shown: whether anything is drawn at all; totalRows: rows of the image.
    ProgressLine(bool shown, std::string label, int totalRows);
    ~ProgressLine() { erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Redraws the line for rowsDone, unless it was drawn a moment ago.
    void update(int rowsDone);
    // Removes the line from the terminal, if it was drawn.
    void erase();

private:
    using Clock = std::chrono::steady_clock;

    bool shown;
    bool drawn = false;
    std::string label;
    int totalRows;
    Clock::time_point start;
    Clock::time_point lastDrawn;
};
