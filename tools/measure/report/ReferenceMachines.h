// Published figures of real tape machines, set beside the measured models.
#pragma once

#include <string>
#include <vector>

namespace measure {

struct PublishedMachine {
    std::string name;
    std::string weightedPeak;  // wow and flutter, weighted, two-sigma / quasi-peak
    std::string weightedRms;
    std::string response;
    std::string maximumOutput;
};

const std::vector<PublishedMachine>& publishedMachines();

}  // namespace measure
