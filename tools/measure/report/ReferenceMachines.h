// Published figures of real tape machines, set beside the measured models.
// Where each figure comes from is listed in docs/character.md and, for the
// wow and flutter and response rows, in the report's own text.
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
    std::string signalToNoise;  // the hiss below the maximum output level, weighted as published
};

const std::vector<PublishedMachine>& publishedMachines();

}  // namespace measure
