#include "SoundFile.h"

#include "RenderError.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

std::string sndfileMessage(SNDFILE* file) { return sf_strerror(file); }

}  // namespace

SoundFileReader::SoundFileReader(const std::string& path) : path_(path) {
    // libsndfile's own words for a missing file are less clear than the system's.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw RenderError(ExitCode::input, "cannot read '" + path + "': " + std::strerror(errno));
    }
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (file_ == nullptr) {
        throw RenderError(ExitCode::input, "cannot read '" + path + "': " + sndfileMessage(nullptr) +
                                               " (WAV, AIFF, FLAC and Ogg files are supported)");
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    format_ = info.format;
}

SoundFileReader::~SoundFileReader() {
    if (file_ != nullptr) sf_close(file_);
}

std::int64_t SoundFileReader::read(float* interleaved, std::int64_t count) {
    const sf_count_t got = sf_readf_float(file_, interleaved, count);
    if (got < 0 || (got < count && sf_error(file_) != SF_ERR_NO_ERROR)) {
        throw RenderError(ExitCode::input, "reading '" + path_ + "' failed: " + sndfileMessage(file_));
    }
    return got;
}

SoundFileWriter::SoundFileWriter(int fd, const std::string& pathForMessages, int format, int channels,
                                 int sampleRate)
    : path_(pathForMessages) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    if (!sf_format_check(&info)) {
        throw RenderError(ExitCode::usage, "'" + path_ + "' cannot hold " + std::to_string(channels) +
                                               " channel(s) at " + std::to_string(sampleRate) +
                                               " Hz in this format; choose another --format or file type");
    }
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (file_ == nullptr) {
        throw RenderError(ExitCode::output, "cannot write '" + path_ + "': " + sndfileMessage(nullptr));
    }
    const int subtype = format & SF_FORMAT_SUBMASK;
    if (subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE) {
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
}

SoundFileWriter::~SoundFileWriter() {
    if (file_ != nullptr) sf_close(file_);
}

void SoundFileWriter::write(const float* interleaved, std::int64_t count) {
    if (sf_writef_float(file_, interleaved, count) != count) {
        throw RenderError(ExitCode::output, "writing '" + path_ + "' failed: " + sndfileMessage(file_) +
                                                " (is the disk full?)");
    }
}

void SoundFileWriter::close() {
    SNDFILE* file = file_;
    file_ = nullptr;
    sf_write_sync(file);
    if (sf_close(file) != 0) {
        throw RenderError(ExitCode::output, "finishing '" + path_ + "' failed (is the disk full?)");
    }
}
