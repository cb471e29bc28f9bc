// The tool's parts: choosing an output format, reading ids from a state chunk,
// drawing the machine's face, the command line, and the output file.
#include "DeclaredLength.h"
#include "MachineFace.h"
#include "NameMatching.h"
#include "OutputFile.h"
#include "OutputFormat.h"
#include "ProgressLine.h"
#include "RenderError.h"
#include "RenderOptions.h"
#include "RenderToolFixture.h"
#include "StateChunkIds.h"
#include "ValueText.h"
#include "framework/LittleEndian.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

TEST(ChooseOutputFormat, FollowsTheExtensionThenTheInput) {
    struct Case {
        std::optional<int> input;
        const char* output;
        SampleEncoding encoding;
        int expected;
    };
    const Case cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", SampleEncoding::asInput, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.FLAC", SampleEncoding::asInput, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", SampleEncoding::asInput, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.aif", SampleEncoding::asInput, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.wav", SampleEncoding::float32, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "take", SampleEncoding::pcm16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        // 8-bit samples in the form each container holds without AIFF-C.
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.aiff", SampleEncoding::asInput, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, "out.wav", SampleEncoding::asInput, SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "dir.v2/out", SampleEncoding::asInput, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {std::nullopt, "demo.ogg", SampleEncoding::asInput, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {std::nullopt, "demo.wav", SampleEncoding::asInput, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseOutputFormat(c.input, c.output, c.encoding), c.expected) << c.output;
}

TEST(ChooseOutputFormat, TypeDecidesWhereTheNameCannot) {
    EXPECT_EQ(chooseOutputFormat(std::nullopt, "-", SampleEncoding::asInput, SF_FORMAT_FLAC),
              SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_EQ(chooseOutputFormat(SF_FORMAT_WAV | SF_FORMAT_PCM_16, "/dev/fd/3", SampleEncoding::asInput, SF_FORMAT_OGG),
              SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(chooseOutputFormat(SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, "-", SampleEncoding::asInput),
              SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
    EXPECT_THROW(chooseOutputFormat(std::nullopt, "out.wav", SampleEncoding::asInput, SF_FORMAT_FLAC), RenderError);
    // A type that is read but has no ending here is not written under a name without one.
    EXPECT_THROW(chooseOutputFormat(SF_FORMAT_IRCAM | SF_FORMAT_PCM_16, "take", SampleEncoding::asInput), RenderError);
}

TEST(ChooseOutputFormat, RefusesWhatNoFileCanHold) {
    EXPECT_THROW(chooseOutputFormat(std::nullopt, "demo", SampleEncoding::asInput), RenderError);
    // A name that says another type is not given a WAV file under it.
    for (const char* name : {"song.mp3", "out.txt", "mix.final"})
        EXPECT_THROW(chooseOutputFormat(SF_FORMAT_WAV | SF_FORMAT_PCM_16, name, SampleEncoding::asInput), RenderError)
            << name;
    EXPECT_THROW(chooseOutputFormat(std::nullopt, "out.flac", SampleEncoding::float32), RenderError);
    EXPECT_THROW(chooseOutputFormat(std::nullopt, "out.ogg", SampleEncoding::pcm16), RenderError);
}

std::vector<std::uint8_t> chunkWithIds(std::uint32_t version, const std::vector<std::string>& ids) {
    std::vector<std::uint8_t> chunk = {'K', 'E', 'S', 'T'};
    kesto::appendU32(chunk, version);
    kesto::appendU32(chunk, std::uint32_t(ids.size()));
    for (const auto& id : ids) {
        chunk.push_back(std::uint8_t(id.size()));
        chunk.insert(chunk.end(), id.begin(), id.end());
        kesto::appendF32(chunk, 1.0f);                   // plain
        if (version >= 2) kesto::appendF32(chunk, 0.5f);  // normalised
    }
    kesto::appendU32(chunk, 0);  // no extra bytes
    return chunk;
}

TEST(ParameterIdsFromChunk, ReadsIdsInEntryOrder) {
    const std::vector<std::string> ids = {"volume", "drive", "tape"};
    EXPECT_EQ(parameterIdsFromChunk(chunkWithIds(2, ids), 3), ids);
    EXPECT_EQ(parameterIdsFromChunk(chunkWithIds(1, ids), 3), ids);
}

TEST(ParameterIdsFromChunk, RefusesWhatIsNotAMatchingChunk) {
    auto chunk = chunkWithIds(2, {"volume", "drive"});
    EXPECT_FALSE(parameterIdsFromChunk(chunk, 3)) << "count differs from the plug-in's";
    EXPECT_FALSE(parameterIdsFromChunk(std::vector<std::uint8_t>(chunk.begin(), chunk.begin() + 20), 2))
        << "cut inside an entry";
    chunk[0] = 'X';
    EXPECT_FALSE(parameterIdsFromChunk(chunk, 2)) << "another magic";
}

class OutputFileInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "output-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        for (const auto& name : names()) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    std::vector<std::string> names() const { return namesIn(folder); }
    void write(const std::string& path, const char* text, OutputFile::SetMode setMode = ::fchmod) {
        OutputFile file(path, false, setMode);
        writeAll(file.fd(), text, std::strlen(text), path);
        file.commit();
        warning = file.warning();
    }
    std::string folder;
    std::optional<std::string> warning;
};

// Some file systems (FAT, some network shares) cannot store a mode at all.
int modesNotStored(int, mode_t) {
    errno = ENOSYS;
    return -1;
}

TEST_F(OutputFileInFolder, AFileSystemWithoutModesStillGetsTheFile) {
    const std::string kept = folder + "/kept.wav";
    write(kept, "old");
    chmod(kept.c_str(), 0640);
    write(kept, "new", modesNotStored);
    std::ifstream in(kept);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "new");
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("permissions of '" + kept + "' could not be kept (Function not implemented)"),
              std::string::npos)
        << *warning;

    write(folder + "/new.wav", "new", modesNotStored);
    EXPECT_FALSE(warning) << "a new file has no permissions to keep";
    EXPECT_EQ(names(), (std::vector<std::string>{"kept.wav", "new.wav"}));
}

TEST_F(OutputFileInFolder, NamesUpToTheLongestAFolderTakes) {
    // The hidden name is eight bytes longer, and is cut to fit, not inside a character.
    std::string accented;
    for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";  // two bytes each
    std::vector<std::string> written = {std::string(244, 'a') + ".wav", std::string(251, 'b') + ".wav",
                                        accented + ".wav", accented + "x.wav"};
    for (const auto& name : written) write(folder + "/" + name, "sound");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(names(), written);
}

TEST(DrawFace, ShowsCounterReelsAndMeters) {
    FaceReading reading;
    reading.counter = 42;
    reading.hubFrame = {6, 30};  // a quarter turn of a cassette hub, a quarter turn of a reel hub
    reading.levelDb = {-40.0f, 12.0f};
    using Parts = std::vector<std::string>;
    EXPECT_EQ(drawFace(reading, Glyphs::ascii), Parts{"[042] / x  L  -INF ........  R +12.0 ########"});
    reading.levelDb = {-14.0f, -39.9f};
    reading.hubFrame = {0, 47};
    const Parts face{"[042] | x  L -14.0 ####....  R -39.9 ........"};
    EXPECT_EQ(drawFace(reading, Glyphs::ascii), face);
    // The mix is shown while the dry input is in the output, not at 100 %.
    reading.mixPercent = 100.0f;
    EXPECT_EQ(drawFace(reading, Glyphs::ascii), face);
    reading.mixPercent = 35.0f;
    EXPECT_EQ(drawFace(reading, Glyphs::ascii), (Parts{face[0], "mix 35 %"}));
}

// What a progress display writes, away from a terminal, where it takes the
// standard 80 columns: one update with these extras, then finish if asked.
// Drawn at the start, the progress ("  0%  0:00, ? left    0.0x  ") is as
// wide every time: four columns narrower than a render's later on.
std::string progressText(const std::string& heading, const std::vector<std::string>& extras, bool finish = false) {
    std::FILE* file = std::tmpfile();
    ProgressLine line(file, 44100, 44100, heading);
    line.update(0, [&] { return extras; });
    if (finish) line.finish();
    std::string text(1000, '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

TEST(ProgressLine, LabelsTheMetersAtEightyColumns) {
    EXPECT_EQ(meterLegend(), "meters (L, R): 0 dB = -15 dBFS");
    FaceReading reading;
    reading.levelDb = {-12.3f, 2.6f};
    reading.mixPercent = 40.0f;
    const std::vector<std::string> parts = drawFace(reading, Glyphs::unicode);
    const std::string& face = parts.at(0);
    // The legend has a line of its own above the progress, which keeps the
    // face whole; the mix gives way to it.
    const std::string shown = progressText(meterLegend(), parts);
    EXPECT_EQ(shown.rfind(meterLegend() + "\n\r", 0), 0u) << shown;
    EXPECT_NE(shown.find(face + "\x1b[K"), std::string::npos) << shown;
    // Finishing clears both lines, so that the summary takes the legend's place;
    // without a face nothing needs a legend, and the line stands alone.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(progressText(meterLegend(), {face}, true), "\x1b[K\r\x1b[K\x1b[A\x1b[K"));
    const std::string alone = progressText("", {}, true);
    EXPECT_EQ(alone.find_first_of("\n\x1b"), alone.find("\x1b[K\r\x1b[K")) << alone;
    EXPECT_TRUE(endsWith(alone, "\x1b[K\r\x1b[K")) << alone;
    // A heading wider than the terminal is cut between characters, not bytes.
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(progressText(accented, {}).rfind(accented.substr(0, 2 * 79) + "\n\r", 0), 0u);
}

TEST(ProgressLine, AddsEachPartOnlyWhole) {
    EXPECT_NE(progressText("", {"[042]", "mix"}).find("[042]  mix\x1b[K"), std::string::npos);
    const std::string face(46, 'F'), wide(60, 'W');
    const std::string narrow = progressText("", {face, "[042]"});
    EXPECT_NE(narrow.find(face + "\x1b[K"), std::string::npos) << narrow;
    // A part that does not fit ends the line there: what follows it would read as its own.
    const std::string tooWide = progressText("", {wide, "[042]"});
    EXPECT_EQ(tooWide.find('W'), std::string::npos) << tooWide;
    EXPECT_EQ(tooWide.find("[042]"), std::string::npos) << tooWide;
}

TEST(ParseOptions, ReadsFilesAndOptionsInAnyOrder) {
    const RenderOptions options =
        parseOptions({"--set", "drive=+6", "in.wav", "--block=64", "--set=tape=Reel-to-Reel", "out.wav", "-q"});
    EXPECT_EQ(options.inputPath, "in.wav");
    EXPECT_EQ(options.outputPath, "out.wav");
    EXPECT_EQ(options.blockSize, 64);
    EXPECT_EQ(options.assignments, (std::vector<std::string>{"drive=+6", "tape=Reel-to-Reel"}));
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(parseOptions({"--demo", "demo.wav"}).inputPath.empty());
    EXPECT_TRUE(parseOptions({"--list"}).outputPath.empty());
}

TEST(ParseOptions, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {},  // nothing to do
        {"a.wav", "b.wav", "c.wav"},
        {"--demo", "a.wav", "b.wav"},
        {"--block", "0", "out.wav"},
        {"--block", "12x", "out.wav"},
        {"--format", "32", "out.wav"},
        {"--set"},
        {"--quiet=yes", "out.wav"},
        {"--louder", "out.wav"},
        // Only --set adds up; a second value would silently win.
        {"--save-preset", "a.fxp", "--save-preset", "b.fxp"},
        {"--plugin", "a.so", "--plugin=b.so", "out.wav"},
        {"--format", "16", "--format", "24", "out.wav"},
        // Flags too: a doubled flag says the command is not what was meant.
        {"-q", "-q", "in.wav", "out.wav"},
        {"--demo", "--demo", "out.wav"},
        {"-f", "--force", "in.wav", "out.wav"},
        {"--save-preset", "vocals.wav", "vocals-tape.wav"},
        {"--version", "extra"},
        {"--demo"},
    };
    for (const auto& arguments : bad) {
        try {
            parseOptions(arguments);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(arguments);
        } catch (const RenderError& error) {
            EXPECT_EQ(error.code(), ExitCode::usage);
        }
    }
}

// A control named as an option is shown the --set that sets it, whatever it is.
TEST(ParseOptions, AControlGivenAsAnOptionIsShownItsSet) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--drive", "6", "in.wav", "out.wav"}, "--set drive=6"},
        {{"--drive=+6dB", "in.wav", "out.wav"}, "--set drive=+6dB"},
        {{"--volume", "-3", "in.wav", "out.wav"}, "--set volume=-3"},
        {{"--Tape", "reel", "in.wav", "out.wav"}, "--set tape=reel"},
        {{"--power", "off", "in.wav", "out.wav"}, "--set power=off"},
        {{"--mix", "40", "in.wav", "out.wav"}, "--set mix=40"},
        {{"in.wav", "out.wav", "--mix"}, "--set mix=VALUE"},
        {{"--mix", "--quiet", "in.wav", "out.wav"}, "--set mix=VALUE"},
    };
    for (const auto& [arguments, hint] : cases) {
        try {
            parseOptions(arguments);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(arguments);
        } catch (const RenderError& error) {
            EXPECT_EQ(error.code(), ExitCode::usage);
            EXPECT_NE(std::string(error.what()).find("unknown option '--"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(hint), std::string::npos) << error.what();
        }
    }
    // The displays the plug-in writes are no settings to suggest.
    try {
        parseOptions({"--levell", "3", "in.wav", "out.wav"});
        ADD_FAILURE() << "accepted --levell";
    } catch (const RenderError& error) {
        EXPECT_EQ(std::string(error.what()).find("--set"), std::string::npos) << error.what();
    }
}

// sox's stand-in is whole frames of 0x7F000000 bytes at every frame size, the
// tool's refusal of more than two channels aside; a length a writer knew is none.
TEST(StandInLength, IsSoxsAtEveryFrameSizeAndNothingOrTheLargestSize) {
    const std::pair<int, std::int64_t> encodings[] = {{SF_FORMAT_PCM_U8, 1}, {SF_FORMAT_PCM_16, 2},
                                                      {SF_FORMAT_PCM_24, 3}, {SF_FORMAT_PCM_32, 4},
                                                      {SF_FORMAT_FLOAT, 4},  {SF_FORMAT_DOUBLE, 8}};
    for (const auto& [encoding, bytes] : encodings) {
        for (int channels = 1; channels <= 8; ++channels) {
            SCOPED_TRACE(testing::Message() << bytes * 8 << "-bit, " << channels << " channel(s)");
            const int format = SF_FORMAT_AIFF | encoding;
            const std::int64_t sox = 0x7F000000 / (bytes * channels);
            EXPECT_TRUE(isStandInLength(sox, channels, format));
            EXPECT_TRUE(isStandInLength(0, channels, format));
            EXPECT_TRUE(isStandInLength(0xFFFFFFFF / (bytes * channels), channels, format));
            EXPECT_FALSE(isStandInLength(sox - 1, channels, format));
            EXPECT_FALSE(isStandInLength(44100 * 60, channels, format));
        }
    }
}

TEST(NumberText, TakesCompleteNumbersWithTheUnitAsDisplayed) {
    struct Case {
        const char* text;
        const char* unit;
        std::optional<std::string> number;
    };
    const Case cases[] = {
        {"+6", "dB", "+6"},
        {"-3.5 dB", "dB", "-3.5"},
        {" 6dB ", "dB", "6"},
        {".5", "", ".5"},
        {"1e-3", "", "1e-3"},
        {"7 DB", "dB", "7"},
        {"1,5", "dB", std::nullopt},  // a decimal comma is not read as 1
        {"6abc", "dB", std::nullopt},
        {"1e", "", std::nullopt},
        {"0x10", "", std::nullopt},
        {"inf", "", std::nullopt},
        {"nan", "", std::nullopt},
        {"-", "", std::nullopt},
        {"", "", std::nullopt},
        {"6 %", "dB", std::nullopt},
        {"6 dB", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.text, c.unit), c.number) << "'" << c.text << "'";
}

TEST(NamesStartingWith, AWholeNameThenTheOnlyNameStartThenAnyWordStart) {
    const std::vector<std::string> names = {"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel",
                                            "Deck"};
    struct Case {
        const char* typed;
        std::vector<std::size_t> meant;
    };
    for (const auto& c : {Case{"reel", {2}}, Case{"REEL-TO", {2}}, Case{"to", {2}}, Case{"cassette deck", {0}},
                          Case{"tape", {1}}, Case{"deck", {3}}, Case{"dec", {3}}, Case{"de", {3}},
                          Case{"re", {1, 2}}, Case{"eck", {}}, Case{"", {}}, Case{"-", {}}}) {
        EXPECT_EQ(namesStartingWith(names, c.typed), c.meant) << c.typed;
    }
    // Without a name that starts with it, every name with such a word is a candidate.
    EXPECT_EQ(namesStartingWith({"Consumer Cassette Deck", "Reference Cassette Deck"}, "cass"),
              (std::vector<std::size_t>{0, 1}));
}

TEST(NearestName, SuggestsWhatATypoMeantAndNothingFarOff) {
    const std::vector<std::string> ids = {"volume", "drive", "tape", "power", "mix"};
    struct Case {
        const char* typed;
        std::optional<std::string> nearest;
    };
    for (const auto& c : {Case{"driev", "drive"}, Case{"DRVE", "drive"}, Case{"vol", "volume"}, Case{"tpae", "tape"},
                          Case{"mx", "mix"}, Case{"powre", "power"}, Case{"speed", std::nullopt},
                          Case{"tempo", std::nullopt}, Case{"m", "mix"}, Case{"", std::nullopt}}) {
        EXPECT_EQ(nearestName(ids, c.typed), c.nearest) << c.typed;
    }
}

TEST(StepNumber, TakesDigitsOnly) {
    EXPECT_EQ(stepNumber("2"), std::optional<std::size_t>(2));
    for (const char* text : {"-1", "0.4", "+1", "1e0", " 1", ""}) EXPECT_FALSE(stepNumber(text)) << text;
}

}  // namespace
