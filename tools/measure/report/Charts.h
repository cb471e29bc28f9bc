// PNG charts drawn by gnuplot from the CSV files: the frequency response of the
// three models, distortion against level, and a wow-and-flutter trace.
#pragma once

#include <string>
#include <vector>

namespace measure {

struct ChartNames {
    static constexpr const char* response = "response.png";
    static constexpr const char* distortion = "distortion.png";
    static constexpr const char* flutter = "flutter.png";
};

// Whether a gnuplot that can draw PNG is on the PATH.
bool gnuplotAvailable();

// Draws the charts from the CSV files in `directory` (written by writeCsvFiles,
// with machine keys `keys` and display names `names`, the first three plotted).
// Throws std::runtime_error when gnuplot fails.
void drawCharts(const std::string& directory, const std::vector<std::string>& keys,
                const std::vector<std::string>& names);

}  // namespace measure
