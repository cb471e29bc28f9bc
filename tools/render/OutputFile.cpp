#include "OutputFile.h"

#include "RenderError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

}  // namespace

OutputFile::OutputFile(const std::string& targetPath) : targetPath_(targetPath) {
    struct stat target {};
    if (stat(targetPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        throw RenderError(ExitCode::output, "'" + targetPath + "' is a folder: name the output file");
    }
    const std::string folder = folderOf(targetPath);
    std::string pattern = folder + "/." + nameOf(targetPath) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = mkstemp(buffer.data());
    if (fd_ < 0) {
        throw RenderError(ExitCode::output, "cannot create a file in '" + folder + "': " + systemError() +
                                                " (does the folder exist and may you write there?)");
    }
    temporaryPath_ = buffer.data();
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
}

void OutputFile::commit() {
    // mkstemp makes the file private; a finished render gets what any new file would.
    const bool ok = fchmod(fd_, 0666 & ~currentUmask()) == 0 && fsync(fd_) == 0;
    const int closed = close(fd_);
    fd_ = -1;
    if (!ok || closed != 0) {
        throw RenderError(ExitCode::output, "finishing '" + targetPath_ + "' failed: " + systemError());
    }
    if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        throw RenderError(ExitCode::output, "cannot replace '" + targetPath_ + "': " + systemError());
    }
    temporaryPath_.clear();
}
