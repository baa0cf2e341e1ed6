#pragma once
// Test support for everything that needs a display: a private Xvfb server
// (never the user's display), child processes that die with the test, and
// xdotool to drive a window from outside. Every wait is bounded, and every
// process started here is killed when its owner goes away, also when a test
// fails half-way (the children also get SIGTERM if the test process dies).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace xtest {

using Clock = std::chrono::steady_clock;

// The full path of an executable found on PATH, or "" when there is none.
inline std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child process: started with its standard output and error going to the
// given files (or nowhere), killed and reaped when the object goes away.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::string& workDir = "",
          const std::string& stdoutPath = "/dev/null", const std::string& stderrPath = "/dev/null",
          int keepFd = -1) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0) _exit(127);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
            for (int fd = 3; fd < 256; fd++)
                if (fd != keepFd) close(fd);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { kill(); }

    bool started() const { return pid > 0; }

    // The exit status once the process has ended by itself within the
    // timeout; -1 if it is still running then (it is left running).
    int waitForExit(double seconds) {
        if (pid <= 0) return exitCode;
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitCode;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < deadline);
        return -1;
    }

    // SIGTERM, then SIGKILL if it has not ended within two seconds.
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        if (waitForExit(2) >= 0) return;
        ::kill(pid, SIGKILL);
        waitForExit(2);
    }

private:
    pid_t pid = -1;
    int exitCode = -1;
};

// Runs a command to its end, at most `seconds` long; returns its exit status
// (-1 if it had to be killed) and fills `output` with its standard output.
inline int run(const std::vector<std::string>& argv, double seconds, std::string* output = nullptr) {
    char path[] = "/tmp/rt_xtest_outXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return -1;
    close(fd);
    int status;
    {
        Child child(argv, "", path);
        status = child.waitForExit(seconds);
    }
    if (output) *output = readFile(path);
    unlink(path);
    return status;
}

// A private X server for the whole test process. Xvfb picks a free display
// number itself and reports it on a pipe (-displayfd), so tests never race
// with other servers. Death-test children re-executed by GoogleTest find the
// parent's server through RT_TEST_DISPLAY instead of starting their own.
class Xvfb {
public:
    // The server, started on first use; null when Xvfb is not installed or
    // did not come up (reason() tells why).
    static Xvfb* shared() {
        static std::unique_ptr<Xvfb> server(new Xvfb());
        return server->display.empty() ? nullptr : server.get();
    }
    static const std::string& reason() { return shared_reason(); }

    const std::string& name() const { return display; }

private:
    Xvfb() {
        // Mesa's software renderer then draws on the thread that calls it:
        // its own worker threads meet through locks of an uninstrumented
        // library, which ThreadSanitizer reports as races in our children.
        // The pictures are the same either way.
        setenv("LP_NUM_THREADS", "0", 0);
        if (const char* inherited = std::getenv("RT_TEST_DISPLAY")) {
            display = inherited;
            setenv("DISPLAY", inherited, 1);
            return;
        }
        std::string program = findProgram("Xvfb");
        if (program.empty()) {
            shared_reason() = "Xvfb is not installed (Debian package xvfb, which tools/setup.sh installs as root)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        server = std::make_unique<Child>(
            std::vector<std::string>{program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                                     "-nolisten", "tcp", "-noreset"},
            "", "/dev/null", "/dev/null", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && poll(&ready, 1, 200) >= 0) {
            if (!(ready.revents & (POLLIN | POLLHUP))) continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            shared_reason() = "Xvfb did not report a display within 20 seconds";
            server.reset();
            return;
        }
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        setenv("RT_TEST_DISPLAY", display.c_str(), 1);
    }

    static std::string& shared_reason() {
        static std::string text;
        return text;
    }

    std::unique_ptr<Child> server;
    std::string display;
};

// Polls until `ready` answers true or the time is up; returns the last answer.
template <typename Condition>
bool waitUntil(double seconds, Condition ready) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (Clock::now() >= deadline) return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Drives one top-level window through xdotool (synthetic input through the
// XTEST extension, as a user's mouse and keyboard would arrive).
class WindowDriver {
public:
    static std::string missingReason() {
        return findProgram("xdotool").empty()
                   ? "xdotool is not installed (Debian package xdotool, which tools/setup.sh installs as root)"
                   : "";
    }

    // Waits for a mapped window with this title.
    bool find(const std::string& title, double seconds) {
        std::string out;
        waitUntil(seconds, [&] {
            run({xdotool(), "search", "--onlyvisible", "--name", "^" + title + "$"}, 5, &out);
            return !out.empty();
        });
        std::stringstream ids(out);
        ids >> window;
        return !window.empty();
    }

    // Presses `button` (1 left, 2 middle, 3 right) at window position
    // (x0, y0), moves to (x1, y1) in one step and releases it there.
    bool drag(int button, int x0, int y0, int x1, int y1) {
        std::string b = std::to_string(button);
        return move(x0, y0) && xdo({"mousedown", b}) && move(x1, y1) && xdo({"mouseup", b});
    }

    // Types one key with the pointer resting inside the window, which then
    // has the keyboard focus.
    bool key(const std::string& name) { return move(5, 5) && xdo({"key", name}); }

private:
    static std::string xdotool() { return findProgram("xdotool"); }

    // The server handles synthetic events in the order sent, so a press
    // after a move arrives at the new position. (No --sync: xdotool can wait
    // for a motion that never comes when the pointer is already there.)
    bool move(int x, int y) { return xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); }

    bool xdo(std::vector<std::string> args) {
        args.insert(args.begin(), xdotool());
        return run(args, 10) == 0;
    }

    std::string window;
};

}  // namespace xtest
