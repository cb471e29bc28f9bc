#include "SoundFile.h"

#include "DeclaredLength.h"
#include "OutputFile.h"
#include "PipeSink.h"
#include "RenderError.h"
#include "WavStreamHeader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string sndfileMessage(SNDFILE* file) { return sf_strerror(file); }

// Types whose length stands in a header at the start, which libsndfile reads
// from a pipe as they come; the others need to seek.
bool readableAsStream(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_AIFF ||
           container == SF_FORMAT_AU;
}

}  // namespace

SoundFileReader::SoundFileReader(const std::string& path)
    : description_(path == "-" ? "standard input" : path) {
    // The system's own words for a file that cannot be opened are clearer than libsndfile's.
    fd_ = path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || fstat(fd_, &status) != 0) {
        throw RenderError(ExitCode::input, "cannot read '" + description_ + "': " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(ExitCode::input, "'" + description_ + "' is a folder: name a sound file in it");
    }
    if (isatty(fd_)) {
        throw RenderError(ExitCode::input, "'" + description_ + "' is a terminal, which sends no sound: "
                                           "name a file, or send one with '< file' or '| program'");
    }
    // libsndfile reads only some types as they come, without seeking back.
    const bool regular = S_ISREG(status.st_mode);
    const std::string streamHint = " (from a pipe, only WAV, AIFF and AU are read; save other types to a file "
                                   "and name it)";
    SF_INFO info{};
    file_ = sf_open_fd(fd_, SFM_READ, &info, SF_FALSE);
    if (file_ == nullptr) {
        throw RenderError(ExitCode::input, "cannot read '" + description_ + "': " + sndfileMessage(nullptr) +
                                               (regular ? " (WAV, AIFF, FLAC, Ogg and the other types libsndfile "
                                                          "knows are read)"
                                                        : streamHint));
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    format_ = info.format;
    if (!regular && !readableAsStream(format_)) {
        throw RenderError(ExitCode::input, "cannot read '" + description_ + "' as it comes" + streamHint);
    }
    if (!regular && frames_ == 0) readSamplesThatFollow();

    // An Ogg file whose last page is missing has no length libsndfile can find,
    // and a cut WAV or AIFF file is trimmed to what is there: either is refused
    // before anything is rendered. A FLAC file written through a pipe states no
    // length and is measured; a cut FLAC file loses its sync as it is read.
    // A pipe cannot be measured and then read again.
    if (frames_ < 0 || frames_ == SF_COUNT_MAX) {
        if (!regular) {
            throw RenderError(ExitCode::input, "'" + description_ + "' is a stream that does not say how long it "
                                               "is; save it to a file first, or send WAV with its length");
        }
        const std::int64_t readable = readableFrames();
        if ((format_ & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC || sf_error(file_) != SF_ERR_NO_ERROR ||
            sf_seek(file_, 0, SEEK_SET) != 0) {
            throw endedEarly(readable, std::nullopt);
        }
        frames_ = readable;
    }
    // A stream's length shows as it is read (read() checks it). A writer into a
    // pipe cannot go back to its header, so a stand-in there promises nothing:
    // such a stream is read to its end, as one stating no length is.
    lengthIsPromised_ = regular || !isStandInLength(frames_, channels_, format_);
    if (const auto declared = regular ? declaredFrames(fd_, format_) : std::nullopt; declared && *declared > frames_) {
        throw endedEarly(frames_, declared);
    }
}

// A writer into a pipe that states no length (0) leaves libsndfile nothing to
// read, and the pipe stands where the samples begin: they are read from there
// as bare samples in the header's encoding.
void SoundFileReader::readSamplesThatFollow() {
    const int container = format_ & SF_FORMAT_TYPEMASK;
    const bool bigEndian = container == SF_FORMAT_AIFF && (format_ & SF_FORMAT_ENDMASK) != SF_ENDIAN_LITTLE;
    SF_INFO samples{};
    samples.channels = channels_;
    samples.samplerate = sampleRate_;
    samples.format = SF_FORMAT_RAW | (format_ & SF_FORMAT_SUBMASK) | (bigEndian ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);
    if (container == SF_FORMAT_AU || !sf_format_check(&samples)) return;
    sf_close(file_);
    file_ = sf_open_fd(fd_, SFM_READ, &samples, SF_FALSE);
    if (file_ == nullptr) {
        throw RenderError(ExitCode::input, "cannot read '" + description_ + "': " + sndfileMessage(nullptr));
    }
}

std::int64_t SoundFileReader::readableFrames() {
    std::vector<float> scratch(4096 * static_cast<std::size_t>(channels_));
    std::int64_t total = 0;
    for (sf_count_t got; (got = sf_readf_float(file_, scratch.data(), 4096)) > 0;) total += got;
    return total;
}

RenderError SoundFileReader::endedEarly(std::int64_t framesRead, std::optional<std::int64_t> framesExpected) const {
    const auto duration = [&](std::int64_t frames) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f s (%lld frames)", double(frames) / sampleRate_,
                      static_cast<long long>(frames));
        return std::string(text);
    };
    const std::string expected = framesExpected ? " of the " + duration(*framesExpected) + " it announces" : "";
    return RenderError(ExitCode::input, "'" + description_ + "' ends early: only " + duration(framesRead) + expected +
                                            " could be read; the file is cut short or damaged");
}

SoundFileReader::~SoundFileReader() {
    if (file_ != nullptr) sf_close(file_);
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t SoundFileReader::read(float* interleaved, std::int64_t count) {
    const sf_count_t got = sf_readf_float(file_, interleaved, count);
    // A cut FLAC file either stops short or loses the decoder's sync.
    if (got < 0 || (got < count && sf_error(file_) != SF_ERR_NO_ERROR)) throw endedEarly(framesRead_, frames_);
    framesRead_ += got;
    if (got < count && framesRead_ < frames_) {
        if (lengthIsPromised_) throw endedEarly(framesRead_, frames_);
        frames_ = framesRead_;
    }
    return got;
}

SoundFileWriter::SoundFileWriter(int fd, const std::string& pathForMessages, int format, int channels,
                                 int sampleRate, std::int64_t frames)
    : path_(pathForMessages), fd_(fd) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    if (!sf_format_check(&info)) {
        throw RenderError(ExitCode::usage, "'" + path_ + "' cannot hold " + std::to_string(channels) +
                                               " channel(s) at " + std::to_string(sampleRate) +
                                               " Hz in this format; choose another --format or file type");
    }
    const bool seekable = lseek(fd, 0, SEEK_CUR) >= 0;
    const int container = format & SF_FORMAT_TYPEMASK;
    const bool wav = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
    // The other types put their length in a header that only a seek back can complete.
    if (!seekable && !wav && container != SF_FORMAT_FLAC && container != SF_FORMAT_OGG) {
        throw RenderError(ExitCode::output, "'" + path_ + "' is a pipe, and only WAV, FLAC and Ogg can be written "
                                            "to one: choose one of them (--type wav), or write the file to disk");
    }
    if (!seekable && wav) {
        startWavStream(format, channels, sampleRate, frames);
        info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | (format & SF_FORMAT_SUBMASK);
    }
    if (seekable) {
        file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    } else {
        pipe_ = std::make_unique<PipeSink>(fd);
        SF_VIRTUAL_IO io = PipeSink::callbacks();
        file_ = sf_open_virtual(&io, SFM_WRITE, &info, pipe_.get());
    }
    if (file_ == nullptr) {
        throw RenderError(ExitCode::output, "cannot write '" + path_ + "': " + sndfileMessage(nullptr));
    }
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE) {
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
}

void SoundFileWriter::startWavStream(int format, int channels, int sampleRate, std::int64_t frames) {
    const auto header = wavStreamHeader(format, channels, sampleRate, frames);
    if (!header) {
        throw RenderError(ExitCode::output, "'" + path_ + "' is a pipe, and a WAV file in this encoding cannot be "
                                            "streamed: choose --format float, 24 or 16");
    }
    writeAll(fd_, header->data(), header->size(), path_);
    const std::size_t last = header->size() - 4;  // the data size, little-endian
    padByteOwed_ = ((*header)[last] & 1) != 0;
}

// A pipe fails because its reader went away; a file, most often, because the disk is full.
RenderError SoundFileWriter::failure(const std::string& doing, const std::string& reason) const {
    if (pipe_ && pipe_->error() == EPIPE) {
        return RenderError(ExitCode::output, doing + " '" + path_ + "' failed: the program reading it has stopped");
    }
    if (pipe_ && pipe_->error() != 0) {
        return RenderError(ExitCode::output, doing + " '" + path_ + "' failed: " + std::strerror(pipe_->error()));
    }
    return RenderError(ExitCode::output, doing + " '" + path_ + "' failed: " + reason + " (is the disk full?)");
}

SoundFileWriter::~SoundFileWriter() {
    if (file_ != nullptr) sf_close(file_);
}

void SoundFileWriter::write(const float* interleaved, std::int64_t count) {
    if (sf_writef_float(file_, interleaved, count) != count) throw failure("writing", sndfileMessage(file_));
}

void SoundFileWriter::close() {
    SNDFILE* file = file_;
    file_ = nullptr;
    sf_write_sync(file);
    if (sf_close(file) != 0) throw failure("finishing", "libsndfile could not complete it");
    if (padByteOwed_) {
        const std::uint8_t pad = 0;
        writeAll(fd_, &pad, 1, path_);
    }
}
