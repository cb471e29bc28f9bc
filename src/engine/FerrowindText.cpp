#include <cstdio>

#include "engine/Ferrowind.h"

namespace {

// The tape names a second time, for the texts: the choice list belongs to the
// parameter registry, the text follows the engine's model reading.
constexpr const char* kTapeNames[3] = {"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel"};

// 48 bytes hold every text below; snprintf cuts anything longer.
template <typename... Args>
void print(std::string& text, const char* format, Args... args) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text = buffer;
}

}  // namespace

bool Ferrowind::formatParameterValue(std::int32_t index, float plain, std::string& text) const {
    using namespace ferrowind;
    switch (index) {
        case kVolume:
        case kDrive:
            print(text, "%+.1f dB", static_cast<double>(plain));
            return true;
        case kTape:  // the stored value by thirds, as the engine reads it
            text = kTapeNames[modelReading(cell(kTape))];
            return true;
        case kPower:  // the stored value by halves, as the engine reads it
            text = powerReading(cell(kPower)) ? "On" : "Off";
            return true;
        case kLevelLeft:
        case kLevelRight:
            if (plain <= -39.95f) {
                text = "-INF";
            } else {
                print(text, "%+.1f", static_cast<double>(plain));
            }
            return true;
        case kHubLeft:
        case kHubRight:
            print(text, "%.0f", static_cast<double>(plain * kLastHubFrame));
            return true;
        case kCounterUnits:
        case kCounterTens:
        case kCounterHundreds:
            print(text, "%.0f", static_cast<double>(plain * kLastCounterDigit));
            return true;
        default:
            return false;
    }
}
