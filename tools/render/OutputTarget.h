// Where an OUTPUT name really leads, decided before anything is written.
//
// A symlink is followed to the file it names, so the link stays a link and its
// target gets the new contents. A regular file (or a name that does not exist
// yet) is written beside itself and renamed into place; anything else (a pipe,
// a terminal, a device, /dev/stdout) is written straight through, because
// renaming over it would replace the device node or link instead of writing to it.
// "-", /dev/fd/N and /proc/self/fd/N are this program's own descriptors, and
// are written through those, whatever they lead to.
#pragma once

#include <sys/stat.h>

#include <string>

enum class OutputKind {
    newFile,       // nothing there yet
    existingFile,  // a regular file to replace; `existing` holds its status
    stream,        // written in place, never replaced
};

struct OutputTarget {
    std::string path;  // the file itself, symlinks followed
    OutputKind kind = OutputKind::newFile;
    struct stat existing {};
    int descriptor = -1;  // a stream that is this program's own descriptor
};

// Throws RenderError (output) for a folder, and for a write-protected file unless
// replaceProtected (as `cp -f` and `rm -f` need to be told).
OutputTarget resolveOutputTarget(const std::string& path, bool replaceProtected);

// True when both names lead to one file (same device and inode), whatever the
// spelling or the links on the way; for names of a file not yet made, when
// their links lead to the same name in the same existing folder (by device and
// inode, so a bind mount of the folder is no other place).
bool sameFile(const std::string& a, const std::string& b);

// The descriptor N that /dev/fd/N, /proc/self/fd/N or a link to one of them
// names, open or not; -1 for any other name.
int namedDescriptor(const std::string& path);
