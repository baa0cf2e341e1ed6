// Image writes under faults and attack: a write that fails, runs into the
// file-size limit or is interrupted by a signal leaves the file it would
// have replaced as it was and no temporary file; links planted where a
// temporary file might be expected are never followed; names as long as the
// system allows are written; a file this user may not replace is refused and
// kept; and CheckPictureName refuses early what the writer would refuse late.

#include <gtest/gtest.h>
#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/replaced_file.h"
#include "image/image.h"
#include "tests/image/image_files_support.h"
#include "tests/support/check_capture.h"
#include "tests/support/unprivileged.h"

using image_test::Bytes;
using image_test::grey;
using image_test::ImageFiles;
using image_test::limitFileSize;
using image_test::namesIn;
using image_test::readFile;
using image_test::unlimitFileSize;
using image_test::writeFile;
using test_support::failedCheck;

namespace fs = std::filesystem;

namespace {

using ImageFilesDeathTest = ImageFiles;

const std::string kOld = "a good picture that must survive";
const char* const kRule = "an image file name must end in \".tga\", \".png\" or \".ppm\"";

// The names in `folder` while a write to `target` is under way: the
// file-size limit fails the write after its first 1000 bytes, and the
// failed check looks into the folder before the failure unwinds.
std::vector<std::string> namesDuringAWrite(const std::string& target, const fs::path& folder) {
    static fs::path watched;
    static std::vector<std::string> seen;
    watched = folder;
    seen.clear();
    check::Handler previous = check::setHandler([](const check::Failure& failure) {
        seen = namesIn(watched);
        throw test_support::CheckFailed{failure.expression, failure.file, failure.status};
    });
    limitFileSize(1000);
    try {
        grey().SaveTGA(target.c_str());
    } catch (const test_support::CheckFailed&) {
    }
    unlimitFileSize();
    check::setHandler(previous);
    return seen;
}

// The name in `names` that is not in `known`, or "".
std::string theNewName(const std::vector<std::string>& names, const std::vector<std::string>& known) {
    for (const std::string& name : names)
        if (std::find(known.begin(), known.end(), name) == known.end()) return name;
    return "";
}

// A check handler that raises a signal, standing for one that arrives while
// the file is being written.
int signalToRaise = 0;
void raiseTheSignal(const check::Failure&) { raise(signalToRaise); }

}  // namespace

// 100 x 100 pixels that no compression squeezes into 1000 bytes.
Image noise() {
    Image image(100, 100);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return float((state >> 16) & 255) / 255;
    };
    for (int x = 0; x < 100; x++)
        for (int y = 0; y < 100; y++) image.SetPixel(x, y, Vec3f(next(), next(), next()));
    return image;
}

TEST_F(ImageFiles, FailedWriteLeavesTheExistingFileUnchanged) {
    sighandler_t fileSizeBefore = std::signal(SIGXFSZ, SIG_DFL);
    struct Case {
        const char* name;
        const char* expression;  // of the check that reports the failed write
    } cases[] = {{"picture.tga", "success == 1"}, {"picture.ppm", "success == 1"}, {"picture.png", "written"}};
    for (const Case& c : cases) {
        writeFile(path(c.name), kOld);
        limitFileSize(1000);  // SIGXFSZ would end this process if the writer did not ignore it
        testing::internal::CaptureStderr();
        std::string failed = failedCheck([&] { noise().SavePicture(path(c.name).c_str()); });
        const std::string err = testing::internal::GetCapturedStderr();
        unlimitFileSize();
        EXPECT_EQ(failed, c.expression) << c.name;
        // One line says why, naming the image, before the check.
        EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                  std::string(check::programName()) + ": cannot write \"" + path(c.name) + "\": File too large\n");
        EXPECT_NE(err.find("Check `" + std::string(c.expression) + "' failed."), std::string::npos) << err;
        EXPECT_EQ(readFile(path(c.name)), Bytes(kOld.begin(), kOld.end())) << c.name;
    }
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"picture.png", "picture.ppm", "picture.tga"}));
    EXPECT_EQ(std::signal(SIGXFSZ, fileSizeBefore), SIG_DFL);  // and put back after the write
}

// The descriptor this process holds on a file named ".tmp..." in `folder`:
// the new file of a write under way; -1 where there is none.
int temporaryDescriptor(const fs::path& folder) {
    const fs::path real = fs::canonical(folder);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry.path(), unreadable);
        if (!unreadable && target.parent_path() == real && target.filename().string().rfind(".tmp", 0) == 0)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// A full disk, stood for by /dev/full under the new file's descriptor: the
// refused write is said once, on a line naming the image, whether it shows
// while the bytes are written or only as the file is closed; then the check
// stops the write, and the old file stays.
TEST_F(ImageFiles, AFullDiskIsSaidOnOneLineNamingTheImageBeforeTheCheck) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const std::size_t bytes : {std::size_t(100), std::size_t(100000)}) {
        SCOPED_TRACE(bytes);
        writeFile(path("out.tga"), kOld);
        testing::internal::CaptureStderr();
        std::size_t taken = 0;
        const std::string failed = failedCheck([&] {
            ReplacedFile output(path("out.tga").c_str());
            const int descriptor = temporaryDescriptor(dir);
            ASSERT_GE(descriptor, 0);
            ASSERT_EQ(dup2(full, descriptor), descriptor);
            const std::string data(bytes, 'x');
            taken = std::fwrite(data.data(), 1, data.size(), output.stream());
            output.commit();
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failed, "closed == 0");
        const std::string line =
            std::string(check::programName()) + ": cannot write \"" + path("out.tga") + "\": No space left on device\n";
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), line);
        EXPECT_EQ(err.find("cannot write", line.size()), std::string::npos) << err;  // once only
        EXPECT_EQ(taken < bytes, bytes > BUFSIZ);
        EXPECT_EQ(readFile(path("out.tga")), Bytes(kOld.begin(), kOld.end()));
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.tga"});
    }
    close(full);
}

TEST_F(ImageFiles, WritingThroughALinkReplacesTheFileItPointsToAndKeepsItsPermissions) {
    writeFile(path("real.tga"), std::string("old"));
    fs::permissions(path("real.tga"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path("real.tga"), path("link.tga"));
    grey().SaveTGA(path("link.tga").c_str());
    EXPECT_TRUE(fs::is_symlink(path("link.tga")));
    EXPECT_EQ(fs::file_size(path("real.tga")), 18u + 3u * grey().Width() * grey().Height());
    EXPECT_EQ(fs::status(path("real.tga")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"link.tga", "real.tga"}));
}

// A link to a file not written yet is written through, as fopen would: the
// file is made where the chain of links ends (each link read from its own
// folder) and every link stays; a chain that ends nowhere a file can be made
// is refused with the links kept.
TEST_F(ImageFiles, WritingThroughALinkToAFileNotYetWrittenMakesTheFileWhereTheLinksLead) {
    fs::create_directory(dir / "shared");
    fs::create_directory(dir / "shared" / "deeper");
    fs::create_symlink("shared/out.tga", dir / "relative.tga");
    fs::create_symlink(dir / "shared" / "absolute.tga", dir / "absolute.tga");
    fs::create_symlink("step.tga", dir / "chain.tga");
    fs::create_symlink("shared/hop.tga", dir / "step.tga");
    fs::create_symlink("deeper/end.tga", dir / "shared" / "hop.tga");  // read from shared/
    fs::create_symlink("nowhere/out.tga", dir / "lost.tga");
    fs::create_symlink("loop2.tga", dir / "loop1.tga");
    fs::create_symlink("loop1.tga", dir / "loop2.tga");
    const struct {
        const char* link;
        fs::path made;    // empty where the write is refused
        std::string refusal;  // the line naming the link
    } cases[] = {
        {"relative.tga", dir / "shared" / "out.tga", ""},
        {"absolute.tga", dir / "shared" / "absolute.tga", ""},
        {"chain.tga", dir / "shared" / "deeper" / "end.tga", ""},
        {"lost.tga", {}, "cannot write the image in folder \"" + path("nowhere") + "\": No such file or directory"},
        {"loop1.tga", {}, "cannot write the image: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        testing::internal::CaptureStderr();
        const std::string failed = failedCheck([&] { grey().SaveTGA(path(c.link).c_str()); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        if (c.made.empty()) {
            EXPECT_EQ(failed, c.refusal.rfind("cannot write the image in", 0) == 0 ? "file != NULL" : "refused.empty()");
            EXPECT_EQ(err.substr(0, err.find('\n')), path(c.link) + ": " + c.refusal);
            EXPECT_EQ(replacementRefusal(path(c.link).c_str()), c.refusal);
        } else {
            EXPECT_EQ(failed, "") << err;
            EXPECT_EQ(fs::file_size(c.made), 18u + 3u * grey().Width() * grey().Height());
        }
    }
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"absolute.tga", "chain.tga", "loop1.tga", "loop2.tga",
                                                      "lost.tga", "relative.tga", "shared", "step.tga"}));
    EXPECT_EQ(namesIn(dir / "shared"), (std::vector<std::string>{"absolute.tga", "deeper", "hop.tga", "out.tga"}));
    EXPECT_EQ(namesIn(dir / "shared" / "deeper"), std::vector<std::string>{"end.tga"});
}

TEST_F(ImageFiles, TheTemporaryFileIsAFreshShortNameInTheFolderOfTheFileReplaced) {
    fs::create_directory(dir / "pictures");
    writeFile(dir / "pictures" / "real.tga", kOld);
    fs::create_symlink(dir / "pictures" / "real.tga", dir / "link.tga");

    const std::string first = theNewName(namesDuringAWrite(path("link.tga"), dir / "pictures"), {"real.tga"});
    const std::string second = theNewName(namesDuringAWrite(path("link.tga"), dir / "pictures"), {"real.tga"});
    EXPECT_EQ(first.rfind(".tmp", 0), 0u) << first;
    EXPECT_EQ(first.size(), 16u) << first;
    EXPECT_EQ(second.size(), 16u) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(namesDuringAWrite(path("link.tga"), dir), (std::vector<std::string>{"link.tga", "pictures"}));

    EXPECT_EQ(namesIn(dir / "pictures"), std::vector<std::string>{"real.tga"});
    EXPECT_EQ(readFile(dir / "pictures" / "real.tga"), Bytes(kOld.begin(), kOld.end()));
}

TEST_F(ImageFiles, LinksPlantedAtPredictableTemporaryNamesAreNeverFollowed) {
    writeFile(path("victim.txt"), kOld);
    const std::string pid = std::to_string(getpid());
    const std::vector<std::string> planted = {
        "out.tga.tmp" + pid, "out.tga.tmp", "out.tga~", ".out.tga.tmp", ".out.tga.swp", "out.tmp", ".tmp",
        ".tmp" + pid,        "out.tga.new", "#out.tga#",
    };
    for (const std::string& name : planted) fs::create_symlink(path("victim.txt"), path(name));
    fs::create_symlink(path("made-by-the-write.txt"), path(".tmp0"));  // a link to nothing yet

    grey().SaveTGA(path("out.tga").c_str());

    EXPECT_EQ(readFile(path("victim.txt")), Bytes(kOld.begin(), kOld.end()));
    EXPECT_FALSE(fs::exists(path("made-by-the-write.txt")));
    EXPECT_FALSE(fs::is_symlink(path("out.tga")));
    EXPECT_EQ(fs::file_size(path("out.tga")), 30018u);
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(path(name))) << name;
    EXPECT_EQ(namesIn(dir).size(), planted.size() + 3);  // the links, the victim and the image
}

TEST_F(ImageFiles, NamesAsLongAsTheSystemAllowsAreWritten) {
    const std::size_t longest = std::size_t(pathconf(dir.c_str(), _PC_NAME_MAX));
    ASSERT_GE(longest, 251u);
    for (std::size_t length : {std::size_t(251), longest}) {
        const std::string name = std::string(length - 4, 'a') + ".tga";
        EXPECT_EQ(failedCheck([&] { grey().SaveTGA(path(name).c_str()); }), "") << length;
        EXPECT_EQ(fs::file_size(path(name)), 30018u) << length;
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{name}) << length;
        fs::remove(path(name));
    }
    // One character more is refused before anything is written.
    const std::string tooLong = std::string(longest - 3, 'a') + ".tga";
    EXPECT_EQ(failedCheck([&] { grey().SaveTGA(path(tooLong).c_str()); }), "file != NULL");
    EXPECT_TRUE(namesIn(dir).empty());
}

TEST_F(ImageFiles, CheckPictureNameRefusesWhatTheWriterWouldWithALineNamingTheFile) {
    writeFile(path("plain.txt"), std::string("a file, not a folder"));
    const std::string longest = std::string(pathconf(dir.c_str(), _PC_NAME_MAX) - 3, 'a') + ".tga";
    struct Case {
        std::string name;
        std::string expression;
        std::string message;  // the line before the check's report
    } cases[] = {
        {path("upper.TGA"), "!strcmp(ext,\".tga\")", path("upper.TGA") + ": " + kRule},
        {"tga", "!strcmp(ext,\".tga\")", std::string("tga: ") + kRule},
        {path("photo.jpg"), "!strcmp(ext,\".tga\")", path("photo.jpg") + ": " + kRule},
        {path("nowhere/out.png"), "file != NULL",
         path("nowhere/out.png") + ": cannot write the image in folder \"" + path("nowhere") +
             "\": No such file or directory"},
        {path("nowhere/out.ppm"), "file != NULL",
         path("nowhere/out.ppm") + ": cannot write the image in folder \"" + path("nowhere") +
             "\": No such file or directory"},
        {path("nowhere/out.tga"), "file != NULL",
         path("nowhere/out.tga") + ": cannot write the image in folder \"" + path("nowhere") +
             "\": No such file or directory"},
        {path("plain.txt/out.tga"), "file != NULL",
         path("plain.txt/out.tga") + ": cannot write the image in folder \"" + path("plain.txt") +
             "\": Not a directory"},
        {path(longest), "file != NULL",
         path(longest) + ": cannot write the image in folder \"" + dir.string() + "\": File name too long"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const std::string failed = failedCheck([&] { Image::CheckPictureName(c.name.c_str()); });
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failed, c.expression) << c.name;
        EXPECT_EQ(report.substr(0, report.find('\n')), c.message);
        EXPECT_NE(report.find("Check `" + c.expression + "' failed."), std::string::npos) << report;
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"plain.txt"});
    EXPECT_EQ(failedCheck([] { Image::CheckPictureName(nullptr); }), "filename != NULL");
}

// A name from a command line is refused at its argument, a missing one in the
// caller's words; a writer called by its own name says its own suffix. One
// plain line each, then the check.
TEST_F(ImageFiles, ANameIsRefusedWhereItsSourceSaysOnOneLine) {
    const Image::NameSource argument{check::Argument{4}, check::Program{}, "no output image"};
    const std::string program = check::programName();
    const std::string jpg = path("photo.jpg");
    struct Case {
        std::function<void()> action;
        std::string expression;
        std::string message;
    } cases[] = {
        {[&] { Image::CheckPictureName("out.TGA", argument); }, "!strcmp(ext,\".tga\")",
         program + ": argument 4: " + kRule},
        {[&] { Image::CheckPictureName(nullptr, argument); }, "filename != NULL", program + ": no output image"},
        {[&] { grey().SaveTGA(jpg.c_str()); }, "!strcmp(ext,\".tga\")",
         jpg + ": an image file name must end in \".tga\""},
        {[&] { grey().SavePPM(jpg.c_str()); }, "!strcmp(ext,\".ppm\")",
         jpg + ": an image file name must end in \".ppm\""},
        {[&] { grey().SavePNG(jpg.c_str()); }, "!strcmp(ext,\".png\")",
         jpg + ": an image file name must end in \".png\""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const std::string failed = failedCheck(c.action);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failed, c.expression) << c.message;
        EXPECT_EQ(report.substr(0, report.find('\n')), c.message);
        const std::string rest = report.substr(report.find('\n') + 1);
        const std::string ending = ": Check `" + c.expression + "' failed.\n";
        EXPECT_TRUE(rest.find('\n') + 1 == rest.size() && rest.size() >= ending.size() &&
                    rest.compare(rest.size() - ending.size(), ending.size(), ending) == 0)
            << "one plain line, then the check: " << report;
    }
    EXPECT_TRUE(namesIn(dir).empty());
}

TEST_F(ImageFiles, CheckPictureNameLeavesAGoodNameAndItsFolderAsTheyWere) {
    writeFile(path("old.tga"), kOld);
    testing::internal::CaptureStderr();
    EXPECT_EQ(failedCheck([&] {
                  Image::CheckPictureName(path("old.tga").c_str());
                  Image::CheckPictureName(path("new.tga").c_str());
                  Image::CheckPictureName(path("new.png").c_str());
                  Image::CheckPictureName(path("new.ppm").c_str());
              }),
              "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"old.tga"});
    EXPECT_EQ(readFile(path("old.tga")), Bytes(kOld.begin(), kOld.end()));
}

TEST_F(ImageFilesDeathTest, AWriteBeyondTheFileSizeLimitIsReportedAndLeavesTheExistingFile) {
    writeFile(path("picture.tga"), kOld);
    check::setHandler(nullptr);
    EXPECT_EXIT(
        {
            limitFileSize(1000);
            grey().SaveTGA(path("picture.tga").c_str());
        },
        ::testing::ExitedWithCode(1), "Check `success == 1' failed");
    EXPECT_EQ(readFile(path("picture.tga")), Bytes(kOld.begin(), kOld.end()));
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"picture.tga"});
}

TEST_F(ImageFilesDeathTest, ASignalDuringAWriteRemovesTheTemporaryFileAndEndsTheProgramAsTheSignalWould) {
    writeFile(path("picture.tga"), kOld);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);  // a shell may start background jobs ignoring SIGINT
                signalToRaise = signal;
                check::setHandler(raiseTheSignal);
                limitFileSize(1000);
                grey().SaveTGA(path("picture.tga").c_str());
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_EQ(readFile(path("picture.tga")), Bytes(kOld.begin(), kOld.end())) << signal;
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"picture.tga"}) << signal;
    }
}

TEST_F(ImageFilesDeathTest, AnIgnoredHangupLeavesTheWriteToFailAsUsual) {
    writeFile(path("picture.tga"), kOld);
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
            signalToRaise = SIGHUP;
            check::setHandler(raiseTheSignal);  // returns, so the failed check ends the program
            limitFileSize(1000);
            grey().SaveTGA(path("picture.tga").c_str());
        },
        ::testing::ExitedWithCode(1), "Check `success == 1' failed");
    EXPECT_EQ(readFile(path("picture.tga")), Bytes(kOld.begin(), kOld.end()));
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"picture.tga"});
}

// What fopen(name, "wb") would refuse this user is refused before a byte is
// written, with a line naming the file, and the file stays as it was; the
// look-over of names made long before (replacementRefusal) gives the same
// words without creating anything.
TEST_F(ImageFiles, AFileThisUserMayNotReplaceIsRefusedAndKept) {
    fs::permissions(dir, fs::perms::all);  // an ordinary user may create files here
    writeFile(path("readonly.tga"), kOld);
    fs::permissions(path("readonly.tga"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(path("folder.tga"));
    ASSERT_EQ(mkfifo(path("fifo.tga").c_str(), 0666), 0);
    struct Case {
        std::string name;
        std::string refusal;  // the words after "<name>: "
    };
    std::vector<Case> cases = {
        {"readonly.tga", "cannot write the image over the existing file: Permission denied"},
        {"folder.tga", "cannot write the image over a folder"},
        {"fifo.tga", "cannot write the image over a file that is not a regular file"},
    };
    if (test_support::runningAsRoot()) {
        // Another user's file, writable by its owner only, in a folder this user may write.
        writeFile(path("others.tga"), kOld);
        ASSERT_EQ(chown(path("others.tga").c_str(), test_support::kUnprivilegedId + 1, 0), 0);
        fs::permissions(path("others.tga"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        cases.push_back({"others.tga", "cannot write the image over the existing file: Permission denied"});
    }
    const std::vector<std::string> before = namesIn(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = path(c.name);
        const std::string seen = test_support::asUnprivileged([&] {
            testing::internal::CaptureStderr();
            const std::string failed = failedCheck([&] { grey().SaveTGA(name.c_str()); });
            const std::string report = testing::internal::GetCapturedStderr();
            return failed + "\n" + report.substr(0, report.find('\n')) + "\n" + replacementRefusal(name.c_str());
        });
        EXPECT_EQ(seen, "refused.empty()\n" + name + ": " + c.refusal + "\n" + c.refusal);
    }
    EXPECT_EQ(namesIn(dir), before);
    EXPECT_EQ(readFile(path("readonly.tga")), Bytes(kOld.begin(), kOld.end()));
}

TEST_F(ImageFiles, ReplacementRefusalNamesTheFolderThatTakesNoNewFileAndPassesWhatTheWriterTakes) {
    writeFile(path("plain.txt"), std::string("a file, not a folder"));
    writeFile(path("old.tga"), kOld);
    const std::string longest = std::string(pathconf(dir.c_str(), _PC_NAME_MAX) - 3, 'a') + ".tga";
    const struct {
        std::string name;
        std::string refusal;
    } cases[] = {
        {path("old.tga"), ""},
        {path("new.tga"), ""},
        {path("nowhere/out.tga"), "cannot write the image in folder \"" + path("nowhere") + "\": No such file or directory"},
        {path("plain.txt/out.tga"), "cannot write the image in folder \"" + path("plain.txt") + "\": Not a directory"},
        {path(longest), "cannot write the image in folder \"" + dir.string() + "\": File name too long"},
    };
    for (const auto& c : cases) EXPECT_EQ(replacementRefusal(c.name.c_str()), c.refusal) << c.name;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"old.tga", "plain.txt"}));
}

// Root replacing a user's file leaves it that user's, with its mode; any
// other user keeps the mode of a file of its own.
TEST_F(ImageFiles, AReplacedFileKeepsItsOwnerAndMode) {
    writeFile(path("kept.tga"), kOld);
    const uid_t owner = test_support::runningAsRoot() ? test_support::kUnprivilegedId : geteuid();
    const gid_t group = test_support::runningAsRoot() ? test_support::kUnprivilegedId : getegid();
    ASSERT_EQ(chown(path("kept.tga").c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path("kept.tga").c_str(), 0640), 0);
    grey().SaveTGA(path("kept.tga").c_str());
    struct stat status;
    ASSERT_EQ(stat(path("kept.tga").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(fs::file_size(path("kept.tga")), 18u + 3u * grey().Width() * grey().Height());
}
