// tools/setup.sh decides whether it may install by the numeric user id, with
// stand-ins for the package tools: dpkg-query finds nothing installed and
// apt-get only says that it ran. The PATH holds no `id`, which once made
// every user look like root. Of the Makefile's targets only `install` runs
// without it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/programs/program_test_support.h"
#include "tests/support/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

class SetupScript : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(scratch.path(), fs::perms::all);  // the ordinary user runs from here too
        fs::create_directory(tools);
        stub("dpkg-query", "exit 1");
        stub("apt-get", "echo \"apt-get $*\"");
        for (const char* tool : {"grep", "mktemp", "cat", "rm"})
            fs::create_symlink(std::string("/bin/") + tool, tools / tool);
        // A copy the ordinary user can read wherever the checkout lives (a
        // private folder would keep it from the script).
        fs::copy_file(RT_SOURCE_DIR "/tools/setup.sh", script);
        fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }

    void stub(const std::string& name, const std::string& body) const {
        std::ofstream(tools / name) << "#!/bin/bash\n" << body << "\n";
        fs::permissions(tools / name, fs::perms::all);
    }

    // The script's status and everything it wrote, run by bash with only the
    // stand-ins on PATH, through `launcher` (empty: as this test's user).
    program_test::Outcome runSetup(const std::string& launcher) const {
        const std::string output = (scratch.path() / "output.txt").string();
        const std::string command = launcher + " /usr/bin/env -i PATH=" + tools.string() + " /bin/bash " +
                                    script.string() + " > " + output + " 2>&1";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, program_test::contentsOf(output), ""};
    }

    test_support::TemporaryDirectory scratch{"setup_test"};
    const fs::path tools = scratch.path() / "bin";
    const fs::path script = scratch.path() / "setup.sh";
};

TEST_F(SetupScript, AnOrdinaryUserIsShownTheCommandAndNothingIsInstalled) {
    const std::string launcher = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const program_test::Outcome outcome = runSetup(launcher);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.out.find("Install them as root with\n    apt-get install --no-install-recommends cmake "),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("integer expression"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("apt-get update"), std::string::npos) << outcome.out;
}

// Root is told in one line what is installed before it is; the package
// tools' own lines show only when they fail.
TEST_F(SetupScript, RootIsToldWhatIsInstalledAndSeesThePackageToolsOnlyWhenTheyFail) {
    if (geteuid() != 0) {
        // Only root can show root's branch; an ordinary user sees the test above.
        EXPECT_EQ(runSetup("").status, 1);
        return;
    }
    const std::string announced =
        "tools/setup.sh: as root, installing the missing Debian packages with apt-get: cmake ";
    const program_test::Outcome installed = runSetup("");
    EXPECT_EQ(installed.status, 0) << installed.out;
    EXPECT_EQ(installed.out.rfind(announced, 0), 0u) << installed.out;
    EXPECT_EQ(installed.out.find('\n'), installed.out.size() - 1) << "one line: " << installed.out;

    stub("apt-get", "echo \"apt-get $*\"; [ \"$1\" = update ]");
    const program_test::Outcome failed = runSetup("");
    EXPECT_EQ(failed.status, 1) << failed.out;
    EXPECT_EQ(failed.out.rfind(announced, 0), 0u) << failed.out;
    EXPECT_NE(failed.out.find("\napt-get update -qq\napt-get install -y -qq --no-install-recommends cmake "),
              std::string::npos)
        << failed.out;
    EXPECT_NE(failed.out.find("tools/setup.sh: apt-get failed (its output is above); nothing was built\n"),
              std::string::npos)
        << failed.out;
}

// `make install` installs what is built and never the system's packages:
// unlike the other targets it does not run the set-up script.
TEST(MakeTargets, InstallAloneRunsNoSetUp) {
    const struct {
        const char* target;
        bool setsUp;
    } cases[] = {{"install PREFIX=stage", false}, {"all", true}, {"demo", true}, {"test", true}};
    const test_support::TemporaryDirectory scratch{"make_targets"};
    const std::string listing = (scratch.path() / "recipe.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string command = std::string("make -n -C ") + program_test::quoted(RT_SOURCE_DIR) + " " +
                                    c.target + " > " + listing + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << program_test::contentsOf(listing);
        const std::string recipe = program_test::contentsOf(listing);
        EXPECT_EQ(recipe.find("tools/setup.sh") != std::string::npos, c.setsUp) << recipe;
        if (!c.setsUp) {
            EXPECT_NE(recipe.find("cmake --install build --prefix \"stage\""), std::string::npos) << recipe;
        }
    }
}

}  // namespace
