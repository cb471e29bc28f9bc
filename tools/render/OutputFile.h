// An output file that appears complete or not at all.
//
// A file is written to a hidden temporary file beside its target (symlinks
// followed, see OutputTarget.h), so that the final rename stays on one file
// system and is atomic. Until commit() the target is untouched: a failure, an
// exception or Ctrl-C (the caller stops and lets the destructor run) removes the
// temporary file and leaves any existing file as it was. The replacement keeps
// the permissions (and, where allowed, the owner) of the file it replaces.
//
// A pipe, a terminal or a device cannot be replaced; it is written in place.
#pragma once

#include "OutputTarget.h"

#include <cstddef>
#include <string>

class OutputFile {
public:
    // Throws RenderError (output) when the target is a folder, write-protected
    // (unless replaceProtected), a terminal, or its folder takes no new file.
    OutputFile(const std::string& targetPath, bool replaceProtected);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return fd_; }
    const std::string& targetPath() const { return targetPath_; }

    // Flushes to disk and renames the file into place (or closes the stream).
    void commit();

private:
    void openTemporary();
    void openStream();

    std::string targetPath_;
    OutputTarget target_;
    std::string temporaryPath_;
    int fd_ = -1;
};

// Writes every byte, going on after a signal; throws RenderError (output).
void writeAll(int fd, const void* bytes, std::size_t size, const std::string& pathForMessages);
