#pragma once
// The always-on check: a failed condition flushes standard output, reports
// `<program>: <file>:<line>: <function>: Check `<expression>' failed.` on standard
// error and ends the program with exit status 1. Unlike assert it is never
// compiled away. Tests and fuzzers replace the final step with a handler that
// throws, so a failing check can be asserted on without ending the process.

#include <string>

namespace check {

struct Failure {
    const char* expression;  // null for stop(): the program ends without a report
    const char* file;
    int line;
    const char* function;
    int status;              // the exit status the program would end with
};

using Handler = void (*)(const Failure&);

// Installs the handler called after the report is written and returns the
// one it replaces, so that a caller can put that back; null restores the
// default, which exits with the failure's status. A handler that returns
// also ends the program with that status.
Handler setHandler(Handler handler);

// Name shown in front of every report; defaults to the running program's name.
void setProgramName(const char* name);
// The name shown in front of reports and other one-line messages.
const char* programName();

// Turns the report on standard error off (or on again), for fuzzers, where a
// failing check is the common, expected outcome.
void setReporting(bool on);

// A mistake in the user's input, said in plain words on one line of standard
// error before the check report that follows it:
//   "<file>:<line>:<column>: <what>" (line and column 1-based, column in bytes),
//   "<file>: <what>" where no line applies (line 0),
//   "<program>: argument <n>: <what>" for the command line's n-th argument.
void inputError(const char* file, int line, int column, const std::string& what);
void inputError(const char* file, const std::string& what);
void argumentError(int n, const std::string& what);

[[noreturn]] void fail(const char* expression, const char* file, int line, const char* function);

// A count or size read from input that exceeds its limit: the report is
// preceded by a line saying what was asked for, "<program>: asked for
// <asked> <what>; at most <limit> are accepted".
[[noreturn]] void failLimit(const char* expression, double asked, double limit, const char* what,
                            const char* file, int line, const char* function);

// Ends the program with `status` without a check report (standard output is
// flushed first). Used where a message already said what went wrong.
[[noreturn]] void stop(int status);

// Text for standard output that a failure path writes just before it stops
// (on a worker thread it goes into the worker's record instead).
void printOutput(const char* text);

// What a failure on a worker thread would have written and how the program
// would have ended: thrown out of the failing check, stop or limit so that
// the worker unwinds, to be replayed by the thread that started the workers.
struct WorkerFailure {
    Failure failure;
    std::string out;  // for standard output, in the order written
    std::string err;  // for standard error
};

// While alive, failures on the calling thread neither print nor end the
// program: what they would write is recorded and thrown as a WorkerFailure.
// Workers of a render loop run in this mode; they never print and never exit.
class WorkerMode {
public:
    WorkerMode();
    ~WorkerMode();
    WorkerMode(const WorkerMode&) = delete;
    WorkerMode& operator=(const WorkerMode&) = delete;

private:
    bool previous;
};

// Writes a worker's record as the failure itself would have (standard output,
// flushed, then standard error) and ends the program as it would have.
[[noreturn]] void replay(const WorkerFailure& record);

}  // namespace check

#define CHECK(expr) \
    ((expr) ? static_cast<void>(0) : ::check::fail(#expr, __FILE__, __LINE__, __func__))

// Refuses a count or size read from input beyond its limit before anything
// is allocated for it; the check's expression is "value <= limit".
#define CHECK_LIMIT(value, limit, what)                                                                 \
    ((value) <= (limit) ? static_cast<void>(0)                                                          \
                        : ::check::failLimit(#value " <= " #limit, static_cast<double>(value),           \
                                             static_cast<double>(limit), what, __FILE__, __LINE__, __func__))
