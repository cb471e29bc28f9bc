// libsndfile's writing through a descriptor that cannot seek back.
//
// Encoders go back at the end to fill in the header: the length, and for FLAC
// its checksum. libsndfile does not expect a pipe to refuse that, and writes
// the header fields at the end of the stream instead, where they are garbage
// to a decoder. This sink passes on what is written in order and drops what is
// written after a seek backwards, leaving those fields at their "unknown"
// values, which decoders read as a stream of open length.
#pragma once

#include <sndfile.h>

class PipeSink {
public:
    explicit PipeSink(int fd) : fd_(fd) {}

    // Callbacks for sf_open_virtual, with this object as user data.
    static SF_VIRTUAL_IO callbacks();

    // The errno of the write that failed, or 0: libsndfile keeps only its own words.
    int error() const { return error_; }

private:
    sf_count_t write(const void* bytes, sf_count_t count);
    sf_count_t seek(sf_count_t offset, int whence);

    int fd_;
    sf_count_t written_ = 0;   // bytes sent on
    sf_count_t position_ = 0;  // where the encoder believes it is
    int error_ = 0;
};
