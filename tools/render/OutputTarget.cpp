#include "OutputTarget.h"

#include "RenderError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The kernel's own limit on links in one lookup.
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string readLink(const std::string& path) {
    std::vector<char> text(4096);
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
        throw RenderError(ExitCode::output, "cannot follow the link '" + path + "': " + std::strerror(errno));
    }
    return std::string(text.data(), static_cast<std::size_t>(length));
}

bool isProcessLink(const std::string& path) { return path.rfind("/proc/", 0) == 0; }

// The path a chain of symlinks ends in, which need not exist yet (a dangling
// link names the file to create). The links of /proc (/dev/stdout leads to
// /proc/self/fd/1) are not names but open files: the chain stops there.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (isProcessLink(current) || lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        const std::string target = readLink(current);
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    throw RenderError(ExitCode::output, "'" + path + "' is a loop of symbolic links");
}

bool writeProtected(const std::string& path, const struct stat& status) {
    // Without any write bit a file is protected even from root, who passes access().
    return (status.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

OutputTarget resolveOutputTarget(const std::string& path, bool replaceProtected) {
    OutputTarget target;
    target.path = followLinks(path);
    if (stat(target.path.c_str(), &target.existing) != 0) {
        target.kind = OutputKind::newFile;
        return target;
    }
    if (S_ISDIR(target.existing.st_mode)) {
        throw RenderError(ExitCode::output, "'" + path + "' is a folder: name the output file");
    }
    if (!S_ISREG(target.existing.st_mode) || isProcessLink(target.path)) {
        target.kind = OutputKind::stream;
        return target;
    }
    if (!replaceProtected && writeProtected(target.path, target.existing)) {
        throw RenderError(ExitCode::output,
                          "'" + path + "' is write-protected; add --force to replace it anyway");
    }
    target.kind = OutputKind::existingFile;
    return target;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
