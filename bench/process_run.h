#pragma once
// Runs a built program as a whole process, the way a user would, for the
// benchmarks that time programs: wall-clock and CPU seconds and the peak
// resident memory of the run, the best of a few runs, and a scratch copy of
// an example folder to run in.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench_process {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double cpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock and CPU seconds of a run.
struct Timing {
    double seconds;
    double cpu;
};

struct ProcessRun {
    Timing time;
    double peakMegabytes;
};

// Runs the built program in `directory` with these arguments and RT_THREADS
// set to `threads`, or unset for the default (every CPU); its output is
// dropped.
inline ProcessRun runProgram(const char* program, const fs::path& directory, const char* threads,
                             const std::vector<std::string>& arguments = {}) {
    const std::string path = std::string(RT_BIN_DIR "/") + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);  // or the child's freopen writes out what is buffered
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0 || freopen("/dev/null", "w", stdout) == nullptr ||
            freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        if (threads != nullptr)
            setenv("RT_THREADS", threads, 1);
        else
            unsetenv("RT_THREADS");
        unsetenv("RT_PROGRESS");
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", program);
    return {{seconds, cpuSeconds(usage)}, usage.ru_maxrss / 1024.0};
}

// The fastest of `repeats` runs of the program.
inline ProcessRun bestRun(const char* program, const fs::path& directory, const char* threads, int repeats,
                          const std::vector<std::string>& arguments = {}) {
    ProcessRun best = runProgram(program, directory, threads, arguments);
    for (int i = 1; i < repeats; ++i) {
        const ProcessRun again = runProgram(program, directory, threads, arguments);
        if (again.time.seconds < best.time.seconds) best = again;
    }
    return best;
}

// A scratch copy of examples/<folder> under the system's temporary folder.
inline fs::path scratchCopyOfExamples(const char* folder, const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    fs::copy(fs::path(RT_SOURCE_DIR "/examples") / folder, pattern, fs::copy_options::recursive);
    return pattern;
}

}  // namespace bench_process
