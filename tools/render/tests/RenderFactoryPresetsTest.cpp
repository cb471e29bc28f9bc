// The factory presets through the tool: --preset by any unambiguous start of
// a name or of a word in it, --list-presets, the program files the build makes
// for VST hosts, and the program name --save-preset writes.
#include "RenderToolFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// A program file's name field: 28 bytes from byte 28, ended by a zero.
std::string programName(const std::vector<std::uint8_t>& file) {
    if (file.size() < 56) return "(too short)";
    const auto* name = reinterpret_cast<const char*>(file.data() + 28);
    return std::string(name, strnlen(name, 28));
}

std::vector<std::string> programFiles() {
    std::vector<std::string> names;
    for (const auto& name : namesIn(VST_PRESETS_DIR))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fxp") == 0) names.push_back(name);
    return names;
}

const std::vector<std::string> kPresetNames = {
    "Default",
    "Cassette: Lo-Fi Wobble",
    "Cassette: Gentle Warmth",
    "Cassette: Worn Walkman",
    "Reference Deck: Mix Glue",
    "Reference Deck: Saturation",
    "Reel-to-Reel: Bus Polish",
    "Reel-to-Reel: Driven Tape",
    "Reel-to-Reel: Steady Studio",
};

class RenderFactoryPresets : public FerrowindToolFixture {};

TEST_F(RenderFactoryPresets, APresetIsNamedByAnyUnambiguousStartOfItsNameOrOfAWord) {
    const ToolRun listed = render({"--list-presets"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    for (const auto& name : kPresetNames) EXPECT_NE(listed.out.find(name + "  "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("tape=Reel-to-Reel drive=15 volume=0 power=1 mix=100"), std::string::npos) << listed.out;

    const std::pair<const char*, const char*> named[] = {
        {"glue", "Reference Deck: Mix Glue"},        // a word
        {"GLUE", "Reference Deck: Mix Glue"},        // in any case
        {"reference deck: s", "Reference Deck: Saturation"},
        {"wob", "Cassette: Lo-Fi Wobble"},
        {"lo fi", "Cassette: Lo-Fi Wobble"},         // a blank for a hyphen
        {"bus", "Reel-to-Reel: Bus Polish"},
        {"driven", "Reel-to-Reel: Driven Tape"},
        {"def", "Default"},
    };
    for (const auto& [typed, name] : named) {
        const ToolRun result = render({"--preset", typed, "--list"});
        ASSERT_EQ(result.exitCode, 0) << typed << ": " << result.err;
        EXPECT_EQ(result.out, render({"--preset", name, "--list"}).out) << typed;
    }
    EXPECT_NE(render({"--preset", "glue", "--list"}).out, render({"--preset", "default", "--list"}).out);

    struct Bad {
        std::vector<std::string> arguments;
        const char* hint;
    };
    for (const auto& bad :
         {Bad{{"--preset", "reel", "--list"}, "could be any of the presets 'Reel-to-Reel: Bus Polish', 'Reel-to-Reel: Driven Tape'"},
          Bad{{"--preset", "cassette", "--list"}, "'Cassette: Gentle Warmth', 'Cassette: Worn Walkman'; give more"},
          Bad{{"--preset", "vhs", "--list"}, "no factory preset 'vhs'; the presets are: 'Default', 'Cassette: Lo-Fi Wobble'"},
          Bad{{"--preset", "glue", "--load-preset", "x.fxp", "--list"}, "keep one"},
          Bad{{"--list-presets", "in.wav", "out.wav"}, "give it alone"}}) {
        const ToolRun result = render(bad.arguments);
        EXPECT_EQ(result.exitCode, 2) << bad.hint;
        EXPECT_NE(result.err.find(bad.hint), std::string::npos) << result.err;
    }
}

// The files a VST host loads are the presets, each named inside as outside,
// and each sounds as --preset with its name does.
TEST_F(RenderFactoryPresets, EachProgramFileIsThePresetOfItsName) {
    std::vector<std::string> expected;
    for (const auto& name : kPresetNames) expected.push_back(name + ".fxp");
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(programFiles(), expected);

    writeAudio("in.wav", tones(2, 11025));
    for (const auto& file : programFiles()) {
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        const std::string preset = std::string(VST_PRESETS_DIR) + "/" + file;
        std::ifstream stream(preset, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(programName(bytes), name);
        ASSERT_EQ(render({"--format", "float", "--load-preset", preset, path("in.wav"), path("file.wav")}).exitCode, 0);
        ASSERT_EQ(render({"--format", "float", "--preset", name, path("in.wav"), path("named.wav")}).exitCode, 0);
        EXPECT_EQ(readAudio("file.wav").samples, readAudio("named.wav").samples);
    }
}

TEST_F(RenderFactoryPresets, ASavedProgramIsNamedByNameOrByItsFile) {
    ASSERT_EQ(render({"--preset", "bus", "--name", "Hot Bus", "--save-preset", path("bus.fxp")}).exitCode, 0);
    EXPECT_EQ(programName(readBytes("bus.fxp")), "Hot Bus");
    ASSERT_EQ(render({"--save-preset", path("Vocal Warmth.fxp")}).exitCode, 0);
    EXPECT_EQ(programName(readBytes("Vocal Warmth.fxp")), "Vocal Warmth");
    // A file's name longer than a program name holds is cut, never inside a character.
    const std::string longName = "Bandsättigung für Stimmbänder";  // 27 bytes end inside the ä
    ASSERT_EQ(render({"--save-preset", path(longName + ".fxp")}).exitCode, 0);
    EXPECT_EQ(programName(readBytes(longName + ".fxp")), "Bandsättigung für Stimmb");

    for (const auto& bad : {std::vector<std::string>{"--name", "Bus", "--list"},
                            std::vector<std::string>{"--name", "Bus", "--save-preset", path("bank.fxb")},
                            std::vector<std::string>{"--name", std::string(28, 'x'), "--save-preset", path("x.fxp")},
                            std::vector<std::string>{"--name", "", "--save-preset", path("x.fxp")}}) {
        const ToolRun result = render(bad);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("--name"), std::string::npos) << result.err;
    }
}

}  // namespace
