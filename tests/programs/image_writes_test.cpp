// The programs' image writes under faults and attack, run on the built
// chaosplot in a child process: the file-size limit, links planted at
// predictable temporary names, names as long as the system allows, and a
// signal while the program works.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/programs/program_test_support.h"

namespace fs = std::filesystem;

namespace {

using program_test::contentsOf;

// One map that sends every point to the centre.
const char* const kCentre = "1\n1.0\n0 0 0.5\n0 0 0.5\n0 0 1\n";
// A 100 x 100 picture: 30018 bytes, more than a 1000-byte file-size limit allows.
constexpr std::size_t kPictureBytes = 18 + 100 * 100 * 3;
const std::string kOld = "a good picture that must survive";

struct Ending {
    int raw;  // as waitpid gives it
    std::string err;
};

class ImageWrites : public program_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        write("centre.txt", kCentre);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starts chaosplot on these arguments in the test's directory, in a child
    // that first runs `prepare` (which sees the child's own process id, the
    // one the program keeps), with standard error caught in a file.
    pid_t start(const std::vector<std::string>& arguments, const std::function<void()>& prepare) const {
        std::vector<std::string> words{RT_BIN_DIR "/chaosplot"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string errors = (directory / ".stderr").string();
        pid_t child = fork();
        if (child == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int devnull = open("/dev/null", O_WRONLY);
            if (chdir(directory.c_str()) != 0 || err < 0 || devnull < 0) _exit(125);
            dup2(devnull, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            prepare();
            execv(argv[0], argv.data());
            _exit(126);
        }
        return child;
    }

    Ending finish(pid_t child) const {
        int raw = 0;
        waitpid(child, &raw, 0);
        Ending ending{raw, contentsOf(directory / ".stderr")};
        fs::remove(directory / ".stderr");
        return ending;
    }

    Ending run(const std::vector<std::string>& arguments, const std::function<void()>& prepare = [] {}) const {
        return finish(start(arguments, prepare));
    }
};

void limitFileSize(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool exitedWith(const Ending& ending, int status) { return WIFEXITED(ending.raw) && WEXITSTATUS(ending.raw) == status; }

}  // namespace

// One line names the image and says why, then the writer's check.
TEST_F(ImageWrites, AWriteBeyondTheFileSizeLimitIsAReportedFailureThatLeavesTheOldFile) {
    const struct {
        const char* name;
        const char* side;  // of the square picture
        const char* check;
    } cases[] = {{"out.tga", "100", "success == 1"}, {"out.ppm", "100", "success == 1"},
                 {"out.png", "3000", "written"},
                 {"out.png", "1000", "closed == 0"}};  // 2995 bytes wait in the stream's buffer until it closes
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.side);
        write(c.name, kOld);
        Ending ending = run({"-input", "centre.txt", "-output", c.name, "-size", c.side, c.side},
                            [] { limitFileSize(1000); });
        EXPECT_TRUE(exitedWith(ending, 1)) << ending.raw;  // not killed by SIGXFSZ
        EXPECT_EQ(ending.err.substr(0, ending.err.find('\n') + 1),
                  "chaosplot: cannot write \"" + std::string(c.name) + "\": File too large\n");
        EXPECT_NE(ending.err.find("Check `" + std::string(c.check) + "' failed."), std::string::npos) << ending.err;
        EXPECT_EQ(contentsOf(directory / c.name), kOld);
        EXPECT_EQ(files(), (std::vector<std::string>{"centre.txt", c.name}));
        fs::remove(directory / c.name);
    }
}

TEST_F(ImageWrites, LinksPlantedAtPredictableTemporaryNamesAreNeverFollowed) {
    write("victim.txt", kOld);
    const std::vector<std::string> fixed = {"out.tga.tmp", ".out.tga.tmp", "out.tga~", ".tmp", "out.tmp"};
    Ending ending = run({"-input", "centre.txt", "-output", "out.tga"}, [&] {
        // The names a writer might derive from the program's process id.
        const std::string pid = std::to_string(getpid());
        for (const std::string& name : {"out.tga.tmp" + pid, ".out.tga.tmp" + pid, ".tmp" + pid})
            if (symlink("victim.txt", name.c_str()) != 0) _exit(124);
        for (const std::string& name : fixed)
            if (symlink("victim.txt", name.c_str()) != 0) _exit(124);
    });
    EXPECT_TRUE(exitedWith(ending, 0)) << ending.raw << ending.err;
    EXPECT_EQ(contentsOf(directory / "victim.txt"), kOld);
    EXPECT_FALSE(fs::is_symlink(directory / "out.tga"));
    EXPECT_EQ(fs::file_size(directory / "out.tga"), kPictureBytes);
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name != "centre.txt" && name != "victim.txt" && name != "out.tga") {
            EXPECT_TRUE(fs::is_symlink(entry.path())) << name;
        }
    }
    EXPECT_EQ(files().size(), 3 + 3 + fixed.size());
}

TEST_F(ImageWrites, AnOutputNameAsLongAsTheSystemAllowsIsWritten) {
    const long longest = pathconf(directory.c_str(), _PC_NAME_MAX);
    ASSERT_GE(longest, 251);
    for (long length : {251L, longest}) {
        const std::string name = std::string(std::size_t(length - 4), 'a') + ".tga";
        Ending ending = run({"-input", "centre.txt", "-output", name});
        EXPECT_TRUE(exitedWith(ending, 0)) << length << ": " << ending.err;
        EXPECT_EQ(files(), (std::vector<std::string>{name, "centre.txt"})) << length;
        fs::remove(directory / name);
    }
}

TEST_F(ImageWrites, ASignalWhileTheProgramWorksEndsItAsTheSignalWouldAndLeavesNoTemporaryFile) {
    write("out.tga", kOld);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A pipe closed by the exec tells when the program, not the child
        // preparing it, is running; the render then takes minutes.
        int started[2];
        ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
        pid_t child = start({"-input", "centre.txt", "-output", "out.tga", "-size", "64", "64", "-points",
                             "268435456", "-iters", "100"},
                            [&] {
                                close(started[0]);
                                std::signal(signal, SIG_DFL);  // a shell may start background jobs ignoring SIGINT
                            });
        close(started[1]);
        char byte;
        while (read(started[0], &byte, 1) > 0) {
        }
        close(started[0]);
        kill(child, signal);
        Ending ending = finish(child);
        EXPECT_TRUE(WIFSIGNALED(ending.raw) && WTERMSIG(ending.raw) == signal) << signal << ": " << ending.raw;
        EXPECT_EQ(contentsOf(directory / "out.tga"), kOld) << signal;
        EXPECT_EQ(files(), (std::vector<std::string>{"centre.txt", "out.tga"})) << signal;
    }
}
