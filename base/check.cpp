/*
 * Words input mistakes and check failures, then ends the program or, on a worker thread, throws.
 * The failure paths flush standard output and hand a Failure to finish, which chooses between
 * throw, handler and exit. In worker mode, text goes into thread-local buffers that travel inside
 * the WorkerFailure until replay prints them. The handler, program name and reporting switch are
 * shared by all threads.
 */
#include "base/check.h"

#include "base/source_position.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace check {
namespace {

Handler currentHandler = nullptr;
const char* nameOverride = nullptr;
bool reporting = true;

// Whether the calling thread is a worker, and what its failure has written so far.
thread_local bool onWorker = false;
thread_local std::string workerOut;
thread_local std::string workerErr;

// The worker test comes first, so an installed handler is not called in worker mode; it gets the
// failure once replay calls finish outside that mode.
[[noreturn]] void finish(const Failure& failure) {
    if (onWorker) {
        WorkerFailure record{failure, std::move(workerOut), std::move(workerErr)};
        // A moved-from string has unspecified contents, so both are cleared to start the thread's
        // next record empty.
        workerOut.clear();
        workerErr.clear();
        throw record;
    }
    if (currentHandler != nullptr) currentHandler(failure);
    std::exit(failure.status);
}

const char* shownName() { return nameOverride != nullptr ? nameOverride : program_invocation_short_name; }

// Standard output is flushed before anything goes to standard error, so that
// the two keep their order when both go to one file.
void flushOutput() {
    if (!onWorker) std::fflush(stdout);
}

// One report line for standard error, or for the worker's record.
__attribute__((format(printf, 1, 2))) void report(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (!onWorker) {
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
        std::fflush(stderr);
        return;
    }
    // Formatting consumes an argument list, so the measuring pass runs on a copy and leaves the
    // original for the pass that writes.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::size_t start = workerErr.size();
        // The extra byte holds the terminator vsnprintf writes, and the second resize drops it: 10
        // characters held plus 5 new grow to 16, then shrink to 15.
        workerErr.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&workerErr[start], static_cast<std::size_t>(length) + 1, format, arguments);
        workerErr.resize(start + static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

}  // namespace

Handler setHandler(Handler handler) {
    const Handler previous = currentHandler;
    currentHandler = handler;
    return previous;
}

void setProgramName(const char* name) { nameOverride = name; }

const char* programName() { return shownName(); }

void setReporting(bool on) { reporting = on; }

void inputError(const char* file, int line, int column, const std::string& what) {
    flushOutput();
    if (!reporting) return;
    if (line > 0)
        report("%s:%d:%d: %s\n", file, line, column, what.c_str());
    else
        report("%s: %s\n", file, what.c_str());
}

void inputError(const SourcePosition& at, const std::string& what) {
    if (at.known()) inputError(at.file, at.line, at.column, what);
}

void inputError(Argument at, const std::string& what) {
    flushOutput();
    if (!reporting) return;
    report("%s: argument %d: %s\n", shownName(), at.n, what.c_str());
}

void inputError(Program, const std::string& what) { inputError(shownName(), 0, 0, what); }

void fail(const char* expression, const char* file, int line, const char* function) {
    flushOutput();
    if (reporting) report("%s: %s:%d: %s: Check `%s' failed.\n", shownName(), file, line, function, expression);
    finish(Failure{expression, file, line, function, 1});
}

void fail(const char* expression, const Site& site) { fail(expression, site.file, site.line, site.function); }

std::string tooMany(const char* what, long double value, long double limit) {
    // Two 64-bit counts of up to 20 digits each fit with the fixed text; snprintf would cut
    // anything longer.
    char figures[100];
    std::snprintf(figures, sizeof figures, ": %.0Lf, at most %.0Lf", value, limit);
    return std::string("too many ") + what + figures;
}

void stop(int status) {
    flushOutput();
    finish(Failure{nullptr, nullptr, 0, nullptr, status});
}

void printOutput(const char* text) {
    if (onWorker)
        workerOut += text;
    else
        std::fputs(text, stdout);
}

// Keeping the previous flag lets modes nest, but the buffers are shared per thread, so entering
// again drops text recorded so far.
WorkerMode::WorkerMode() : previous(onWorker) {
    onWorker = true;
    workerOut.clear();
    workerErr.clear();
}

WorkerMode::~WorkerMode() { onWorker = previous; }

// Prints without consulting the reporting switch, which report's callers already applied when the
// text was recorded.
void replay(const WorkerFailure& record) {
    std::fputs(record.out.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(record.err.c_str(), stderr);
    std::fflush(stderr);
    finish(record.failure);
}

}  // namespace check
