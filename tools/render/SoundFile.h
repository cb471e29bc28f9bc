// Reading and writing sound files through libsndfile, as interleaved floats.
#pragma once

#include "AudioSource.h"

#include <cstdint>
#include <string>

struct sf_private_tag;

// Integer files read as floats in -1..1; the file is opened in the constructor.
class SoundFileReader : public AudioSource {
public:
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader() override;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    std::int64_t frames() const override { return frames_; }
    std::string description() const override { return path_; }
    std::int64_t read(float* interleaved, std::int64_t count) override;

    // libsndfile's SF_FORMAT_* code: container and sample encoding.
    int format() const { return format_; }

private:
    std::string path_;
    sf_private_tag* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
    int format_ = 0;
};

// Writes into an open file descriptor that stays owned by the caller (the
// temporary file of an OutputFile). Integer formats clip instead of wrapping around.
class SoundFileWriter {
public:
    SoundFileWriter(int fd, const std::string& pathForMessages, int format, int channels, int sampleRate);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(const float* interleaved, std::int64_t count);
    // Flushes and closes; throws if the file could not be completed.
    void close();

private:
    std::string path_;
    sf_private_tag* file_ = nullptr;
};
