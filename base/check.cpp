#include "base/check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace check {
namespace {

Handler currentHandler = nullptr;
const char* nameOverride = nullptr;
bool reporting = true;

[[noreturn]] void finish(const Failure& failure) {
    if (currentHandler != nullptr) currentHandler(failure);
    std::exit(failure.status);
}

const char* shownName() { return nameOverride != nullptr ? nameOverride : program_invocation_short_name; }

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
    std::fflush(stdout);
    if (!reporting) return;
    if (line > 0)
        std::fprintf(stderr, "%s:%d:%d: %s\n", file, line, column, what.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", file, what.c_str());
    std::fflush(stderr);
}

void inputError(const char* file, const std::string& what) { inputError(file, 0, 0, what); }

void argumentError(int n, const std::string& what) {
    std::fflush(stdout);
    if (!reporting) return;
    std::fprintf(stderr, "%s: argument %d: %s\n", shownName(), n, what.c_str());
    std::fflush(stderr);
}

void fail(const char* expression, const char* file, int line, const char* function) {
    std::fflush(stdout);
    if (reporting) {
        const char* name = shownName();
        std::fprintf(stderr, "%s: %s:%d: %s: Check `%s' failed.\n", name, file, line, function, expression);
        std::fflush(stderr);
    }
    finish(Failure{expression, file, line, function, 1});
}

void failLimit(const char* expression, double asked, double limit, const char* what, const char* file, int line,
               const char* function) {
    std::fflush(stdout);
    if (reporting) std::fprintf(stderr, "%s: asked for %.0f %s; at most %.0f are accepted\n", shownName(), asked, what, limit);
    fail(expression, file, line, function);
}

void stop(int status) {
    std::fflush(stdout);
    finish(Failure{nullptr, nullptr, 0, nullptr, status});
}

}  // namespace check
