// ferrowind-measure as a user meets it: its command line, and what it calls
// the settings of the plug-in it measures.
#include "plugin/BenchSettings.h"
#include "plugin/PluginDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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
    const std::string captured = ::testing::TempDir() + "measure-tool";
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
}

}  // namespace
