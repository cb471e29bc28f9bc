// ferrowind-measure: measures the three tape models of the plug-in (and the
// power-off path as a control), or any other VST 2.4 effect as it loads,
// through its VST 2.4 interface and writes report.md, CSV files and PNG charts.
//
//   ferrowind-measure [--plugin PATH] [--rate HZ] [--out DIR]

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
    out << "usage: ferrowind-measure [--plugin PATH] [--rate HZ] [--out DIR]\n"
           "  --plugin PATH  the plug-in library (default: ../lib/vst/ferrowind.so from this\n"
           "                 program's folder, else the plug-in built with the program)\n"
           "  --rate HZ      sampling rate, a whole number from 8000 to 192000 (default 44100)\n"
           "  --out DIR      where report.md, the CSV files and the charts go (default ./measurements)\n"
           "  --version      show the version\n";
}

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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

}  // namespace

int main(int argc, char** argv) {
    using namespace measure;
    Options options;
    try {
        switch (parse(argc, argv, options)) {
            case Action::help: usage(std::cout); return 0;
            case Action::version: std::cout << "ferrowind-measure " << FERROWIND_VERSION << "\n"; return 0;
            case Action::measure: break;
        }
    } catch (const UsageError& error) {
        std::cerr << "ferrowind-measure: " << error.what() << " (ferrowind-measure --help shows the options)\n";
        return 2;
    }

    try {
        std::filesystem::create_directories(options.out);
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
        }
        run.reportedLatency = PluginDevice(library, options.rate, settings.front()).reportedLatency();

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

        writeCsvFiles(options.out, machines);
        if (charts) drawCharts(options.out, machines);
        run.chartsDrawn = charts;
        writeMarkdownReport(options.out + "/report.md", run, machines);
        std::cout << comparisonTable(machines) << "\nreport: " << options.out << "/report.md\n";
    } catch (const std::exception& error) {
        std::cerr << "ferrowind-measure: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
