#include "PipeSink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

sf_count_t PipeSink::write(const void* bytes, sf_count_t count) {
    if (position_ != written_) {  // a rewrite of something already sent
        position_ += count;
        return count;
    }
    const auto* next = static_cast<const char*>(bytes);
    sf_count_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(fd_, next, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        next += n;
        left -= n;
    }
    written_ += count - left;
    position_ = written_;
    return count - left;
}

sf_count_t PipeSink::seek(sf_count_t offset, int whence) {
    switch (whence) {
        case SEEK_SET: position_ = offset; break;
        case SEEK_CUR: position_ += offset; break;
        case SEEK_END: position_ = written_ + offset; break;
        default: return -1;
    }
    // Nothing lies beyond what was sent: a seek forward cannot be kept.
    if (position_ > written_) position_ = written_;
    return position_;
}

SF_VIRTUAL_IO PipeSink::callbacks() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* sink) { return static_cast<PipeSink*>(sink)->written_; };
    io.seek = [](sf_count_t offset, int whence, void* sink) {
        return static_cast<PipeSink*>(sink)->seek(offset, whence);
    };
    io.read = [](void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.write = [](const void* bytes, sf_count_t count, void* sink) {
        return static_cast<PipeSink*>(sink)->write(bytes, count);
    };
    io.tell = [](void* sink) { return static_cast<PipeSink*>(sink)->position_; };
    return io;
}
