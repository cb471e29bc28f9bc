#include "report/ReferenceMachines.h"

namespace measure {

const std::vector<PublishedMachine>& publishedMachines() {
    static const std::vector<PublishedMachine> machines = {
        {"DIN 45500 hi-fi minimum", "within ±0.2 %", "–", "40 Hz – 12.5 kHz", "defined at 3 % third harmonic",
         "at least 56 dB weighted, 46 dB unweighted, re k3 = 3 % at 333 Hz"},
        {"Home tape machine without noise reduction, mid-1960s", "–", "–", "–", "–", "45 dB or so"},
        {"Consumer cassette mechanism", "0.35 – 0.4 %", "about 0.25 %", "–", "–", "–"},
        {"Reference-grade cassette deck, early 1980s", "0.04 %", "0.019 %", "20 Hz – 21 kHz", "–", "–"},
        {"Consumer reel-to-reel, 7.5 ips", "at most 0.08 %", "–", "30 Hz – 20 kHz (+2/−3 dB)", "–", "–"},
        {"Open-reel deck, 15 ips, 1977", "–", "0.018 % (W rms)", "30 Hz – 30 kHz", "–", "60 dB"},
        {"Professional reel-to-reel, 15 ips", "at most ±0.10 %", "–", "–", "–", "–"},
    };
    return machines;
}

}  // namespace measure
