#pragma once
// Failed checks turned into exceptions, so that a test can assert on the
// check an action failed without the check ending the test process.

#include <optional>
#include <string>

#include "base/check.h"

namespace test_support {

// A failed check, or a check::stop, caught while ThrowingChecks was in force.
struct CheckFailed {
    std::string expression;  // empty for check::stop
    std::string file;        // the check's source file; empty for check::stop
    int status;              // the exit status the program would have ended with
};

// While alive, a failing check or a stop throws CheckFailed instead of ending
// the process. The handler in force before is put back afterwards, so guards
// nest.
class ThrowingChecks {
public:
    ThrowingChecks() : previous(check::setHandler(&raise)) {}
    ~ThrowingChecks() { check::setHandler(previous); }
    ThrowingChecks(const ThrowingChecks&) = delete;
    ThrowingChecks& operator=(const ThrowingChecks&) = delete;

private:
    static void raise(const check::Failure& failure) {
        throw CheckFailed{failure.expression != nullptr ? failure.expression : "",
                          failure.file != nullptr ? failure.file : "", failure.status};
    }

    check::Handler previous;
};

// Runs the action under ThrowingChecks: the check or stop that ended it, or
// nothing when it ran to its end.
template <typename Action>
std::optional<CheckFailed> stoppingCheck(Action action) {
    ThrowingChecks throwing;
    try {
        action();
    } catch (const CheckFailed& failure) {
        return failure;
    }
    return std::nullopt;
}

// The expression of the check that ended the action: "" when it ran to its
// end, "<stop>" when check::stop ended it, so that neither passes for the other.
template <typename Action>
std::string failedCheck(Action action) {
    const std::optional<CheckFailed> failure = stoppingCheck(action);
    if (!failure) return "";
    return failure->expression.empty() ? "<stop>" : failure->expression;
}

}  // namespace test_support
