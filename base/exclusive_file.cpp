#include "base/exclusive_file.h"

#include <fcntl.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace {

constexpr std::size_t kRandomCharacters = 12;  // 72 bits: no name is guessed in advance
constexpr int kAttempts = 100;                 // names drawn before giving up on a crowded folder

// 64 characters, so that every random byte picks one without bias.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(sizeof kAlphabet - 1 == 64, "six bits per character");

// False, with errno set, when the system gives no random bytes.
bool randomName(std::string& name) {
    unsigned char bytes[kRandomCharacters];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        filled += std::size_t(got);
    }
    name = ".tmp";
    for (unsigned char byte : bytes) name += kAlphabet[byte & 63];
    return true;
}

}  // namespace

ExclusiveFile createExclusiveFile(const std::string& folder, mode_t mode) {
    for (int attempt = 0; attempt < kAttempts; attempt++) {
        std::string name;
        if (!randomName(name)) return {-1, ""};
        std::string path = folder + "/" + name;
        int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) return {descriptor, path};
        if (errno != EEXIST) return {-1, ""};
    }
    return {-1, ""};  // errno is EEXIST
}
