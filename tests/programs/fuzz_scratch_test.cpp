// The fuzz targets, run through their replay drivers on their seed corpora,
// leave nothing behind in the temporary folder: each target makes its
// scratch folder under TMPDIR and removes it when the process ends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/programs/program_test_support.h"
#include "tests/support/temporary_directory.h"

namespace fs = std::filesystem;

using program_test::quoted;

TEST(FuzzTargets, RemoveTheirScratchFoldersWhenTheyEnd) {
    const fs::path drivers = fs::path(RT_BIN_DIR).parent_path() / "fuzz";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(drivers)) {
        const std::string driver = entry.path().filename().string();
        if (driver.rfind("replay_", 0) != 0) continue;
        const fs::path corpus = fs::path(RT_SOURCE_DIR) / "fuzz" / "corpus" / driver.substr(7);
        ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
        test_support::TemporaryDirectory temporary("fuzz_scratch_test");
        // Making and removing the scratch folder moves the folder's time on.
        const fs::file_time_type longAgo = fs::last_write_time(temporary.path()) - std::chrono::hours(24);
        fs::last_write_time(temporary.path(), longAgo);
        const std::string command = "TMPDIR=" + quoted(temporary.path().string()) + " " +
                                    quoted(entry.path().string()) + " " + quoted(corpus.string()) +
                                    " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << driver;
        EXPECT_GT(fs::last_write_time(temporary.path()), longAgo) << driver << " made no folder under TMPDIR";
        EXPECT_TRUE(fs::is_empty(temporary.path()))
            << driver << " left " << fs::directory_iterator(temporary.path())->path();
        replayed++;
    }
    EXPECT_GE(replayed, 7);
}
