#include "lv2ui/FaceState.h"

#include <cmath>

namespace ferrowind::ui {

namespace {

float clampTo(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

int wholeNumber(float value, int last) { return static_cast<int>(std::lround(clampTo(value, 0.0f, static_cast<float>(last)))); }

template <typename T>
unsigned store(T& field, T value, unsigned parts) {
    if (field == value) return 0;
    field = value;
    return parts;
}

}  // namespace

unsigned FaceState::apply(std::uint32_t port, float value) {
    if (std::isnan(value)) return 0;
    switch (port) {
        // These three knobs also move the meters' red zone (DistortionZone.h).
        case kVolumePort:
            return store(volume, clampTo(value, kVolumeFacts.minimum, kVolumeFacts.maximum), kVolumePart | kMetersPart);
        case kDrivePort:
            return store(drive, clampTo(value, kDriveFacts.minimum, kDriveFacts.maximum), kDrivePart | kMetersPart);
        case kMixPort:
            return store(mix, clampTo(value, kMixFacts.minimum, kMixFacts.maximum), kMixPart | kMetersPart);
        // Hiss and wobble leave the level where the tape distorts as it was.
        case kHissPort:
            return store(hiss, clampTo(value, kHissFacts.minimum, kHissFacts.maximum), kHissPart);
        case kFlutterPort:
            return store(flutter, clampTo(value, kFlutterFacts.minimum, kFlutterFacts.maximum), kFlutterPart);
        case kTapePort:
            // Another machine is another deck: every part is drawn anew.
            return store(machine, wholeNumber(value, kMachineCount - 1), kAllParts);
        case kPowerPort:
            // The meters go dark with the lamp.
            return store(power, lv2::togglePortIsOn(value), kPowerPart | kMetersPart);
        case kLevelLeftPort:
        case kLevelRightPort:
            return store(level[port - kLevelLeftPort], clampTo(value, kMeterBottom, kMeterTop), kMetersPart);
        case kHubLeftPort:
        case kHubRightPort:
            return store(hubFrame[port - kHubLeftPort], wholeNumber(value, kLastHubFrame), kReelsPart);
        case kCounterUnitsPort:
        case kCounterTensPort:
        case kCounterHundredsPort:
            return store(digit[port - kCounterUnitsPort], wholeNumber(value, kLastCounterDigit), kCounterPart);
        default:
            return 0;
    }
}

float FaceState::portValue(std::uint32_t port) const {
    switch (port) {
        case kVolumePort: return volume;
        case kDrivePort: return drive;
        case kMixPort: return mix;
        case kHissPort: return hiss;
        case kFlutterPort: return flutter;
        case kTapePort: return static_cast<float>(machine);
        case kPowerPort: return power ? 1.0f : 0.0f;
        case kLevelLeftPort:
        case kLevelRightPort: return level[port - kLevelLeftPort];
        case kHubLeftPort:
        case kHubRightPort: return static_cast<float>(hubFrame[port - kHubLeftPort]);
        case kCounterUnitsPort:
        case kCounterTensPort:
        case kCounterHundredsPort: return static_cast<float>(digit[port - kCounterUnitsPort]);
        default: return 0.0f;
    }
}

double hubAngleDegrees(int frame) {
    const HubLook& look = frame >= kReelHub.firstFrame ? kReelHub : kCassetteHub;
    const int step = (frame - look.firstFrame) % kHubFramesPerLook;
    return look.symmetryDegrees * step / kHubFramesPerLook;
}

void formatControlValue(const ControlFacts& facts, float value, char* text, int size) {
    if (facts.kind == PublishedKind::Percent) {
        printPercent(text, static_cast<std::size_t>(size), value);
    } else {
        printDecibels(text, static_cast<std::size_t>(size), value);
    }
}

}  // namespace ferrowind::ui
