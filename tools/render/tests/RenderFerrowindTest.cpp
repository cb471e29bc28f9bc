// The tool with the Ferro Wind plug-in of this build.
#include "RenderToolFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr std::int64_t kFerrowindLatency = 127;

class RenderFerrowind : public FerrowindToolFixture {};

TEST_F(RenderFerrowind, AnImpulseLandsOnItsOwnSampleAndWithoutCompensation127Later) {
    writeAudio("in.wav", impulse(2, 4000, 1500));
    ASSERT_EQ(render({"--set", "power=0", path("in.wav"), path("aligned.wav")}).exitCode, 0);
    ASSERT_EQ(render({"--set", "power=0", "--no-latency-compensation", path("in.wav"), path("raw.wav")}).exitCode, 0);
    ASSERT_EQ(render({path("in.wav"), path("taped.wav")}).exitCode, 0);

    const Audio aligned = readAudio("aligned.wav"), raw = readAudio("raw.wav"), taped = readAudio("taped.wav");
    for (const Audio* out : {&aligned, &raw, &taped}) EXPECT_EQ(out->frames(), 4000);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(loudestFrame(aligned, c), 1500);
        EXPECT_FLOAT_EQ(aligned.at(1500, c), 1.0f);
        EXPECT_EQ(loudestFrame(raw, c), 1500 + kFerrowindLatency);
        // Through the tape, wow and flutter move the impulse by a fraction of a sample.
        EXPECT_NEAR(double(loudestFrame(taped, c)), 1500.0, 2.0);
    }
}

TEST_F(RenderFerrowind, SettingsAreTakenAsTheDisplayReadsThem) {
    const ToolRun list = render({"--set", "tape=Reel-to-Reel", "--set", "drive=+6", "--set", "volume=-3",
                                 "--set", "power=off", "--set", "mix=30", "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    for (const char* expected : {"volume", "+6.0 dB", "-3.0 dB", "count100", "Off", "30 %", "0 % .. 100 %",
                                 "Consumer Cassette Deck | Reference Japanese Tape Deck | Reel-to-Reel"})
        EXPECT_NE(list.out.find(expected), std::string::npos) << expected << " in\n" << list.out;
    EXPECT_EQ(render({"--set", "tape=reel-to-reel", "--set", "tape=0", "--list"}).exitCode, 0);

    // A machine by the start of its name or of any word in it, in any case.
    const std::pair<const char*, const char*> machines[] = {
        {"tape=reel", "tape=Reel-to-Reel"},
        {"tape=cassette", "tape=Consumer Cassette Deck"},
        {"tape=CONS", "tape=Consumer Cassette Deck"},
        {"tape=reference", "tape=Reference Japanese Tape Deck"},
        {"tape=japanese tape", "tape=Reference Japanese Tape Deck"},
        // Blanks for hyphens, as the name is said.
        {"tape=Reel to Reel", "tape=Reel-to-Reel"},
        {"tape=reel to", "tape=Reel-to-Reel"},
    };
    for (const auto& [shortName, fullName] : machines) {
        const ToolRun named = render({"--set", shortName, "--list"});
        EXPECT_EQ(named.exitCode, 0) << named.err;
        EXPECT_EQ(named.out, render({"--set", fullName, "--list"}).out) << shortName;
    }

    struct Case {
        const char* assignment;
        const char* hint;
    };
    // A unit as the display shows it, and a choice by its number, mean the same as without.
    const ToolRun withUnit = render({"--set", "drive=+6 dB", "--set", "power=0", "--list"});
    ASSERT_EQ(withUnit.exitCode, 0) << withUnit.err;
    EXPECT_EQ(withUnit.out, render({"--set", "drive=+6", "--set", "power=off", "--list"}).out);
    EXPECT_EQ(render({"--set", "mix=45 %", "--list"}).out, render({"--set", "mix=45", "--list"}).out);

    for (const auto& bad : {Case{"tape=vhs", "choose one of: Consumer Cassette Deck, Reference Japanese Tape Deck"},
                            Case{"tape=deck", "could be any of: Consumer Cassette Deck, Reference Japanese Tape Deck;"},
                            Case{"tape=re", "could be any of: Reference Japanese Tape Deck, Reel-to-Reel;"},
                            Case{"tape=3", "(or their numbers 0 to 2)"},
                            // Only what can be set is offered, with the nearest to a typo.
                            Case{"speed=15", "; the settings are: volume, drive, tape, power"},
                            Case{"driev=3", "no parameter 'driev' (did you mean drive?)"},
                            Case{"vol=3", "(did you mean volume?)"},
                            Case{"drive=hot", "-12.0 dB .. +18.0 dB"},
                            Case{"mix=half", "0 % .. 100 %"},
                            // A number is complete or refused like any other bad value.
                            Case{"drive=1,5", "-12.0 dB .. +18.0 dB"},
                            Case{"drive=6abc", "-12.0 dB .. +18.0 dB"},
                            Case{"drive=0x10", "-12.0 dB .. +18.0 dB"},
                            // Every numbered choice alike: a switch is a choice of two.
                            Case{"power=2", "choose one of: Off, On"},
                            Case{"power=-1", "choose one of: Off, On"},
                            Case{"power=0.4", "choose one of: Off, On"},
                            // The plug-in writes its displays.
                            Case{"hubl=5", "hubl (Hub L) is a display"},
                            Case{"levell=-6", "The settings are: volume, drive, tape, power"}}) {
        const ToolRun result = render({"--set", bad.assignment, "--list"});
        EXPECT_EQ(result.exitCode, 2) << bad.assignment;
        EXPECT_NE(result.err.find(bad.hint), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("levell,"), std::string::npos) << result.err;
    }
}

// Many hosts show a dry/wet share as 0 .. 1; here it is in percent, and a
// value that reads as a share is taken as it is, with a note.
TEST_F(RenderFerrowind, AMixThatReadsAsAShareOfOneIsNoted) {
    for (const auto& [value, noted] : {std::pair{"0.5", true}, std::pair{"1", true}, std::pair{"0.01", true},
                                       std::pair{"0", false}, std::pair{"1.5", false}, std::pair{"50", false},
                                       std::pair{"0.5 %", false}}) {
        SCOPED_TRACE(value);
        const ToolRun result = run({"--plugin", FERROWIND_PLUGIN, "--set", std::string("mix=") + value, "--list"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("mix is in percent") != std::string::npos, noted) << result.err;
    }
    const ToolRun half = run({"--plugin", FERROWIND_PLUGIN, "--set", "mix=0.5", "--list"});
    EXPECT_NE(half.err.find("mix=0.5 sets 0.5 %: mix is in percent, so mix=50 is what a host's 0.5 means"),
              std::string::npos)
        << half.err;
    EXPECT_EQ(half.out, run({"--plugin", FERROWIND_PLUGIN, "--set", "mix=0.5 %", "--list"}).out) << "taken as it is";
}

TEST_F(RenderFerrowind, ASavedPresetReproducesTheSameOutput) {
    writeAudio("in.wav", tones(2, 22050));
    ASSERT_EQ(render({"--set", "tape=Consumer Cassette Deck", "--set", "drive=+9", "--save-preset", path("warm.fxp"),
                      path("in.wav"), path("direct.wav")})
                  .exitCode,
              0);
    ASSERT_EQ(render({"--load-preset", path("warm.fxp"), path("in.wav"), path("preset.wav")}).exitCode, 0);
    ASSERT_EQ(render({path("in.wav"), path("default.wav")}).exitCode, 0);
    const Audio direct = readAudio("direct.wav"), preset = readAudio("preset.wav");
    EXPECT_EQ(preset.samples, direct.samples);
    EXPECT_NE(readAudio("default.wav").samples, direct.samples) << "the preset changed nothing";
}

TEST_F(RenderFerrowind, APresetIsSavedOnlyWhenTheRenderSucceeds) {
    writeAudio("in.wav", tones(2, 1000));
    const ToolRun failed = render({"--save-preset", path("warm.fxp"), path("in.wav"), path("no-folder/out.wav")});
    EXPECT_EQ(failed.exitCode, 5) << failed.err;
    EXPECT_EQ(folderContents(), std::vector<std::string>{"in.wav"});
    ASSERT_EQ(render({"--save-preset", path("warm.fxp"), path("in.wav"), path("out.wav")}).exitCode, 0);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"in.wav", "out.wav", "warm.fxp"}));
}

TEST_F(RenderFerrowind, APresetNeverTakesThePlaceOfAnotherFile) {
    writeAudio("take.wav", tones(2, 1000));
    writeBytes("notes.fxp", {'m', 'i', 'x', ' ', 'a', 't', ' ', '-', '3'});
    writeBytes("out.wav", {'o', 'l', 'd'});
    ASSERT_EQ(symlink("take.wav", path("take.fxp").c_str()), 0);
    ASSERT_EQ(symlink("out.wav", path("out.fxp").c_str()), 0);
    // Links to files that OUTPUT is about to make, directly and through another link.
    ASSERT_EQ(symlink("new.wav", path("new.fxp").c_str()), 0);
    ASSERT_EQ(symlink("hop", path("chain.fxp").c_str()), 0);
    ASSERT_EQ(symlink(path("new.wav").c_str(), path("hop").c_str()), 0);
    ASSERT_EQ(symlink("later.fxp", path("later.wav").c_str()), 0);
    const auto take = readBytes("take.wav");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* hint;
    };
    const Case slips[] = {
        // The preset's name forgotten: the next name would be taken for it.
        {{"--set", "tape=2", "--save-preset", path("take.wav"), path("out.wav")}, 2, "not named as one"},
        {{"--save-preset", path("take.wav"), path("take.wav"), path("out.wav")}, 2, "not named as one"},
        {{"--save-preset", path("take.fxp"), path("take.wav"), path("out.wav")}, 2, "is the INPUT file"},
        {{"--save-preset", path("out.fxp"), path("take.wav"), path("out.wav")}, 2, "is the OUTPUT file"},
        {{"--save-preset", path("new.fxp"), path("take.wav"), path("new.wav")}, 2, "is the OUTPUT file"},
        {{"--save-preset", path("chain.fxp"), path("take.wav"), folder + "/./new.wav"}, 2, "is the OUTPUT file"},
        {{"--save-preset", path("later.fxp"), path("take.wav"), path("later.wav")}, 2, "is the OUTPUT file"},
        {{"--save-preset", path("notes.fxp"), path("take.wav"), path("out.wav")}, 5, "is not a preset of"},
        {{"--save-preset", path("notes.fxp")}, 5, "add --force"},
        {{path("take.wav"), path("preset.fxp")}, 2, "named as a preset"},
    };
    for (const auto& slip : slips) {
        const ToolRun result = render(slip.arguments);
        EXPECT_EQ(result.exitCode, slip.exitCode) << slip.hint;
        EXPECT_NE(result.err.find(slip.hint), std::string::npos) << result.err;
    }
    EXPECT_EQ(readBytes("take.wav"), take);
    EXPECT_EQ(readBytes("out.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(readBytes("notes.fxp").size(), 9u);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"chain.fxp", "hop", "later.wav", "new.fxp", "notes.fxp",
                                                          "out.fxp", "out.wav", "take.fxp", "take.wav"}));

    // A preset of this plug-in is replaced as it is; anything else only with --force.
    ASSERT_EQ(render({"--force", "--save-preset", path("notes.fxp")}).exitCode, 0);
    ASSERT_EQ(render({"--set", "drive=+3", "--save-preset", path("notes.fxp")}).exitCode, 0);
    ASSERT_EQ(render({"--load-preset", path("notes.fxp"), "--list"}).out,
              render({"--set", "drive=+3", "--list"}).out);
}

// A folder reached by a second path is still one folder: a preset linked to
// the OUTPUT still to be made through a link to its folder, and through a bind
// mount of it (made in a mount namespace of the test's own, which needs root).
TEST_F(RenderFerrowind, APresetIsNoOutputReachedThroughAnotherPathToItsFolder) {
    writeAudio("in.wav", tones(2, 1000));
    ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real", path("alias").c_str()), 0);
    ASSERT_EQ(symlink("alias/new.wav", path("alias.fxp").c_str()), 0);
    const ToolRun linked = render({"--save-preset", path("alias.fxp"), path("in.wav"), path("real/new.wav")});
    EXPECT_EQ(linked.exitCode, 2);
    EXPECT_NE(linked.err.find("is the OUTPUT file"), std::string::npos) << linked.err;

    if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root; the case through a folder link ran";
    if (std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "'unshare -m' cannot make a private mount namespace here; the case through a folder link ran";
    }
    ASSERT_EQ(mkdir(path("view").c_str(), 0755), 0);
    ASSERT_EQ(symlink("view/new.wav", path("view.fxp").c_str()), 0);
    std::string tool = RENDER_EMULATOR;
    tool += (tool.empty() ? "" : " ") + std::string(RENDER_TOOL);
    const std::string command = "unshare -m sh -c 'mount --bind " + path("real") + " " + path("view") + " && " +
                                tool + " --quiet --plugin " + FERROWIND_PLUGIN + " --save-preset " +
                                path("view.fxp") + " " + path("in.wav") + " " + path("real/new.wav") + "' 2>" +
                                path("err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const auto err = readBytes("err.txt");
    EXPECT_EQ(WEXITSTATUS(status), 2) << std::string(err.begin(), err.end());
    EXPECT_NE(std::string(err.begin(), err.end()).find("is the OUTPUT file"), std::string::npos);
    EXPECT_EQ(namesIn(path("real")), std::vector<std::string>{});
}

// A descriptor the caller left closed would be the first file the tool opens:
// its preset, or its input.
TEST_F(RenderFerrowind, ANamedDescriptorMustBeOneTheCallerOpened) {
    writeAudio("take.wav", tones(2, 1000));
    const std::vector<std::string> commands[] = {
        {"--demo", "--type", "wav", "/dev/fd/3", "--save-preset", path("settings.fxp")},
        {path("take.wav"), "/dev/fd/3"},
        {path("take.wav"), "/proc/self/fd/3"},
        {"/dev/fd/3", path("out.wav")},
    };
    for (auto arguments : commands) {
        arguments.insert(arguments.begin(), {"--quiet", "--plugin", FERROWIND_PLUGIN});
        const ToolRun result = finish(start(arguments, -1, -1, {}, {3}));
        EXPECT_EQ(result.exitCode, 2) << arguments[3];
        EXPECT_NE(result.err.find("is descriptor 3, which the calling program did not open"), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(folderContents(), std::vector<std::string>{"take.wav"});

    // Open, but only for reading: refused before the render, not after it.
    const int readOnly = open(path("take.wav").c_str(), O_RDONLY | O_CLOEXEC);
    const ToolRun wrongWay = finish(start({"--quiet", "--plugin", FERROWIND_PLUGIN, "--demo", "--type", "wav",
                                           "/dev/fd/" + std::to_string(readOnly)},
                                          -1, -1, {readOnly}));
    close(readOnly);
    EXPECT_EQ(wrongWay.exitCode, 2);
    EXPECT_NE(wrongWay.err.find("which is open only for reading"), std::string::npos) << wrongWay.err;
}

TEST_F(RenderFerrowind, ARenderIsKeptWhenItsPresetCannotBeSaved) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to stand for a full disk";
    writeAudio("in.wav", tones(2, 1000));
    ASSERT_EQ(symlink("/dev/full", path("full.fxp").c_str()), 0);
    const ToolRun result = render({"--save-preset", path("full.fxp"), path("in.wav"), path("out.wav")});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_NE(result.err.find("'" + path("out.wav") + "' is complete and kept, but the preset was not saved"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(readAudio("out.wav").frames(), 1000);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"full.fxp", "in.wav", "out.wav"}));
}

TEST_F(RenderFerrowind, DamagedOrForeignPresetsAreRefused) {
    ASSERT_EQ(render({"--save-preset", path("good.fxp")}).exitCode, 0);
    const auto good = readBytes("good.fxp");
    auto truncated = good;
    truncated.resize(good.size() - 20);
    auto foreign = good;
    foreign[16] = 'X';  // fxID
    auto notPreset = good;
    notPreset[0] = 'R';

    writeAudio("in.wav", tones(2, 100));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    for (const auto& bad : {Case{"truncated.fxp", truncated, "truncated"}, Case{"foreign.fxp", foreign, "Xwnd"},
                            Case{"other.fxp", notPreset, "not a VST preset"}}) {
        writeBytes(bad.name, bad.bytes);
        const ToolRun result = render({"--load-preset", path(bad.name), path("in.wav"), path("out.wav")});
        EXPECT_EQ(result.exitCode, 3) << bad.name;
        EXPECT_NE(result.err.find(bad.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(bad.name), std::string::npos) << result.err;
    }
    EXPECT_EQ(readAudio("in.wav").frames(), 100);
    for (const auto& name : folderContents()) EXPECT_NE(name, "out.wav");
}

TEST_F(RenderFerrowind, TheDemoRendersWithNothingButAnOutputName) {
    // No --plugin: in the build tree the tool finds the plug-in beside itself.
    const ToolRun result = run({"--quiet", "--demo", path("demo.flac")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    const Audio demo = readAudio("demo.flac");
    EXPECT_EQ(demo.channels, 2);
    EXPECT_EQ(demo.sampleRate, 44100);
    EXPECT_NEAR(double(demo.frames()) / demo.sampleRate, 10.0, 0.1);
    float peak = 0.0f;
    for (float sample : demo.samples) peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
}

TEST_F(RenderFerrowind, OnAnEightyColumnTerminalTheMetersAreLabelledAndTheFaceWhole) {
    const std::string legend = "meters (L, R): 0 dB = -15 dBFS";
    for (const char* mix : {"mix=100", "mix=40"}) {
        SCOPED_TRACE(mix);
        const ToolRun result =
            runOnTerminal({"--plugin", FERROWIND_PLUGIN, "--demo", "--set", mix, path("demo.wav")}, 80);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The legend has the first line; the progress redraws the one below it.
        EXPECT_EQ(result.err.rfind(legend + "\r\n", 0), 0u) << result.err;
        std::istringstream redraws(result.err.substr(legend.size() + 2));
        int progressLines = 0;
        for (std::string line; std::getline(redraws, line, '\r');) {
            if (line.find(" left ") == std::string::npos) continue;
            ++progressLines;
            // Nothing wraps (a wrapped line could not be redrawn in place), and
            // the meters are there to the last cell.
            const std::string ending = "\x1b[K";
            ASSERT_GE(line.size(), ending.size());
            EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << line;
            line.resize(line.size() - ending.size());
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LT(columns, 80) << line;
            EXPECT_NE(line.find("  R "), std::string::npos) << line;
            EXPECT_TRUE(line.size() > 3 && (line.substr(line.size() - 3) == "\u25AE" ||
                                            line.substr(line.size() - 3) == "\u25AF"))
                << line;
        }
        EXPECT_GE(progressLines, 1) << result.err;
        // The legend goes with the progress, and the summary takes its place.
        EXPECT_NE(result.err.find("\r\x1b[K\x1b[A\x1b[K" + path("demo.wav") + ": "), std::string::npos)
            << result.err;
    }
}

}  // namespace
