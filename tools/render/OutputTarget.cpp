#include "OutputTarget.h"

#include "RenderError.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The kernel's own limit on links in one lookup.
constexpr int kMostLinks = 40;
// Deeper than any path the kernel takes (PATH_MAX is 4096 bytes, two per folder).
constexpr int kMostFolders = 2048;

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

// The links of /proc (/dev/stdout leads to /proc/self/fd/1, /dev/fd to
// /proc/self/fd) are not names but open files, whose link text ("pipe:[123]")
// only describes them.
bool isProcessLink(const std::string& path) {
    struct statfs folder {};
    return path.rfind("/proc/", 0) == 0 ||
           (statfs(folderOf(path).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC);
}

// The path a chain of symlinks ends in, which need not exist yet (a dangling
// link names the file to create); it stops at a link of /proc.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) || isProcessLink(current)) {
            return current;
        }
        const std::string target = readLink(current);
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    throw RenderError(ExitCode::output, "'" + path + "' is a loop of symbolic links");
}

// The number N of /dev/fd/N, /proc/self/fd/N or /proc/<this process>/fd/N:
// one of this program's own descriptors, written through as it is.
int ownDescriptor(const std::string& path) {
    const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), self}) {
        if (path.rfind(folder, 0) != 0 || path.size() == folder.size()) continue;
        const std::string number = path.substr(folder.size());
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9) return -1;
        return std::atoi(number.c_str());
    }
    return -1;
}

bool writeProtected(const std::string& path, const struct stat& status) {
    // Without any write bit a file is protected even from root, who passes access().
    return (status.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

OutputTarget resolveOutputTarget(const std::string& path, bool replaceProtected) {
    OutputTarget target;
    target.path = path == "-" ? "/dev/fd/1" : followLinks(path);
    target.descriptor = ownDescriptor(target.path);
    if (target.descriptor >= 0) {
        if (fstat(target.descriptor, &target.existing) != 0) {
            throw RenderError(ExitCode::output, "cannot write '" + path + "': descriptor " +
                                                    std::to_string(target.descriptor) + " is not open");
        }
        target.kind = OutputKind::stream;
        return target;
    }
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

namespace {

// The identity of a file that does not exist yet: the nearest folder on the
// way to it that exists, by device and inode (which see through a bind mount
// or a second link to that folder, as no spelling of the path does), and the
// names below it, once the links to the file are followed.
struct FileToBe {
    dev_t device = 0;
    ino_t inode = 0;
    std::string names;
};

std::optional<FileToBe> fileToBe(const std::string& path) {
    std::string folder = followLinks(path);
    FileToBe identity;
    for (int depth = 0; depth < kMostFolders; ++depth) {
        const auto slash = folder.find_last_of('/');
        identity.names = (slash == std::string::npos ? folder : folder.substr(slash + 1)) + "/" + identity.names;
        folder = folderOf(folder);
        struct stat status {};
        if (stat(folder.c_str(), &status) == 0) {
            identity.device = status.st_dev;
            identity.inode = status.st_ino;
            return identity;
        }
        if (folder == "." || folder == "/") return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    const bool firstExists = stat(a.c_str(), &first) == 0;
    const bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists) return false;
    // Two names of one file still to be made: a dangling link and the name it points at.
    const auto firstToBe = fileToBe(a), secondToBe = fileToBe(b);
    return firstToBe && secondToBe && firstToBe->device == secondToBe->device &&
           firstToBe->inode == secondToBe->inode && firstToBe->names == secondToBe->names;
}

int namedDescriptor(const std::string& path) { return ownDescriptor(followLinks(path)); }
