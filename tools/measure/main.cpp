// ferrowind-measure: measures the three tape models of the plug-in (and the
// power-off path as a control), or any other VST 2.4 effect as it loads,
// through its VST 2.4 interface and writes report.md, CSV files and PNG charts.
//
//   ferrowind-measure [--plugin PATH] [--rate HZ] [--out DIR]
//
// Exit codes: 0 done, 1 a measurement failed, 2 bad command line, 4 plug-in
// problem, 5 report not written.

#include <chrono>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/MachineMeasurements.h"
#include "plugin/PluginDevice.h"
#include "report/Charts.h"
#include "report/CsvFiles.h"
#include "report/MarkdownReport.h"
#include "vsthost/ExecutableFolder.h"

namespace {

#ifdef FERROWIND_DEFAULT_PLUGIN
const char* const kBuiltPlugin = FERROWIND_DEFAULT_PLUGIN;
#else
const char* const kBuiltPlugin = "ferrowind.so";
#endif

// Installed, the tool measures the plug-in of its own installation
// (PREFIX/bin/ferrowind-measure finds PREFIX/lib/vst/ferrowind.so); in the build
// tree, where no such folder is, the plug-in built with it.
std::string defaultPlugin() {
    const std::string installed = vsthost::executableFolder() + "/../lib/vst/ferrowind.so";
    if (access(installed.c_str(), R_OK) == 0) return installed;
    return kBuiltPlugin;
}

struct Options {
    std::string plugin = defaultPlugin();
    double rate = 44100.0;
    std::string out = "measurements";
};

constexpr long kLowestRate = 8000;
constexpr long kHighestRate = 192000;

// The text is the same wherever the tool was built: its manual page is made from it.
void usage(std::ostream& out) {
    out << "Usage: ferrowind-measure [--plugin PATH] [--rate HZ] [--out DIR]\n"
           "\n"
           "Puts a VST 2.4 effect on the measuring bench, as tape machines are measured:\n"
           "frequency response, distortion and maximum output level, wow and flutter,\n"
           "dropouts, latency and noise floor. Ferro Wind is measured as each of its three\n"
           "tape machines and with the power off as a control, and each machine also blended\n"
           "with the dry input at 30, 50 and 70 % mix, for how far a steady tone's level\n"
           "swings (as it runs and at a steady speed), and with its Hiss and its Wow &\n"
           "Flutter at 0, 100 and 200 %, for the hiss beside a quiet tone and the wow and\n"
           "flutter; any other effect is measured once, as it loads. Writes report.md, the\n"
           "data as CSV files, and PNG charts.\n"
           "\n"
           "Options:\n"
           "  --plugin PATH  the plug-in library (default: ../lib/vst/ferrowind.so from this\n"
           "                 program's folder, else the plug-in built with the program)\n"
           "  --rate HZ      sampling rate, a whole number from 8000 to 192000 (default 44100)\n"
           "  --out DIR      the folder for report.md, the CSV files and the charts, made if\n"
           "                 missing (default ./measurements)\n"
           "  -h, --help     show this text\n"
           "  --version      show the version\n"
           "\n"
           "The charts need gnuplot with its pngcairo terminal; without it they are skipped\n"
           "with a warning, and the report says so.\n"
           "\n"
           "Exit codes: 0 done, 1 a measurement failed, 2 bad command line, 4 plug-in\n"
           "problem (it cannot be loaded or set up), 5 report not written (as when --out\n"
           "names a file).\n";
}

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The report, its folder or a chart could not be written.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The same codes as ferrowind-render's for the same failures.
enum ExitCode : int { kDone = 0, kFailed = 1, kUsage = 2, kPluginProblem = 4, kNotWritten = 5 };

double parseRate(const std::string& text) {
    char* end = nullptr;
    const long rate = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0' || rate < kLowestRate || rate > kHighestRate) {
        throw UsageError("--rate takes a whole number of hertz from " + std::to_string(kLowestRate) + " to " +
                         std::to_string(kHighestRate) + ", not '" + text + "'");
    }
    return static_cast<double>(rate);
}

enum class Action { measure, help, version };

// Throws UsageError saying what is wrong with the command line.
Action parse(int argc, char** argv, Options& options) {
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Action::help;
        if (arg == "--version") return Action::version;
        if (arg.rfind("-", 0) != 0) {
            throw UsageError("unexpected argument '" + arg + "': ferrowind-measure takes only options");
        }
        // --name=value and --name value are the same.
        std::string value;
        bool hasValue = false;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            hasValue = true;
        }
        if (arg != "--plugin" && arg != "--out" && arg != "--rate") throw UsageError("unknown option '" + arg + "'");
        for (const auto& earlier : given)
            if (earlier == arg) throw UsageError(arg + " is given twice: keep one");
        given.push_back(arg);
        if (!hasValue) {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--plugin") {
            options.plugin = value;
        } else if (arg == "--out") {
            options.out = value;
        } else {
            options.rate = parseRate(value);
        }
    }
    return Action::measure;
}

// Names the file that stands where a folder must be, rather than passing on the
// library's "cannot create directories" text.
void makeOutputFolder(const std::string& out) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(out, error);
    if (!error) return;
    for (fs::path folder = out; !folder.empty(); folder = folder.parent_path()) {
        std::error_code ignored;
        if (fs::exists(folder, ignored) && !fs::is_directory(folder, ignored))
            throw OutputError("--out " + out + ": '" + folder.string() + "' is a file, not a folder");
        if (folder == folder.parent_path()) break;
    }
    throw OutputError("cannot make the folder '" + out + "': " + error.message());
}

void writeReport(const std::string& out, const measure::RunDescription& run,
                 const std::vector<measure::MachineMeasurements>& machines) {
    using namespace measure;
    try {
        writeCsvFiles(out, machines);
        if (run.chartsDrawn) drawCharts(out, machines);
        writeMarkdownReport(out + "/report.md", run, machines);
    } catch (const std::exception& error) {
        throw OutputError(error.what());
    }
}

int fail(ExitCode code, const std::string& message) {
    std::cerr << "ferrowind-measure: " << message << "\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace measure;
    Options options;
    try {
        switch (parse(argc, argv, options)) {
            case Action::help: usage(std::cout); return kDone;
            case Action::version: std::cout << "ferrowind-measure " << FERROWIND_VERSION << "\n"; return kDone;
            case Action::measure: break;
        }
    } catch (const UsageError& error) {
        return fail(kUsage, std::string(error.what()) + " (ferrowind-measure --help shows the options)");
    }

    try {
        // The plug-in loads before the folder is made, so a run that cannot start leaves nothing behind.
        const auto library = vsthost::Library::open(options.plugin);
        const bool charts = gnuplotAvailable();
        if (!charts) std::cerr << "warning: gnuplot (with pngcairo) not found; the charts are skipped\n";

        RunDescription run;
        run.pluginName = std::filesystem::path(options.plugin).filename().string();
        run.sampleRate = options.rate;
        std::vector<MachineSetting> settings;
        {
            vsthost::Effect probe(library, quietHost());
            settings = benchSettings(probe);
            run.effectName = probe.effectName();
            run.tapeMachines = isTapeMachinePlugin(probe);
        }
        run.reportedLatency = PluginDevice(library, options.rate, settings.front()).reportedLatency();
        makeOutputFolder(options.out);

        // The settings are independent instances: two workers measure them side
        // by side, each result in its own slot, so the figures do not depend on
        // the scheduling.
        std::vector<MachineMeasurements> machines(settings.size());
        std::vector<std::string> failures(settings.size());
        std::mutex progress;
        auto work = [&](std::size_t first) {
            for (std::size_t i = first; i < settings.size(); i += 2) {
                try {
                    const auto start = std::chrono::steady_clock::now();
                    machines[i] = measureMachine(settings[i].name, pluginFactory(library, options.rate, settings[i]),
                                                 driveVariants(library, options.rate, settings[i]));
                    const auto variants = [&](const std::vector<PercentSetting>& steps) {
                        return controlVariants(library, options.rate, settings[i], steps);
                    };
                    machines[i].mixSwings = measureMixSwings(variants(settings[i].mixes));
                    if (const auto steady = steadySpeed(settings[i]))
                        machines[i].steadyMixSwings = measureMixSwings(
                            controlVariants(library, options.rate, *steady, steady->mixes));
                    machines[i].hiss = measureHissSettings(variants(settings[i].hiss), wholeSampleLatency(machines[i].latency));
                    machines[i].flutterSettings = measureFlutterSettings(variants(settings[i].flutter));
                    machines[i].key = settings[i].key;
                    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    const std::lock_guard<std::mutex> lock(progress);
                    std::cerr << "measured " << settings[i].name << " in " << took.count() << " s\n";
                } catch (const std::exception& error) {
                    failures[i] = error.what();
                }
            }
        };
        std::thread second(work, 1);
        work(0);
        second.join();
        for (const std::string& failure : failures)
            if (!failure.empty()) throw std::runtime_error(failure);

        run.chartsDrawn = charts;
        writeReport(options.out, run, machines);
        std::cout << comparisonTable(machines) << "\nreport: " << options.out << "/report.md\n";
    } catch (const OutputError& error) {
        return fail(kNotWritten, error.what());
    } catch (const vsthost::Error& error) {
        return fail(kPluginProblem, error.what());
    } catch (const std::exception& error) {
        return fail(kFailed, error.what());
    }
    return kDone;
}
