// The measured curves as CSV files, one per kind of curve, for plotting and
// for anyone who wants the numbers behind the charts.
#pragma once

#include <string>
#include <vector>

#include "bench/MachineMeasurements.h"

namespace measure {

struct CsvNames {
    static constexpr const char* response = "response.csv";
    static constexpr const char* distortion = "distortion.csv";
    static constexpr const char* flutterTrace = "flutter_trace.csv";
    static constexpr const char* dropouts = "dropouts.csv";
    static constexpr const char* aliasing = "aliasing.csv";
    static constexpr const char* noise = "noise.csv";
    static constexpr const char* mixSwing = "mix_swing.csv";  // only when a setting has a mix
    static constexpr const char* character = "character.csv";  // only when a setting has hiss or wow and flutter
};

// Seconds of the weighted deviation trace written per machine.
constexpr double kFlutterTraceSeconds = 4.0;

// Whether any setting was measured through a mix.
bool anyMixSwing(const std::vector<MachineMeasurements>& machines);

// Whether any setting was measured at settings of its hiss or wow and flutter.
bool anyCharacterControl(const std::vector<MachineMeasurements>& machines);

// Writes the files into `directory`; throws std::runtime_error when one cannot be written.
void writeCsvFiles(const std::string& directory, const std::vector<MachineMeasurements>& machines);

}  // namespace measure
