#pragma once
// One run of the real studio program in a fresh temporary working directory
// on the private X server, driven through its window like a user would.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "tests/preview/x_session.h"

namespace xtest {

class StudioSession {
public:
    static std::string builtProgram() { return std::string(RT_BIN_DIR) + "/studio"; }

    // "" when the studio `program` can be run under Xvfb here, otherwise why not.
    static std::string unavailable(const std::string& program = builtProgram()) {
        if (access(program.c_str(), X_OK) != 0)
            return "studio was not built: OpenGL or GLUT was not found (Debian packages freeglut3-dev and "
                   "libglu1-mesa-dev, which tools/setup.sh installs as root)";
        if (!Xvfb::shared()) return Xvfb::reason();
        return WindowDriver::missingReason();
    }

    // `program`: the studio to run, by default the one just built.
    explicit StudioSession(std::string program = builtProgram()) : program(std::move(program)) {
        char pattern[] = "/tmp/rt_studio_XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~StudioSession() {
        process.reset();  // killed before its directory goes
        std::filesystem::remove_all(dir);
    }

    // Writes the fixed scene file (and any other file) into the working directory.
    void write(const std::string& name, const std::string& text) { std::ofstream(path(name)) << text; }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Starts studio with these arguments.
    void start(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        process = std::make_unique<Child>(argv, dir, path("stdout.txt"), path("stderr.txt"));
    }
    // Starts studio and waits for its window.
    bool open(const std::vector<std::string>& arguments = {}) {
        start(arguments);
        return window.find("OpenGL Viewer", 30);
    }

    std::string output() const { return readFile(path("stdout.txt")); }
    std::string errors() const { return readFile(path("stderr.txt")); }
    int waitForExit(double seconds) { return process->waitForExit(seconds); }

    // Presses `r` and waits until the render callback has returned.
    bool render(double seconds = 120) {
        size_t before = count(output(), kDone);
        return window.key("r") && waitUntil(seconds, [&] { return count(output(), kDone) > before; });
    }

    WindowDriver window;

private:
    static constexpr const char* kDone = "   ...done.\n";


    static size_t count(const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
        return n;
    }

    std::string program;
    std::string dir;
    std::unique_ptr<Child> process;
};

}  // namespace xtest
