// An output file that appears complete or not at all.
//
// A file is written to a hidden temporary file beside its target (symlinks
// followed, see OutputTarget.h), so that the final rename stays on one file
// system and is atomic. Until commit() the target is untouched: a failure, an
// exception or Ctrl-C (the caller stops and lets the destructor run) removes the
// temporary file and leaves any existing file as it was. The replacement keeps
// the permissions (and, where allowed, the owner) of the file it replaces.
//
// A file system that stores no permissions (FAT, some network shares) keeps
// the file all the same; warning() then says that they could not be kept.
//
// A pipe, a terminal or a device cannot be replaced; it is written in place.
#pragma once

#include "OutputTarget.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

class OutputFile {
public:
    // How permissions are set: fchmod, or a stand-in that fails as some file systems do.
    using SetMode = int (*)(int fd, mode_t mode);

    // Throws RenderError (output) when the target is a folder, write-protected
    // (unless replaceProtected), a terminal, or its folder takes no new file.
    OutputFile(const std::string& targetPath, bool replaceProtected, SetMode setMode = ::fchmod);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return fd_; }
    const std::string& targetPath() const { return targetPath_; }
    // The name messages use: "standard output" for "-".
    std::string description() const;
    bool isStream() const { return target_.kind == OutputKind::stream; }
    // After commit(): what went less well than it should, though the file is complete.
    const std::optional<std::string>& warning() const { return warning_; }

    // Flushes to disk and renames the file into place (or closes the stream).
    void commit();

private:
    void openTemporary();
    void openStream();

    std::string targetPath_;
    OutputTarget target_;
    std::string temporaryPath_;
    int fd_ = -1;
    SetMode setMode_;
    std::optional<std::string> warning_;
};

// Writes every byte, going on after a signal; throws RenderError (output).
void writeAll(int fd, const void* bytes, std::size_t size, const std::string& pathForMessages);
