#include "OutputFile.h"

#include "RenderError.h"
#include "TemporaryFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

std::string systemError() { return std::strerror(errno); }

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The hidden name, "." + name + ".XXXXXX", shortened where it would pass the
// longest name the folder takes; a name is not cut inside a UTF-8 character.
std::string hiddenName(const std::string& folder, std::string name) {
    constexpr std::size_t kAdded = 8;
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = longest > static_cast<long>(kAdded) ? static_cast<std::size_t>(longest) : NAME_MAX;
    if (name.size() + kAdded > limit) {
        std::size_t keep = limit - kAdded;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        name.resize(keep);
    }
    return "." + name + ".XXXXXX";
}

}  // namespace

OutputFile::OutputFile(const std::string& targetPath, bool replaceProtected, SetMode setMode)
    : targetPath_(targetPath), target_(resolveOutputTarget(targetPath, replaceProtected)), setMode_(setMode) {
    if (target_.kind == OutputKind::stream) {
        openStream();
    } else {
        openTemporary();
    }
}

void OutputFile::openTemporary() {
    const std::string folder = folderOf(target_.path);
    std::string pattern = folder + "/" + hiddenName(folder, nameOf(target_.path));
    fd_ = createTemporaryFile(pattern);
    if (fd_ < 0) {
        throw RenderError(ExitCode::output, "cannot create a file in '" + folder + "': " + systemError() +
                                                " (does the folder exist and may you write there?)");
    }
    temporaryPath_ = pattern;
}

std::string OutputFile::description() const { return targetPath_ == "-" ? "standard output" : targetPath_; }

void OutputFile::openStream() {
    if (target_.descriptor >= 0) {
        fd_ = fcntl(target_.descriptor, F_DUPFD_CLOEXEC, 0);
    } else {
        // A regular file behind another process's descriptor is overwritten as
        // `cp` would, from its start.
        const int truncate = S_ISREG(target_.existing.st_mode) ? O_TRUNC : 0;
        fd_ = open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | truncate);
    }
    if (fd_ < 0) throw RenderError(ExitCode::output, "cannot write '" + description() + "': " + systemError());
    if (isatty(fd_)) {
        close(fd_);  // the destructor of an unfinished constructor does not run
        fd_ = -1;
        throw RenderError(ExitCode::output, "'" + description() + "' is a terminal, which cannot show sound: "
                                            "send it to a file, or to a pipe with '| program'");
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
        forgetTemporaryFile(temporaryPath_);
    }
}

void OutputFile::commit() {
    if (target_.kind == OutputKind::stream) {
        const int closed = close(fd_);
        fd_ = -1;
        if (closed != 0) {
            throw RenderError(ExitCode::output, "finishing '" + description() + "' failed: " + systemError());
        }
        return;
    }
    // mkstemp makes the file private; it gets the permissions of the file it
    // replaces, or what any new file would. Changing the owner needs privileges
    // a user may not have; the group alone may still be kept.
    // The owner goes first: changing it clears set-id bits that the mode may restore.
    // A file system that stores no modes (FAT, some network shares) refuses
    // them, and the file is kept all the same, as `cp` keeps it.
    if (target_.kind == OutputKind::existingFile) {
        if (fchown(fd_, target_.existing.st_uid, target_.existing.st_gid) != 0) {
            [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), target_.existing.st_gid);
        }
        if (setMode_(fd_, target_.existing.st_mode & 07777) != 0) {
            warning_ = "the permissions of '" + targetPath_ + "' could not be kept (" + systemError() +
                       "); its file system may not store them";
        }
    } else {
        [[maybe_unused]] const int ignored = setMode_(fd_, 0666 & ~currentUmask());
    }
    const bool ok = fsync(fd_) == 0;
    const int closed = close(fd_);
    fd_ = -1;
    if (!ok || closed != 0) {
        throw RenderError(ExitCode::output, "finishing '" + targetPath_ + "' failed: " + systemError());
    }
    if (std::rename(temporaryPath_.c_str(), target_.path.c_str()) != 0) {
        throw RenderError(ExitCode::output, "cannot replace '" + targetPath_ + "': " + systemError());
    }
    forgetTemporaryFile(temporaryPath_);
    temporaryPath_.clear();
}

void writeAll(int fd, const void* bytes, std::size_t size, const std::string& pathForMessages) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, next, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw RenderError(ExitCode::output, "writing '" + pathForMessages + "' failed: " + systemError());
        next += n;
        size -= static_cast<std::size_t>(n);
    }
}
