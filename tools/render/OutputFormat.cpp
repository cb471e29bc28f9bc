#include "OutputFormat.h"

#include "RenderError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace {

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// What an OUTPUT without an ending may take over from INPUT: the types that
// have an ending here, and WAV's extensible form, which is still .wav.
bool writable(int container) {
    for (const int known : {SF_FORMAT_WAV, SF_FORMAT_WAVEX, SF_FORMAT_AIFF, SF_FORMAT_FLAC, SF_FORMAT_OGG, SF_FORMAT_AU,
                            SF_FORMAT_CAF, SF_FORMAT_W64, SF_FORMAT_RF64})
        if (container == known) return true;
    return false;
}

int defaultEncoding(int container) { return container == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_24; }

// A mono 44.1 kHz probe is enough: containers differ in the encodings they hold.
bool holds(int container, int encoding) {
    SF_INFO info{};
    info.format = container | encoding;
    info.channels = 1;
    info.samplerate = 44100;
    return sf_format_check(&info) != 0;
}

// The input's encoding as the container holds it in its plain form: 8-bit
// samples are unsigned in WAV and signed in AIFF, and libsndfile would
// otherwise write the other kind into AIFF-C, which few programs read.
std::optional<int> plainEncoding(int container, int encoding) {
    if (encoding == SF_FORMAT_PCM_U8 || encoding == SF_FORMAT_PCM_S8) {
        if (container == SF_FORMAT_WAV) encoding = SF_FORMAT_PCM_U8;
        if (container == SF_FORMAT_AIFF) encoding = SF_FORMAT_PCM_S8;
    }
    if (!holds(container, encoding)) return std::nullopt;
    return encoding;
}

int encodingCode(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::float32: return SF_FORMAT_FLOAT;
        case SampleEncoding::pcm16: return SF_FORMAT_PCM_16;
        case SampleEncoding::pcm24:
        case SampleEncoding::asInput: break;
    }
    return SF_FORMAT_PCM_24;
}

}  // namespace

std::optional<int> containerForTypeName(const std::string& name) {
    if (name == "wav") return SF_FORMAT_WAV;
    if (name == "aif" || name == "aiff") return SF_FORMAT_AIFF;
    if (name == "flac") return SF_FORMAT_FLAC;
    if (name == "ogg" || name == "oga") return SF_FORMAT_OGG;
    if (name == "au") return SF_FORMAT_AU;
    if (name == "caf") return SF_FORMAT_CAF;
    if (name == "w64") return SF_FORMAT_W64;
    if (name == "rf64") return SF_FORMAT_RF64;
    return std::nullopt;
}

std::optional<SampleEncoding> parseSampleEncoding(const std::string& text) {
    if (text == "float") return SampleEncoding::float32;
    if (text == "24") return SampleEncoding::pcm24;
    if (text == "16") return SampleEncoding::pcm16;
    return std::nullopt;
}

int chooseOutputFormat(std::optional<int> inputFormat, const std::string& outputPath, SampleEncoding encoding,
                       std::optional<int> chosenContainer) {
    // "-" is standard output, which no ending can name.
    const std::string extension = outputPath == "-" ? std::string() : lowerExtension(outputPath);
    std::optional<int> container = containerForTypeName(extension);
    if (chosenContainer && container && *container != *chosenContainer) {
        throw RenderError(ExitCode::usage, "'" + outputPath + "' is named as a ." + extension +
                                               " file, which is not the --type given: keep one of them");
    }
    if (chosenContainer) container = chosenContainer;
    if (!container && extension.empty() && inputFormat && writable(*inputFormat & SF_FORMAT_TYPEMASK)) {
        container = *inputFormat & SF_FORMAT_TYPEMASK;
    }
    if (!container) {
        const std::string found = !extension.empty() ? "cannot write a ." + extension + " file ('" + outputPath + "')"
                                  : inputFormat      ? "cannot write the type of the input as '" + outputPath + "'"
                                                     : "cannot tell the file type of '" + outputPath + "'";
        // A name that cannot take an ending ("-", /dev/stdout) needs --type, so that comes first.
        throw RenderError(ExitCode::usage, found + ": give --type, or end its name in ." +
                                               std::string(kWritableEndings));
    }

    if (encoding == SampleEncoding::asInput) {
        const auto kept = inputFormat ? plainEncoding(*container, *inputFormat & SF_FORMAT_SUBMASK) : std::nullopt;
        return *container | kept.value_or(defaultEncoding(*container));
    }
    if (*container == SF_FORMAT_OGG) {
        throw RenderError(ExitCode::usage, "Ogg files are always Vorbis-encoded: leave out --format, "
                                           "or write a .wav, .aiff or .flac file");
    }
    const int code = encodingCode(encoding);
    if (!holds(*container, code)) {
        throw RenderError(ExitCode::usage, "'" + outputPath + "' cannot hold float samples: "
                                           "use --format 24 or --format 16, or write a .wav or .aiff file");
    }
    return *container | code;
}
