// ferrowind-measure as a user meets it: its command line, and what it calls
// the settings of the plug-in it measures.
#include "plugin/BenchSettings.h"
#include "plugin/PluginDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Arguments are simple words here, so the shell needs no quoting.
ToolRun runTool(const std::string& arguments) {
    // CTest runs each test case as a process of its own, side by side: the
    // captured streams are named for the process so that they never mix.
    const std::string captured = ::testing::TempDir() + "measure-tool-" + std::to_string(getpid());
    const std::string command =
        std::string(MEASURE_TOOL) + " " + arguments + " >" + captured + ".out 2>" + captured + ".err";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = fileText(captured + ".out");
    run.err = fileText(captured + ".err");
    return run;
}

TEST(MeasureCommandLine, SaysWhatIsWrong) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--rate 7999", "--rate takes a whole number of hertz from 8000 to 192000, not '7999'"},
        {"--rate 44100.5", "not '44100.5'"},
        {"--rate=48k", "not '48k'"},
        {"--foo", "unknown option '--foo'"},
        {"extra", "unexpected argument 'extra'"},
        {"--out", "--out needs a value"},
        {"--out a --out b", "--out is given twice"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find("ferrowind-measure: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST(MeasureCommandLine, VersionIsTheProjectVersion) {
    const ToolRun run = runTool("--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string("ferrowind-measure ") + FERROWIND_VERSION + "\n");
}

// A fresh scratch folder for one test.
std::string scratchFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A run that cannot start says why in its own words, with the exit code that
// ferrowind-render gives the same failure, and makes no report folder.
TEST(MeasureCommandLine, ARunThatCannotStartSaysWhyAndLeavesNoFolder) {
    const std::string folder = scratchFolder("measure-refused");
    std::ofstream(folder + "file") << "not a folder\n";
    const std::string toy = std::string("--plugin ") + TOY_PLUGIN;
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--plugin " + folder + "missing.so --out " + folder + "out", 4, folder + "missing.so"},
        {toy + " --out " + folder + "file", 5, "'" + folder + "file' is a file, not a folder"},
        {toy + " --out " + folder + "file/out", 5, "'" + folder + "file' is a file, not a folder"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find("ferrowind-measure: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.err.find("filesystem error"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "out"));
}

// Another effect's report describes that effect, measured as it loaded: not
// the tape machine's three machines and power switch.
TEST(MeasureReport, AnotherPlugInIsDescribedAsWhatWasMeasured) {
    const std::string folder = scratchFolder("measure-toy");
    const ToolRun run = runTool(std::string("--plugin ") + TOY_PLUGIN + " --out " + folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string report = fileText(folder + "report.md");
    EXPECT_EQ(report.rfind("# Toy Gain on the measuring bench\n\nToy Gain (Gain +0.0 dB), measured as", 0), 0u)
        << report.substr(0, 300);
    for (const char* claim : {"Ferro Wind", "three tape machines", "Power off", "drive and volume"})
        EXPECT_EQ(report.find(claim), std::string::npos) << claim;
}

std::vector<measure::MachineSetting> settingsOf(const char* plugin) {
    vsthost::Effect effect(vsthost::Library::open(plugin), measure::quietHost());
    return measure::benchSettings(effect);
}

TEST(BenchSettings, AnotherPlugInIsNamedByItsOwnParameters) {
    const auto settings = settingsOf(TOY_PLUGIN);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].name, "Toy Gain (Gain +0.0 dB)");
    EXPECT_TRUE(settings[0].parameters.empty()) << "measured as it loads";
    EXPECT_TRUE(settings[0].drives.empty()) << "no drive to turn";
    EXPECT_TRUE(settings[0].mixes.empty()) << "no mix to blend";
    EXPECT_TRUE(settings[0].hiss.empty() && settings[0].flutter.empty()) << "no tape character";
}

TEST(BenchSettings, TheTapeMachineIsMeasuredAsEachMachineAndSwitchedOff) {
    const auto settings = settingsOf(FERROWIND_PLUGIN);
    ASSERT_EQ(settings.size(), 4u);
    const char* names[] = {"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel",
                           "Power off (control)"};
    for (std::size_t i = 0; i < settings.size(); ++i) EXPECT_EQ(settings[i].name, names[i]);
    EXPECT_EQ(settings[3].parameters.back().value, 0.0f) << "power off";
    for (const auto& setting : settings) {
        ASSERT_EQ(setting.drives.size(), 2u) << setting.name;
        EXPECT_EQ(setting.drives[0].driveDb, 0.0);
        EXPECT_EQ(setting.drives[1].driveDb, 18.0);
        EXPECT_EQ(setting.drives[1].parameter.value, 1.0f) << "the top of the range";
    }
    // Each machine switched on is also blended with the dry input; switched off there is nothing to blend.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(settings[i].mixes.size(), 4u) << settings[i].name;
        EXPECT_EQ(settings[i].mixes[1].percent, 50.0);
        EXPECT_EQ(settings[i].mixes[1].parameter.value, 0.5f);
    }
    EXPECT_TRUE(settings[3].mixes.empty());
    // The hiss and wow and flutter run from 0 to 200 %: 100 % is the middle of the range.
    for (std::size_t i = 0; i < 3; ++i) {
        for (const auto* steps : {&settings[i].hiss, &settings[i].flutter}) {
            ASSERT_EQ(steps->size(), 3u) << settings[i].name;
            EXPECT_EQ((*steps)[1].percent, 100.0);
            EXPECT_EQ((*steps)[1].parameter.value, 0.5f);
            EXPECT_EQ((*steps)[2].parameter.text, "200");
        }
    }
    EXPECT_TRUE(settings[3].hiss.empty() && settings[3].flutter.empty()) << "switched off";
    // The blend is measured again at a steady speed: the machine with wow and flutter at 0 % set last.
    const auto steady = measure::steadySpeed(settings[0]);
    ASSERT_TRUE(steady);
    EXPECT_EQ(steady->parameters.back().index, settings[0].flutter[0].parameter.index);
    EXPECT_EQ(steady->parameters.back().value, 0.0f);
    EXPECT_FALSE(measure::steadySpeed(settings[3]));
}

}  // namespace
