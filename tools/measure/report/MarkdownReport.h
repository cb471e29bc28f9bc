// report.md: the measured figures of every machine setting in tables, set
// beside published figures of real machines, with links to the charts and CSVs.
#pragma once

#include <string>
#include <vector>

#include "bench/MachineMeasurements.h"

namespace measure {

struct RunDescription {
    std::string pluginName;  // the library's file name, without its directory
    std::string effectName;  // as the plug-in names itself; may be empty
    bool tapeMachines = false;  // measured as Ferro Wind's machines, with power off as a control
    double sampleRate = 44100.0;
    int hostBlockSize = 512;
    int reportedLatency = 0;
    bool chartsDrawn = false;
};

// The comparison table alone, as the report shows it (also printed by the tool).
std::string comparisonTable(const std::vector<MachineMeasurements>& machines);

void writeMarkdownReport(const std::string& path, const RunDescription& run,
                         const std::vector<MachineMeasurements>& machines);

}  // namespace measure
