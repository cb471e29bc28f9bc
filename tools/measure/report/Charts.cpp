#include "report/Charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "report/CsvFiles.h"
#include "report/Format.h"

namespace measure {

namespace {

const char* const kColours[] = {"#c0392b", "#2471a3", "#1e8449", "#7f8c8d"};
constexpr std::size_t kModels = 3;

// A CSV column by name, for gnuplot's `using`.
std::string column(const std::string& name) { return "(column(\"" + name + "\"))"; }

void runGnuplot(const std::string& directory, const std::string& script) {
    const std::string command = "cd '" + directory + "' && gnuplot";
    FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) throw std::runtime_error("cannot start gnuplot");
    std::fwrite(script.data(), 1, script.size(), pipe);
    if (pclose(pipe) != 0) throw std::runtime_error("gnuplot failed on a chart in " + directory);
}

// The largest deviation in the part of the traces the CSV file holds, rounded
// up to a step of the chart's axis, so that every panel has the same scale.
double sharedFlutterRangePercent(const std::vector<MachineMeasurements>& machines, std::size_t models) {
    double largest = 0.0;
    for (std::size_t i = 0; i < models; ++i) {
        const FlutterReading& f = machines[i].flutter;
        const auto count = std::min(f.weightedTrace.size(), static_cast<std::size_t>(kFlutterTraceSeconds * f.traceRate));
        for (std::size_t k = 0; k < count; ++k) largest = std::max(largest, std::fabs(f.weightedTrace[k]) * 100.0);
    }
    if (largest <= 0.0) return 0.1;
    const double step = std::pow(10.0, std::floor(std::log10(largest)));
    for (const double multiple : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (largest <= multiple * step) return multiple * step;
    return 10.0 * step;
}

std::string preamble(const char* output) {
    return std::string("set terminal pngcairo size 960,600 font 'Sans,10'\n") + "set output '" + output +
           "'\nset datafile separator ','\nset key top right\nset grid\n";
}

}  // namespace

bool gnuplotAvailable() {
    return std::system("gnuplot -e \"set terminal pngcairo\" >/dev/null 2>&1") == 0;
}

void drawCharts(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    const std::size_t models = std::min(kModels, machines.size());
    std::vector<std::string> keys, names;
    for (const auto& m : machines) {
        keys.push_back(m.key);
        names.push_back(m.name);
    }

    std::ostringstream response;
    response << preamble(ChartNames::response)
             << "set title 'Frequency response, relative to 1 kHz (solid: -20 dBFS in, dashed: 0 dBFS in)'\n"
                "set logscale x\nset xrange [20:20000]\nset yrange [-30:10]\n"
                "set xlabel 'Frequency (Hz)'\nset ylabel 'dB re 1 kHz'\nset key bottom left\nplot ";
    for (std::size_t i = 0; i < models; ++i) {
        response << "'" << CsvNames::response << "' using 1:" << column(keys[i] + "_low_db")
                 << " with lines lw 2 lc rgb '" << kColours[i] << "' title '" << names[i] << "', "
                 << "'' using 1:" << column(keys[i] + "_high_db") << " with lines lw 1 dt 2 lc rgb '"
                 << kColours[i] << "' notitle" << (i + 1 < models ? ", " : "\n");
    }
    runGnuplot(directory, response.str());

    std::ostringstream distortion;
    distortion << preamble(ChartNames::distortion)
               << "set title 'Distortion of a 1 kHz tone against input level (solid: third harmonic, dashed: THD)'\n"
                  "set logscale y\nset format y '%g'\nset xlabel 'Input level (dBFS)'\nset ylabel 'Percent'\n"
                  "set key top left\nset arrow from graph 0, first 3 to graph 1, first 3 nohead dt 3 lc rgb 'black'\n"
                  "set label '3 %' at graph 0.01, first 3.6\nplot ";
    for (std::size_t i = 0; i < models; ++i) {
        distortion << "'" << CsvNames::distortion << "' using 1:" << column(keys[i] + "_k3_pct")
                   << " with linespoints pt 7 ps 0.5 lw 2 lc rgb '" << kColours[i] << "' title '" << names[i] << "', "
                   << "'' using 1:" << column(keys[i] + "_thd_pct") << " with lines lw 1 dt 2 lc rgb '" << kColours[i]
                   << "' notitle" << (i + 1 < models ? ", " : "\n");
    }
    runGnuplot(directory, distortion.str());

    std::ostringstream flutter;
    const double flutterRange = sharedFlutterRangePercent(machines, models);
    flutter << "set terminal pngcairo size 960,800 font 'Sans,10'\nset output '" << ChartNames::flutter
            << "'\nset datafile separator ','\nset grid\n"
            << "set yrange [" << -flutterRange << ":" << flutterRange << "]\n"
            << "set multiplot layout " << models << ",1 title 'Weighted speed deviation of a 3150 Hz tone "
               "(the same scale on every panel)'\n";
    for (std::size_t i = 0; i < models; ++i) {
        flutter << "set ylabel '%'\n" << (i + 1 == models ? "set xlabel 'Time (s)'\n" : "unset xlabel\n")
                << "plot '" << CsvNames::flutterTrace << "' using 1:" << column(keys[i] + "_weighted_pct")
                << " with lines lw 1 lc rgb '" << kColours[i] << "' title '" << names[i] << "'\n";
    }
    flutter << "unset multiplot\n";
    runGnuplot(directory, flutter.str());

    // One line per machine and drive, picked out of aliasing.csv by its first two
    // columns. The range is set from the figures: gnuplot cannot autoscale a
    // chart whose every alias is empty.
    std::vector<double> found;
    for (std::size_t i = 0; i < models; ++i)
        for (const AliasingSweep& sweep : machines[i].aliasing)
            for (const AliasReading& r : sweep.tones)
                if (r.found) found.push_back(r.aliasDb);
    const double lowestDb = found.empty() ? -100.0 : *std::min_element(found.begin(), found.end()) - 10.0;
    const double highestDb = found.empty() ? 0.0 : *std::max_element(found.begin(), found.end());
    std::ostringstream aliasing;
    aliasing << preamble(ChartNames::aliasing)
             << "set title 'Strongest alias of a -6 dBFS tone, relative to the tone (solid: highest drive, dashed: "
                "drive 0 dB)'\nset logscale x\nset xrange [1000:20000]\nset yrange ["
             << fixed(10.0 * std::floor(lowestDb / 10.0), 0) << ":" << fixed(10.0 * std::ceil(highestDb / 10.0), 0)
             << "]\nset xlabel 'Tone frequency (Hz)'\nset ylabel 'dB re the tone'\nset key top left\nplot ";
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < models; ++i) {
        const auto& sweeps = machines[i].aliasing;
        for (std::size_t j = 0; j < sweeps.size(); ++j) {
            const std::string drive = sweeps[j].driveDb ? fixed(*sweeps[j].driveDb, 0) : "";
            const bool highest = j + 1 == sweeps.size();
            std::ostringstream line;
            line << "'" << CsvNames::aliasing << "' using (strcol(1) eq '" << keys[i] << "' && strcol(2) eq '"
                 << drive << "' ? column(3) : NaN):5 with linespoints pt 7 ps 0.5 lw " << (highest ? 2 : 1)
                 << " dt " << (highest ? 1 : 2) << " lc rgb '" << kColours[i] << "' title '" << names[i]
                 << (sweeps[j].driveDb ? ", drive " + signedFixed(*sweeps[j].driveDb, 0) + " dB" : "") << "'";
            lines.push_back(line.str());
        }
    }
    if (lines.empty()) return;
    for (std::size_t k = 0; k < lines.size(); ++k) aliasing << lines[k] << (k + 1 < lines.size() ? ", " : "\n");
    runGnuplot(directory, aliasing.str());
}

}  // namespace measure
