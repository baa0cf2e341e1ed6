/*
 * Creates many files in one scratch folder and checks each for mode, size and name, then asks for
 * files where none can be made. The returned descriptor is the test's to close. On failure the
 * result is descriptor -1 and an empty path, with the reason left in errno.
 */
#include "base/exclusive_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

class ExclusiveFileTest : public ::testing::Test {
    test_support::TemporaryDirectory scratch{"exclusive_file_test"};

protected:
    // Built from scratch.path(), so scratch has to stay declared above it: members are initialised
    // in declaration order.
    const std::string folder = scratch.path().string();
};

bool allFromTheNameAlphabet(const std::string& text) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

TEST_F(ExclusiveFileTest, EachFileIsNewEmptyAndUnderAFreshShortNameInTheFolder) {
    // Fixed here so that the expected mode doesn't depend on the caller's umask.
    const mode_t umaskBefore = umask(0022);
    std::set<std::string> names;
    for (int i = 0; i < 200; i++) {
        ExclusiveFile created = createExclusiveFile(folder, 0640);
        ASSERT_GE(created.descriptor, 0) << std::strerror(errno);
        struct stat made;
        ASSERT_EQ(fstat(created.descriptor, &made), 0);
        EXPECT_TRUE(S_ISREG(made.st_mode));
        EXPECT_EQ(made.st_size, 0);
        // 0022 clears write for group and others, bits 0640 doesn't have, so 0640 is expected
        // whole.
        EXPECT_EQ(made.st_mode & 0777, 0640u & ~0022u);  // the mode asked for, less the umask
        close(created.descriptor);

        ASSERT_EQ(created.path.rfind(folder + "/", 0), 0u) << created.path;
        const std::string name = created.path.substr(folder.size() + 1);
        // ".tmp" and 12 characters from an alphabet of 64, 6 bits each, which makes the 72 random
        // bits.
        EXPECT_EQ(name.size(), 16u) << name;
        EXPECT_EQ(name.rfind(".tmp", 0), 0u) << name;
        EXPECT_TRUE(allFromTheNameAlphabet(name.substr(4))) << name;
        names.insert(name);
    }
    umask(umaskBefore);
    EXPECT_EQ(names.size(), 200u);  // 72 random bits: a repeat would be a broken random source
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 200);
}

TEST_F(ExclusiveFileTest, AFolderThatTakesNoNewFileGivesTheReason) {
    std::ofstream(folder + "/plain.txt") << "not a folder";
    struct Case {
        std::string folder;
        int error;
    } cases[] = {
        {folder + "/missing", ENOENT},
        {folder + "/plain.txt", ENOTDIR},
        {folder + "/" + std::string(300, 'f'), ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        // Cleared so that a value left by the case before can't pass for this one's.
        errno = 0;
        ExclusiveFile created = createExclusiveFile(c.folder, 0600);
        EXPECT_EQ(created.descriptor, -1) << c.folder;
        EXPECT_EQ(created.path, "") << c.folder;
        EXPECT_EQ(errno, c.error) << c.folder;
    }
}
