#pragma once
// Running out of memory ends the program with one line on standard error,
// "<program>: out of memory while <what>", and exit status 1, rather than
// with an abort: an allocation that cannot be met calls the report, on
// whichever thread it fails.

// Installs the report; `what` says what the program is doing wherever no
// MemoryActivity names something narrower. Called once, first thing in main.
void reportOutOfMemory(const char* what);

// While alive, running out of memory on the calling thread is reported as
// "while <what>". `what` is borrowed and must outlive the activity.
class MemoryActivity {
public:
    explicit MemoryActivity(const char* what);
    ~MemoryActivity();
    MemoryActivity(const MemoryActivity&) = delete;
    MemoryActivity& operator=(const MemoryActivity&) = delete;

private:
    const char* previous;
};
