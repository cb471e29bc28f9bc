// PNG charts drawn by gnuplot from the CSV files: the frequency response of the
// three models, distortion against level, a wow-and-flutter trace, and the
// strongest alias against tone frequency.
#pragma once

#include <string>
#include <vector>

#include "bench/MachineMeasurements.h"

namespace measure {

struct ChartNames {
    static constexpr const char* response = "response.png";
    static constexpr const char* distortion = "distortion.png";
    static constexpr const char* flutter = "flutter.png";
    static constexpr const char* aliasing = "aliasing.png";
};

// Whether a gnuplot that can draw PNG is on the PATH.
bool gnuplotAvailable();

// Draws the charts from the CSV files that writeCsvFiles wrote into `directory`
// for `machines`, the first three plotted. Throws std::runtime_error when
// gnuplot fails.
void drawCharts(const std::string& directory, const std::vector<MachineMeasurements>& machines);

}  // namespace measure
