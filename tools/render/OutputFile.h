// An output file that appears complete or not at all.
//
// Everything is written to a hidden temporary file in the target's folder, so
// that the final rename stays on one file system and is atomic. Until commit()
// the target is untouched: a failure, an exception or Ctrl-C (the caller stops
// and lets the destructor run) removes the temporary file and leaves any
// existing file as it was.
#pragma once

#include <string>

class OutputFile {
public:
    explicit OutputFile(const std::string& targetPath);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return fd_; }
    const std::string& targetPath() const { return targetPath_; }

    // Flushes to disk, gives the file the usual permissions and renames it into place.
    void commit();

private:
    std::string targetPath_;
    std::string temporaryPath_;
    int fd_ = -1;
};
