// ferrowind-render between pipes: sound read from standard input or a pipe,
// written to standard output or to any of its own descriptors, every WAV kind
// with its length first, and what an interruption tells about a stream.
#include "RenderToolFixture.h"

#include <sndfile.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// The sizes a RIFF header states against the bytes that came: the RIFF chunk's,
// and the data chunk's (which runs to the end, but for a pad byte).
void expectStatedSizesMatch(const std::vector<std::uint8_t>& bytes) {
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(littleEndian32(bytes, 4), bytes.size() - 8);
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = littleEndian32(bytes, at + 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            EXPECT_EQ(size, bytes.size() - at - 8 - (size & 1));
            return;
        }
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk";
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, bool bigEndian) {
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t shift = 8 * (bigEndian ? 3 - k : k);
        bytes[at + k] = static_cast<std::uint8_t>(value >> shift);
    }
}

std::size_t chunkAt(const std::vector<std::uint8_t>& bytes, const char* id) {
    const auto found = std::search(bytes.begin(), bytes.end(), id, id + 4);
    return static_cast<std::size_t>(found - bytes.begin());
}

class RenderStreams : public RenderToolFixture {
protected:
    std::vector<std::string> toy(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--quiet", "--plugin", TOY_PLUGIN});
        return arguments;
    }
};

TEST_F(RenderStreams, EveryWavKindGoesToAPipeWithItsLengthStatedFirst) {
    for (const int container : {SF_FORMAT_WAV, SF_FORMAT_WAVEX}) {
        for (const int encoding : {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT}) {
            SCOPED_TRACE(testing::Message() << std::hex << (container | encoding));
            Audio in = tones(2, 4410);
            in.format = container | encoding;
            writeAudio("in", in);
            // Names without an ending take the input's type, the extensible form included.
            ASSERT_EQ(run(toy({path("in"), path("file")})).exitCode, 0);
            const auto [piped, bytes] = runPiped(toy({path("in"), "-"}));
            ASSERT_EQ(piped.exitCode, 0) << piped.err;
            expectStatedSizesMatch(bytes);
            writeBytes("piped", bytes);
            const Audio got = readAudio("piped"), asFile = readAudio("file");
            EXPECT_EQ(got.format, container | encoding);
            EXPECT_EQ(got.frames(), 4410);
            EXPECT_EQ(got.samples, asFile.samples);
        }
    }
}

TEST_F(RenderStreams, InputIsReadFromAPipeUnderAnyName) {
    Audio in = tones(2, 44100);
    in.format = SF_FORMAT_WAVEX | SF_FORMAT_PCM_24;  // what sox writes for 24-bit stereo
    writeAudio("in.wav", in);
    ASSERT_EQ(run(toy({path("in.wav"), path("file.wav")})).exitCode, 0);
    const auto whole = readBytes("in.wav");
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));

    for (const char* name : {"-", "/dev/stdin", "/dev/fd/0"}) {
        SCOPED_TRACE(name);
        const ToolRun result = runPiped(toy({name, path("out.wav")}), &whole).first;
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readAudio("out.wav").samples, readAudio("file.wav").samples);
        ASSERT_EQ(unlink(path("out.wav").c_str()), 0);

        const ToolRun cut = runPiped(toy({name, path("out.wav")}), &half).first;
        EXPECT_EQ(cut.exitCode, 3);
        EXPECT_NE(cut.err.find("ends early"), std::string::npos) << cut.err;
        EXPECT_EQ(access(path("out.wav").c_str(), F_OK), -1);
    }

    // FLAC and Ogg are found by seeking, which a pipe cannot do.
    in.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    writeAudio("in.flac", in);
    const auto flac = readBytes("in.flac");
    const ToolRun refused = runPiped(toy({"-", path("out.wav")}), &flac).first;
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("from a pipe, only WAV, AIFF and AU are read"), std::string::npos) << refused.err;
}

// What a writer into a pipe, which cannot go back to its header, states there
// for the length of the samples, in bytes and in frames. sox states
// floor(0x7F000000 / frame size) frames, and its byte count either as those
// frames or as 0x7F000000 itself; others state nothing or the largest size.
struct StandIn {
    const char* name;
    std::uint32_t (*bytes)(std::uint32_t frameBytes);
    std::uint32_t (*frames)(std::uint32_t frameBytes);
};
constexpr std::uint32_t kSoxStandIn = 0x7F000000;
const StandIn kStandIns[] = {
    {"sox, whole frames", [](std::uint32_t f) { return kSoxStandIn / f * f; }, [](std::uint32_t f) { return kSoxStandIn / f; }},
    {"sox, bytes", [](std::uint32_t) { return kSoxStandIn; }, [](std::uint32_t f) { return kSoxStandIn / f; }},
    {"nothing", [](std::uint32_t) { return 0u; }, [](std::uint32_t) { return 0u; }},
    {"all ones", [](std::uint32_t) { return 0xFFFFFFFFu; }, [](std::uint32_t) { return 0xFFFFFFFFu; }},
};

std::uint32_t held32(std::uint64_t value) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFF)); }

// The file's header as the writer into a pipe leaves it, the samples unchanged.
std::vector<std::uint8_t> withStandIn(std::vector<std::uint8_t> bytes, bool aiff, const StandIn& standIn,
                                      std::uint32_t frameBytes) {
    const std::uint32_t data = standIn.bytes(frameBytes);
    if (aiff) {
        const std::size_t sound = chunkAt(bytes, "SSND");
        // The sound chunk's data begins with an offset and a block size, 8 bytes.
        put32(bytes, 4, held32(std::uint64_t(sound) + 16 + data - 8), true);
        put32(bytes, chunkAt(bytes, "COMM") + 10, standIn.frames(frameBytes), true);
        put32(bytes, sound + 4, held32(std::uint64_t(data) + 8), true);
    } else {
        const std::size_t samples = chunkAt(bytes, "data");
        put32(bytes, 4, held32(std::uint64_t(samples) + 8 + data - 8), false);
        put32(bytes, samples + 4, data, false);
    }
    return bytes;
}

TEST_F(RenderStreams, AStreamWithAStandInLengthIsReadToItsEnd) {
    struct Encoding {
        int aiff, wav, bytesPerSample;
    };
    const Encoding encodings[] = {{SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, 1}, {SF_FORMAT_PCM_16, SF_FORMAT_PCM_16, 2},
                                  {SF_FORMAT_PCM_24, SF_FORMAT_PCM_24, 3}, {SF_FORMAT_PCM_32, SF_FORMAT_PCM_32, 4},
                                  {SF_FORMAT_FLOAT, SF_FORMAT_FLOAT, 4},   {SF_FORMAT_DOUBLE, SF_FORMAT_DOUBLE, 8}};
    for (const bool aiff : {true, false}) {
        for (const Encoding& encoding : encodings) {
            for (const int channels : {1, 2}) {
                // An even count: an odd 8-bit mono chunk's pad byte would read as one more frame.
                Audio in = tones(channels, 2204);
                in.format = aiff ? SF_FORMAT_AIFF | encoding.aiff : SF_FORMAT_WAV | encoding.wav;
                writeAudio("in", in);
                ASSERT_EQ(run(toy({path("in"), path("file.wav")})).exitCode, 0);
                const auto whole = readBytes("in");
                const auto frameBytes = static_cast<std::uint32_t>(channels * encoding.bytesPerSample);
                for (const StandIn& standIn : kStandIns) {
                    SCOPED_TRACE(testing::Message() << (aiff ? "AIFF " : "WAV ") << encoding.bytesPerSample * 8
                                                    << "-bit, " << channels << " channel(s), " << standIn.name);
                    const auto stream = withStandIn(whole, aiff, standIn, frameBytes);
                    const ToolRun result = runPiped(toy({"-", path("out.wav")}), &stream).first;
                    ASSERT_EQ(result.exitCode, 0) << result.err;
                    EXPECT_EQ(readAudio("out.wav").samples, readAudio("file.wav").samples);
                    // The same header in a file is a file cut short, whatever the writer meant.
                    if (standIn.frames(frameBytes) != kSoxStandIn / frameBytes) continue;
                    writeBytes("cut", stream);
                    const ToolRun cut = run(toy({path("cut"), path("out.wav")}));
                    EXPECT_EQ(cut.exitCode, 3);
                    EXPECT_NE(cut.err.find("ends early"), std::string::npos) << cut.err;
                }
            }
        }
    }
}

TEST_F(RenderStreams, OwnDescriptorsAreWrittenThroughWhateverTheyLeadTo) {
    Audio in = tones(2, 4410);
    in.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    writeAudio("in.wav", in);
    ASSERT_EQ(run(toy({path("in.wav"), path("file.wav")})).exitCode, 0);
    const auto asFile = readBytes("file.wav");

    // Into a pipe, as `| program` and bash's >(program) give them.
    const bool dashThereBefore = access("-", F_OK) == 0;  // in the working folder
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        const auto [result, bytes] = runPiped(toy({path("in.wav"), name}));
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(bytes, asFile) << name;
    }
    if (!dashThereBefore) {
        EXPECT_NE(access("-", F_OK), 0) << "a file named '-' was made";
    }

    // Into a file the caller opened: written through the descriptor, not replaced by a new file.
    const int redirect = open(path("redirect.wav").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(redirect, 0);
    struct stat before {}, after {};
    fstat(redirect, &before);
    const ToolRun result = finish(start(toy({path("in.wav"), "/dev/fd/" + std::to_string(redirect)}), -1, -1,
                                        {redirect}));
    close(redirect);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(stat(path("redirect.wav").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readBytes("redirect.wav"), asFile);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"file.wav", "in.wav", "redirect.wav"}));
}

TEST_F(RenderStreams, TypeSaysWhatNoNameCan) {
    const auto [demo, bytes] = runPiped(toy({"--demo", "--type", "flac", "-"}));
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    writeBytes("demo.flac", bytes);
    const Audio decoded = readAudio("demo.flac");
    EXPECT_EQ(decoded.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    EXPECT_NEAR(double(decoded.frames()) / decoded.sampleRate, 10.0, 0.1);

    writeAudio("in.wav", tones(2, 100));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* hint;
    };
    for (const auto& bad : {Case{{"--demo", "/dev/stdout"}, 2, "--type"},
                            Case{{"--type", "flac", path("in.wav"), path("out.wav")}, 2, "keep one"},
                            Case{{"--type", "mp3", path("in.wav"), path("out")}, 2, "wav, aiff, flac"},
                            Case{{"--type", "aiff", path("in.wav"), "-"}, 5, "only WAV, FLAC and Ogg"}}) {
        const ToolRun result = runPiped(toy(bad.arguments)).first;
        EXPECT_EQ(result.exitCode, bad.exitCode) << bad.hint;
        EXPECT_NE(result.err.find(bad.hint), std::string::npos) << result.err;
    }
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"demo.flac", "in.wav"}));
}

TEST_F(RenderStreams, AnInterruptedStreamIsNotCalledUnwritten) {
    writeAudio("in.wav", tones(2, 30 * 44100));
    bool interrupted = false;
    // Single-frame blocks keep the render going well past the point where it is stopped.
    const auto [result, bytes] =
        runPiped(toy({"--block", "1", path("in.wav"), "-"}), nullptr,
                 [&](const std::vector<std::uint8_t>& received, int tool) {
                     if (!interrupted && received.size() > 100000) interrupted = kill(tool, SIGINT) == 0;
                 });
    ASSERT_TRUE(interrupted);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("interrupted; what was already sent to 'standard output' is incomplete"),
              std::string::npos)
        << result.err;
    EXPECT_LT(bytes.size(), std::size_t(30 * 44100 * 2 * 4));
}

}  // namespace
