#include <cstddef>
#include <cstdio>

#include "engine/Ferrowind.h"

namespace {

// 48 bytes hold every text below; snprintf cuts anything longer.
template <typename... Args>
void print(std::string& text, const char* format, Args... args) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text = buffer;
}

// A text written by one of the plug-in's shared printers (PublishedParameters.h).
void print(std::string& text, int (*printer)(char*, std::size_t, float), float value) {
    char buffer[48];
    printer(buffer, sizeof buffer, value);
    text = buffer;
}

}  // namespace

bool Ferrowind::formatParameterValue(std::int32_t index, float plain, std::string& text) const {
    using namespace ferrowind;
    switch (index) {
        case kVolume:
        case kDrive:
            print(text, printDecibels, plain);
            return true;
        case kMix:
        case kHiss:
        case kFlutter:
            print(text, printPercent, plain);
            return true;
        case kTape:  // the stored value by thirds, as the engine reads it
            text = kTapeNames[modelReading(cell(kTape))];
            return true;
        case kPower:  // the stored value by halves, as the engine reads it
            text = kSwitchTexts[powerReading(cell(kPower)) ? 1 : 0];
            return true;
        case kLevelLeft:
        case kLevelRight:
            print(text, printMeterReading, plain);
            return true;
        case kHubLeft:
        case kHubRight:
            print(text, "%.0f", static_cast<double>(plain * static_cast<float>(kLastHubFrame)));
            return true;
        case kCounterUnits:
        case kCounterTens:
        case kCounterHundreds:
            print(text, "%.0f", static_cast<double>(plain * static_cast<float>(kLastCounterDigit)));
            return true;
        default:
            return false;
    }
}
