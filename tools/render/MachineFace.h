// The face of the running machine, drawn in one line of text from the display
// parameters the plug-in publishes: the three-digit tape counter, both reels,
// and the two output meters; and the mix while it lets the dry input in.
//
// The values are decoded as the plug-in encodes them (engine/PublishedParameters.h):
// a meter's dB reading is normalised over its scale, a hub's animation frame n
// is n / kLastHubFrame, a counter digit d is d / kLastCounterDigit, and the mix
// is its share of its range.
#pragma once

#include "PluginControls.h"
#include "engine/PublishedParameters.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct FaceReading {
    std::array<float, 2> levelDb{{ferrowind::kMeterBottom, ferrowind::kMeterBottom}};
    std::array<int, 2> hubFrame{{0, 0}};
    int counter = 0;  // 0..999
    std::optional<float> mixPercent;  // shown below 100 %; none for a plug-in without the mix
};

enum class Glyphs { ascii, unicode };

// The face as the parts of a line, the first the one to keep when the line is
// short of room: "[042] ◐ ◓  L -12.3 ▮▮▮▮▯▯▯▯  R  -9.8 ▮▮▮▮▮▯▯▯", then
// "mix 50 %" while the mix is below 100 %.
std::vector<std::string> drawFace(const FaceReading& reading, Glyphs glyphs);

// What the meters' numbers are: dB on a tape machine's scale, whose 0 sits
// below full scale by the machine's headroom ("meters (L, R): 0 dB = -15 dBFS").
std::string meterLegend();

// Where a plug-in keeps the display parameters; only plug-ins with all seven have a face.
class MachineFace {
public:
    static std::optional<MachineFace> find(const PluginControls& controls);
    FaceReading read(vsthost::Effect& effect) const;

private:
    std::array<std::int32_t, 2> levels_{};
    std::array<std::int32_t, 2> hubs_{};
    std::array<std::int32_t, 3> digits_{};  // units, tens, hundreds
    std::int32_t mix_ = -1;                  // -1: the plug-in has no mix
};
