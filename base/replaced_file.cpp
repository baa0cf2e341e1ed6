#include "base/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/exclusive_file.h"
#include "base/source_position.h"

namespace {

// Links followed, at most, on the way to the file a name stands for (the
// system's own bound on a path's links).
constexpr int kMostLinks = 40;

// The file a write to `path` replaces: where a symbolic link points, so that
// the link stays a link; the name itself for a new file. A link to a file
// not written yet leads to where fopen would create it: the end of its chain
// of links, read relative to the folder of the link that names it.
std::string resolvedTarget(const char* path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    if (!error) return resolved.string();
    fs::path target = path;
    for (int links = 0; links < kMostLinks && fs::is_symlink(fs::symlink_status(target, error)); ++links) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        target = target.parent_path() / next;
    }
    return target.string();
}

// The folder a path names its file in: "." for a bare name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Zero when the folder takes a file of this path's name, else the errno of
// the refusal: a name longer than the folder's file system allows would
// otherwise be found only by the rename, after the whole file is written.
int nameTooLong(const std::string& path, const std::string& folder) {
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    std::size_t slash = path.rfind('/');
    std::size_t length = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return longest > 0 && length > std::size_t(longest) ? ENAMETOOLONG : 0;
}

std::string folderRefusal(const std::string& folder, int error, const char* contents) {
    return std::string("cannot write ") + contents + " in folder \"" + folder + "\": " + std::strerror(error);
}

// Why the file standing at `target` may not be replaced by this user, or ""
// (also where nothing stands there yet). A rename would replace a file that
// fopen(name, "wb") refuses, and a folder only once all the work is done.
std::string targetRefusal(const std::string& target, const char* contents) {
    struct stat status;
    if (stat(target.c_str(), &status) != 0)
        return errno == ELOOP ? std::string("cannot write ") + contents + ": " + std::strerror(errno) : "";
    const std::string writing = std::string("cannot write ") + contents + " over ";
    if (S_ISDIR(status.st_mode)) return writing + "a folder";
    if (!S_ISREG(status.st_mode)) return writing + "a file that is not a regular file";
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return writing + "the existing file: " + std::strerror(errno);
    return "";
}

// The new file takes the replaced one's permissions, and under root its
// owner and group (chown first: it may clear the set-id bits). Where root
// cannot hand the file back to its owner, the set-id bits are dropped: they
// would otherwise run as root.
void keepOwnerAndMode(int descriptor, const std::string& target) {
    struct stat replaced;
    if (stat(target.c_str(), &replaced) != 0) return;
    const bool ownerKept = geteuid() != 0 || fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0;
    fchmod(descriptor, replaced.st_mode & (ownerKept ? 07777 : 01777));
}

// Says once why the system refused the sink's bytes, keeping errno for the caller.
void reportRefusedWrite(ReplacedFile::Sink& sink) {
    const int error = errno;
    if (!sink.reported)
        check::inputError(check::Program{}, "cannot write \"" + sink.shownName + "\": " + std::strerror(error));
    sink.reported = true;
    errno = error;
}

// The stream's writes: all the bytes, or as many as the system took before
// it refused the rest (which the stream then holds as its error).
ssize_t writeToSink(void* cookie, const char* bytes, std::size_t size) {
    ReplacedFile::Sink& sink = *static_cast<ReplacedFile::Sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = write(sink.descriptor, bytes + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            reportRefusedWrite(sink);
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return static_cast<ssize_t>(done);
}

// A file that lost bytes to a refused write never closes clean.
int closeSink(void* cookie) {
    ReplacedFile::Sink& sink = *static_cast<ReplacedFile::Sink*>(cookie);
    const int closed = close(sink.descriptor);
    sink.descriptor = -1;
    if (closed != 0) reportRefusedWrite(sink);
    return closed != 0 || sink.reported ? -1 : 0;
}

}  // namespace

ReplacedFile::ReplacedFile(const char* path, const char* contents) : targetPath(resolvedTarget(path)) {
    sink.shownName = path;
    const std::string refused = targetRefusal(targetPath, contents);
    CHECK_INPUT(refused.empty(), SourcePosition{path}, refused);
    const std::string folder = folderOf(targetPath);
    int error = create(folder);
    FILE* file = this->file;
    CHECK_INPUT(file != NULL, SourcePosition{path}, folderRefusal(folder, error, contents));
    keepOwnerAndMode(sink.descriptor, targetPath);
}

void ReplacedFile::commit() {
    int closed = std::fclose(file);
    file = nullptr;
    CHECK(closed == 0);
    int renamed;
    {
        SignalsHeld held;
        renamed = std::rename(temporaryPath.c_str(), targetPath.c_str());
        if (renamed == 0) pending.reset();
    }
    CHECK(renamed == 0);
}

int ReplacedFile::create(const std::string& folder) {
    if (int error = nameTooLong(targetPath, folder)) return error;
    SignalsHeld held;
    ExclusiveFile created = createExclusiveFile(folder, 0666);
    if (created.descriptor < 0) return errno;
    temporaryPath = created.path;
    pending.emplace(temporaryPath);
    sink.descriptor = created.descriptor;
    file = fopencookie(&sink, "wb", cookie_io_functions_t{nullptr, writeToSink, nullptr, closeSink});
    if (file != nullptr) return 0;
    int error = errno;
    close(created.descriptor);
    sink.descriptor = -1;
    discard();
    return error;
}

void ReplacedFile::discard() {
    if (!pending) return;
    SignalsHeld held;
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    std::remove(temporaryPath.c_str());
    pending.reset();
}

std::string replacementRefusal(const char* path) {
    const char* const contents = "the image";
    const std::string target = resolvedTarget(path);
    std::string refused = targetRefusal(target, contents);
    if (!refused.empty()) return refused;
    const std::string folder = folderOf(target);
    struct stat status;
    if (stat(folder.c_str(), &status) != 0) return folderRefusal(folder, errno, contents);
    if (!S_ISDIR(status.st_mode)) return folderRefusal(folder, ENOTDIR, contents);
    if (int error = nameTooLong(target, folder)) return folderRefusal(folder, error, contents);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return folderRefusal(folder, errno, contents);
    return "";
}
