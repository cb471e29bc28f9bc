// The tool against a small stand-in effect (32 samples of latency, one "Gain"
// parameter, no state chunk): what must hold for any VST 2.4 effect.
#include "RenderToolFixture.h"

#include <sndfile.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

namespace {

constexpr std::int64_t kToyLatency = 32;

class RenderWithAnyPlugin : public RenderToolFixture {
protected:
    ToolRun render(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--quiet", "--plugin", TOY_PLUGIN});
        return run(arguments);
    }
};

TEST_F(RenderWithAnyPlugin, LatencyCompensationLinesTheOutputUpWithTheInput) {
    writeAudio("in.wav", impulse(2, 3000, 1000));
    ASSERT_EQ(render({path("in.wav"), path("aligned.wav")}).exitCode, 0);
    ASSERT_EQ(render({"--no-latency-compensation", path("in.wav"), path("raw.wav")}).exitCode, 0);

    for (const char* name : {"aligned.wav", "raw.wav"}) {
        const Audio out = readAudio(name);
        EXPECT_EQ(out.frames(), 3000) << name;
        EXPECT_EQ(out.channels, 2) << name;
    }
    const Audio aligned = readAudio("aligned.wav"), raw = readAudio("raw.wav");
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(loudestFrame(aligned, c), 1000);
        EXPECT_FLOAT_EQ(aligned.at(1000, c), 1.0f);
        EXPECT_EQ(loudestFrame(raw, c), 1000 + kToyLatency);
    }
}

TEST_F(RenderWithAnyPlugin, BlockSizesThatDoNotDivideTheLatencyOrTheLengthStillAlign) {
    writeAudio("in.wav", impulse(2, 1001, 500));
    for (const char* block : {"1", "7", "31", "4096"}) {
        ASSERT_EQ(render({"--block", block, path("in.wav"), path("out.wav")}).exitCode, 0) << block;
        const Audio out = readAudio("out.wav");
        EXPECT_EQ(out.frames(), 1001) << block;
        EXPECT_EQ(loudestFrame(out, 1), 500) << block;
    }
}

TEST_F(RenderWithAnyPlugin, MonoInputFeedsBothChannels) {
    const Audio in = tones(1, 2000);
    writeAudio("mono.wav", in);
    ASSERT_EQ(render({path("mono.wav"), path("out.wav")}).exitCode, 0);
    const Audio out = readAudio("out.wav");
    ASSERT_EQ(out.channels, 2);
    ASSERT_EQ(out.frames(), 2000);
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        ASSERT_EQ(out.at(i, 0), in.samples[std::size_t(i)]) << i;
        ASSERT_EQ(out.at(i, 1), in.samples[std::size_t(i)]) << i;
    }
}

TEST_F(RenderWithAnyPlugin, MoreThanTwoChannelsAreRefused) {
    writeAudio("surround.wav", tones(3, 100));
    const ToolRun result = render({path("surround.wav"), path("out.wav")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("3 channels"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("mono or stereo"), std::string::npos) << result.err;
}

struct FormatCase {
    const char* inputName;
    int inputFormat;
    const char* outputName;
    const char* formatOption;  // nullptr: none
    int expectedFormat;
    float tolerance;  // largest sample difference from the input
};

TEST_F(RenderWithAnyPlugin, FormatsRoundTrip) {
    const FormatCase cases[] = {
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "same.wav", nullptr, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-6f},
        {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "same.aiff", nullptr, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1e-6f},
        {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "as-float.wav", "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-6f},
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "as-16.flac", "16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3e-5f},
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "default.flac", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1e-6f},
        {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "same.ogg", nullptr, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f},
        {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "8-bit.aiff", nullptr, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1e-6f},
    };
    for (const auto& format : cases) {
        SCOPED_TRACE(std::string(format.inputName) + " -> " + format.outputName);
        Audio in = tones(2, 4410);
        in.format = format.inputFormat;
        writeAudio(format.inputName, in);
        const Audio written = readAudio(format.inputName);  // what the input's encoding kept

        std::vector<std::string> arguments;
        if (format.formatOption) arguments = {"--format", format.formatOption};
        arguments.push_back(path(format.inputName));
        arguments.push_back(path(format.outputName));
        const ToolRun result = render(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const Audio out = readAudio(format.outputName);
        EXPECT_EQ(out.format, format.expectedFormat);
        if ((out.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF) {
            const auto bytes = readBytes(format.outputName);
            EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "AIFF") << "not plain AIFF";
        }
        EXPECT_EQ(out.sampleRate, 44100);
        ASSERT_EQ(out.frames(), written.frames());
        float largest = 0.0f;
        for (std::size_t i = 0; i < out.samples.size(); ++i)
            largest = std::max(largest, std::fabs(out.samples[i] - written.samples[i]));
        EXPECT_LE(largest, format.tolerance);
    }
}

TEST_F(RenderWithAnyPlugin, FormatsAFileCannotHoldAreRefusedBeforeAnythingIsWritten) {
    writeAudio("in.wav", tones(2, 100));
    for (const auto& [output, option] : {std::pair{"out.flac", "float"}, std::pair{"out.ogg", "24"}}) {
        const ToolRun result = render({"--format", option, path("in.wav"), path(output)});
        EXPECT_EQ(result.exitCode, 2) << output;
        EXPECT_NE(result.err.find("--format"), std::string::npos) << result.err;
    }
    for (const char* output : {"song.mp3", "out.txt"}) {
        const ToolRun result = render({path("in.wav"), path(output)});
        EXPECT_EQ(result.exitCode, 2) << output;
        EXPECT_NE(result.err.find(".wav, .aiff, .flac, .ogg"), std::string::npos) << result.err;
    }
    EXPECT_EQ(folderContents(), std::vector<std::string>{"in.wav"});
}

TEST_F(RenderWithAnyPlugin, ParametersAreNamedByTheirLowerCasedNames) {
    writeAudio("in.wav", impulse(2, 200, 100));
    ASSERT_EQ(render({"--set", "gain=-6", path("in.wav"), path("out.wav")}).exitCode, 0);
    EXPECT_NEAR(readAudio("out.wav").at(100, 0), std::pow(10.0f, -6.0f / 20.0f), 1e-5f);

    const ToolRun list = render({"--set", "Gain=+3", "--list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("gain"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("+3.0 dB"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("-24.0 dB .. +12.0 dB"), std::string::npos) << list.out;
}

TEST_F(RenderWithAnyPlugin, BadSettingsSayWhatIsValid) {
    writeAudio("in.wav", tones(2, 100));
    struct Case {
        const char* assignment;
        const char* hint;
    };
    for (const auto& bad : {Case{"volume=3", "the settings are: gain"}, Case{"gian=3", "(did you mean gain?)"}, Case{"gain=loud", "-24.0 dB .. +12.0 dB"},
                            Case{"gain", "ID=VALUE"}}) {
        const ToolRun result = render({"--set", bad.assignment, path("in.wav"), path("out.wav")});
        EXPECT_EQ(result.exitCode, 2) << bad.assignment;
        EXPECT_NE(result.err.find(bad.hint), std::string::npos) << result.err;
    }
    EXPECT_EQ(folderContents(), std::vector<std::string>{"in.wav"});
}

TEST_F(RenderWithAnyPlugin, PresetsNeedAStateChunk) {
    const ToolRun result = render({"--save-preset", path("p.fxp")});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_NE(result.err.find("no state chunk"), std::string::npos) << result.err;
    EXPECT_TRUE(folderContents().empty());
}

TEST_F(RenderWithAnyPlugin, AFailureLeavesAnExistingOutputUntouched) {
    writeAudio("in.wav", tones(2, 100));
    writeBytes("out.wav", {'o', 'l', 'd'});
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case failures[] = {
        {{"--quiet", "--plugin", TOY_PLUGIN, path("missing.wav"), path("out.wav")}, 3},
        {{"--quiet", "--plugin", path("in.wav"), path("in.wav"), path("out.wav")}, 4},
        {{"--quiet", "--plugin", TOY_PLUGIN, "--set", "gain=x", path("in.wav"), path("out.wav")}, 2},
        {{"--quiet", "--plugin", TOY_PLUGIN, path("in.wav"), path("no-such-folder/out.wav")}, 5},
    };
    for (const auto& failure : failures) {
        const ToolRun result = run(failure.arguments);
        EXPECT_EQ(result.exitCode, failure.exitCode) << result.err;
        EXPECT_NE(result.err.find("ferrowind-render: "), std::string::npos);
        EXPECT_EQ(readBytes("out.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"in.wav", "out.wav"}));
    }
}

TEST_F(RenderWithAnyPlugin, ACutShortInputIsRefusedSayingHowMuchWasRead) {
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS}) {
        Audio in = tones(2, 88200);
        in.format = format;
        writeAudio("whole", in);
        auto bytes = readBytes("whole");
        bytes.resize(bytes.size() / 2);
        writeBytes("cut", bytes);
        SCOPED_TRACE(format);

        const ToolRun result = render({path("cut"), path("out.wav")});
        EXPECT_EQ(result.exitCode, 3) << result.err;
        EXPECT_NE(result.err.find("ends early: only "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(" frames)"), std::string::npos) << result.err;
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"cut", "whole"}));
        EXPECT_EQ(render({path("whole"), path("out.wav")}).exitCode, 0) << "the whole file is taken";
        unlink(path("out.wav").c_str());
    }
}

TEST_F(RenderWithAnyPlugin, ClippingInAnIntegerFileIsReportedUnlessQuiet) {
    Audio in = impulse(2, 1000, 100);
    in.samples[2 * 500] = 0.5f;
    writeAudio("in.wav", in);
    const std::vector<std::string> loud = {"--plugin", TOY_PLUGIN, "--set", "gain=+12"};
    const auto withFiles = [&](std::vector<std::string> arguments, const char* output) {
        arguments.push_back(path("in.wav"));
        arguments.push_back(path(output));
        return run(arguments);
    };

    const ToolRun clipped = withFiles(loud, "out16.flac");
    ASSERT_EQ(clipped.exitCode, 0) << clipped.err;
    // The impulse in both channels and the half-scale sample in the left one.
    EXPECT_NE(clipped.err.find("warning: 3 samples"), std::string::npos) << clipped.err;
    EXPECT_NE(clipped.err.find("peak +12.0 dBFS"), std::string::npos) << clipped.err;

    auto quiet = loud;
    quiet.push_back("--quiet");
    EXPECT_EQ(withFiles(quiet, "quiet.flac").err, "");
    auto asFloat = loud;
    asFloat.insert(asFloat.end(), {"--format", "float"});
    EXPECT_EQ(withFiles(asFloat, "float.wav").err, "") << "float samples do not clip";
}

TEST_F(RenderWithAnyPlugin, VersionIsTheProjectVersion) {
    const ToolRun result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string("ferrowind-render ") + FERROWIND_VERSION + "\n");
}

TEST_F(RenderWithAnyPlugin, ALoneFileNameIsNotTakenForTheDemo) {
    writeAudio("song.wav", tones(2, 100));
    const auto before = readBytes("song.wav");
    // An existing file and a mistyped INPUT alike.
    for (const std::string& name : {path("song.wav"), path("snog.wav")}) {
        const ToolRun result = render({name});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("add --demo to render the built-in demo into it"), std::string::npos) << result.err;
    }
    EXPECT_EQ(readBytes("song.wav"), before);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"song.wav"});
    ASSERT_EQ(render({"--demo", path("demo.wav")}).exitCode, 0);
    EXPECT_EQ(readAudio("demo.wav").channels, 2);
}

TEST_F(RenderWithAnyPlugin, AValueBeyondTheRangeIsClampedWithAWarning) {
    struct Case {
        const char* assignment;
        const char* warning;  // nullptr: none
    };
    for (const auto& c : {Case{"gain=+40", "gain=+40 is beyond the range -24.0 dB .. +12.0 dB; +12.0 dB is used"},
                          Case{"gain=1e400", "gain=1e400 is beyond"}, Case{"gain=-99dB", "-24.0 dB is used"},
                          Case{"gain=+12.04", nullptr}, Case{"gain=-24", nullptr}, Case{"gain=3", nullptr}}) {
        const ToolRun result = run({"--plugin", TOY_PLUGIN, "--set", c.assignment, "--list"});
        EXPECT_EQ(result.exitCode, 0) << c.assignment;
        if (c.warning) {
            EXPECT_EQ(result.err.rfind("ferrowind-render: warning: ", 0), 0u) << result.err;
            EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(result.err, "") << c.assignment;
        }
    }
    EXPECT_EQ(render({"--set", "gain=+40", "--list"}).err, "") << "--quiet says nothing";
}

TEST_F(RenderWithAnyPlugin, MistakesAreNamedForWhatTheyAre) {
    writeAudio("in.wav", tones(2, 100));
    ASSERT_EQ(mkdir(path("takes").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* hint;
    };
    const Case mistakes[] = {
        {{"--load-preset", path("missing.fxp"), "--list"}, 3, "No such file or directory"},
        {{path("takes"), path("out.wav")}, 3, "is a folder"},
        {{"--help", "extra"}, 2, "take no files"},
    };
    for (const auto& mistake : mistakes) {
        const ToolRun result = render(mistake.arguments);
        EXPECT_EQ(result.exitCode, mistake.exitCode) << mistake.hint;
        EXPECT_NE(result.err.find(mistake.hint), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    rmdir(path("takes").c_str());
}

TEST_F(RenderWithAnyPlugin, EveryTypeThatIsReadWithoutAnEndingCanBeNamedWithOne) {
    for (const auto& [ending, container] : {std::pair{"au", SF_FORMAT_AU}, std::pair{"caf", SF_FORMAT_CAF},
                                            std::pair{"w64", SF_FORMAT_W64}, std::pair{"rf64", SF_FORMAT_RF64}}) {
        Audio in = tones(2, 441);
        in.format = container | SF_FORMAT_PCM_16;
        writeAudio("in", in);
        const std::string named = std::string("out.") + ending;
        ASSERT_EQ(render({path("in"), path("unnamed")}).exitCode, 0) << ending;
        ASSERT_EQ(render({path("in"), path(named)}).exitCode, 0) << ending;
        EXPECT_EQ(readAudio("unnamed").format, container | SF_FORMAT_PCM_16);
        EXPECT_EQ(readAudio(named).format, container | SF_FORMAT_PCM_16);
        EXPECT_EQ(readAudio(named).samples, readAudio("in").samples);
    }
}

TEST_F(RenderWithAnyPlugin, HelpKeepsEachOptionApartFromItsText) {
    // Manual pages are made from --help, and help2man needs two spaces between them.
    const ToolRun help = run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::istringstream text(help.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("  -", 0) != 0) continue;
        // Either the text follows after two spaces, or it starts on the next line.
        const bool apart = lines[i].find("  ", 2) != std::string::npos ||
                           (i + 1 < lines.size() && lines[i + 1].rfind("          ", 0) == 0);
        EXPECT_TRUE(apart) << lines[i];
    }
}


}  // namespace
