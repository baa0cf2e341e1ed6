#pragma once
// The always-on check: a failed condition flushes standard output, reports
// `<program>: <file>:<line>: <function>: Check `<expression>' failed.` on standard
// error and ends the program with exit status 1. Unlike assert it is never
// compiled away. Tests and fuzzers replace the final step with a handler that
// throws, so a failing check can be asserted on without ending the process.

#include <string>

struct SourcePosition;  // base/source_position.h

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

// A place in the program's source, as a check report names it. As a default
// argument, Site::here() is the place of the call: a helper that checks input
// for its callers reports each check where the caller stands.
struct Site {
    const char* file;
    int line;
    const char* function;

    static Site here(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                     const char* function = __builtin_FUNCTION()) {
        return Site{file, line, function};
    }
};

// Where a mistake in the input stands, besides a SourcePosition (a place in a
// file, or with line 0 a whole file): the command line's n-th argument, or the
// run as a whole.
struct Argument {
    int n;
};
struct Program {};

// A mistake in the user's input, said in plain words on one line of standard
// error before the check report that follows it:
//   "<file>:<line>:<column>: <what>" (line and column 1-based, column in bytes),
//   "<file>: <what>" where no line applies (line 0),
//   "<program>: argument <n>: <what>" for the command line's n-th argument,
//   "<program>: <what>" for the run as a whole.
// Nothing for a position that is not known. Also used alone, for a warning.
void inputError(const SourcePosition& at, const std::string& what);
void inputError(Argument at, const std::string& what);
void inputError(Program, const std::string& what);
void inputError(const char* file, int line, int column, const std::string& what);

[[noreturn]] void fail(const char* expression, const char* file, int line, const char* function);
[[noreturn]] void fail(const char* expression, const Site& site);

// The refusal of CHECK_INPUT: the plain line at `where`, then the check report.
template <class Where>
[[noreturn]] void failInput(const Where& where, const std::string& what, const char* expression, const Site& site) {
    inputError(where, what);
    fail(expression, site);
}

// "too many <what>: <value>, at most <limit>", the plain line of a limit.
// In long double, which holds every 64-bit count exactly.
std::string tooMany(const char* what, long double value, long double limit);

// The test of CHECK_INPUT_LIMIT; `value` and `limit` compared in their own types.
template <class Value, class Limit, class Where>
void checkLimit(const Value& value, const Limit& limit, const Where& where, const char* what,
                const char* expression, const Site& site) {
    if (value <= limit) return;
    failInput(where, tooMany(what, static_cast<long double>(value), static_cast<long double>(limit)), expression,
              site);
}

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

#define CHECK_SITE_HERE (::check::Site{__FILE__, __LINE__, __func__})

// A check on the user's input: when `expr` fails, `what` (a string, put
// together only then) is said at `where` (a SourcePosition, check::Argument or
// check::Program; one written in braces with commas goes in parentheses), and
// the check report with the expression follows.
#define CHECK_INPUT(expr, where, what) \
    ((expr) ? static_cast<void>(0) : ::check::failInput((where), (what), #expr, CHECK_SITE_HERE))

// Refuses a count or size read from input beyond its limit before anything
// is allocated for it: "<where>: too many <what>: <value>, at most <limit>",
// then the report of the check "value <= limit". `value` is evaluated once.
#define CHECK_INPUT_LIMIT(value, limit, where, what) \
    ::check::checkLimit((value), (limit), (where), (what), #value " <= " #limit, CHECK_SITE_HERE)

// A limit on what the program builds, where no file or argument is at fault
// (the pixels of an image, the entries of a grid): said for the run as a whole.
#define CHECK_LIMIT(value, limit, what) CHECK_INPUT_LIMIT(value, limit, ::check::Program{}, what)
