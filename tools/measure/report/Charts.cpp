#include "report/Charts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "report/CsvFiles.h"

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

std::string preamble(const char* output) {
    return std::string("set terminal pngcairo size 960,600 font 'Sans,10'\n") + "set output '" + output +
           "'\nset datafile separator ','\nset key top right\nset grid\n";
}

}  // namespace

bool gnuplotAvailable() {
    return std::system("gnuplot -e \"set terminal pngcairo\" >/dev/null 2>&1") == 0;
}

void drawCharts(const std::string& directory, const std::vector<std::string>& keys,
                const std::vector<std::string>& names) {
    const std::size_t models = std::min(kModels, keys.size());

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
    flutter << "set terminal pngcairo size 960,800 font 'Sans,10'\nset output '" << ChartNames::flutter
            << "'\nset datafile separator ','\nset grid\n"
               "set multiplot layout " << models << ",1 title 'Weighted speed deviation of a 3150 Hz tone'\n";
    for (std::size_t i = 0; i < models; ++i) {
        flutter << "set ylabel '%'\n" << (i + 1 == models ? "set xlabel 'Time (s)'\n" : "unset xlabel\n")
                << "plot '" << CsvNames::flutterTrace << "' using 1:" << column(keys[i] + "_weighted_pct")
                << " with lines lw 1 lc rgb '" << kColours[i] << "' title '" << names[i] << "'\n";
    }
    flutter << "unset multiplot\n";
    runGnuplot(directory, flutter.str());
}

}  // namespace measure
