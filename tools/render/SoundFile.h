// Reading and writing sound files through libsndfile, as interleaved floats.
#pragma once

#include "AudioSource.h"
#include "RenderError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct sf_private_tag;
class PipeSink;

// Integer files read as floats in -1..1; the file ("-": standard input) is
// opened in the constructor.
// A file that holds less than it announces throws RenderError (input) saying
// how much could be read: at opening for WAV, AIFF and Ogg, while reading for
// FLAC and streams. A stream whose header states a stand-in for a length its
// writer could not know (DeclaredLength.h) is read to its end instead.
class SoundFileReader : public AudioSource {
public:
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader() override;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    std::int64_t frames() const override { return frames_; }
    std::string description() const override { return description_; }
    std::int64_t read(float* interleaved, std::int64_t count) override;

    // libsndfile's SF_FORMAT_* code: container and sample encoding.
    int format() const { return format_; }

private:
    std::int64_t readableFrames();
    void readSamplesThatFollow();
    RenderError endedEarly(std::int64_t framesRead, std::optional<std::int64_t> framesExpected) const;

    std::string description_;  // what messages call it
    int fd_ = -1;
    sf_private_tag* file_ = nullptr;
    std::int64_t framesRead_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
    bool lengthIsPromised_ = true;  // false: read to the end of the stream, whatever its header said
    int format_ = 0;
};

// Writes into an open file descriptor that stays owned by the caller (the
// temporary file of an OutputFile). Integer formats clip instead of wrapping around.
//
// A descriptor that cannot seek (a pipe) takes FLAC and Ogg as they are, and WAV
// (plain or extensible) with its sizes stated up front for `frames` frames,
// which must then be what is written; other types are refused there.
class SoundFileWriter {
public:
    SoundFileWriter(int fd, const std::string& pathForMessages, int format, int channels, int sampleRate,
                    std::int64_t frames);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(const float* interleaved, std::int64_t count);
    // Flushes and closes; throws if the file could not be completed.
    void close();

private:
    void startWavStream(int format, int channels, int sampleRate, std::int64_t frames);
    RenderError failure(const std::string& doing, const std::string& reason) const;

    std::string path_;
    int fd_;
    sf_private_tag* file_ = nullptr;
    std::unique_ptr<PipeSink> pipe_;  // between libsndfile and a descriptor that cannot seek
    bool padByteOwed_ = false;        // a streamed WAV with an odd number of data bytes
};
