// What the interface knows of the plug-in, all read from the plug-in's own
// definitions: the ports it draws and plays (lv2/PortLayout.h) and the
// parameters' ranges, defaults, texts and face encoding (PublishedParameters.h).
#pragma once

#include <cstdint>

#include "engine/PublishedParameters.h"
#include "lv2/PortLayout.h"

namespace ferrowind::ui {

constexpr std::uint32_t portOf(std::int32_t index) { return lv2::parameterPort(index); }

enum Port : std::uint32_t {
    kVolumePort = portOf(kVolume),
    kDrivePort = portOf(kDrive),
    kTapePort = portOf(kTape),
    kPowerPort = portOf(kPower),
    kLevelLeftPort = portOf(kLevelLeft),
    kLevelRightPort = portOf(kLevelRight),
    kHubLeftPort = portOf(kHubLeft),
    kHubRightPort = portOf(kHubRight),
    kCounterUnitsPort = portOf(kCounterUnits),
    kCounterTensPort = portOf(kCounterTens),
    kCounterHundredsPort = portOf(kCounterHundreds),
    kMixPort = portOf(kMix),
    kHissPort = portOf(kHiss),
    kFlutterPort = portOf(kFlutter),
};

// A control the interface plays: its port and plain range, as the host
// exchanges it, and its kind, which says how the plug-in writes its value.
struct ControlFacts {
    std::uint32_t port;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    PublishedKind kind;
};

constexpr ControlFacts controlFacts(std::int32_t index) {
    const PublishedParameter& p = publishedParameter(index);
    return {portOf(index), p.name, p.minimum, p.maximum, p.defaultValue, p.kind};
}

// A control a knob plays: a continuous input, as generated control pages see it.
constexpr bool isKnob(const PublishedParameter& p) {
    return !p.output && p.kind != PublishedKind::Choice && p.kind != PublishedKind::Toggle;
}

constexpr int knobCount() {
    int count = 0;
    for (const PublishedParameter& p : kPublishedParameters) count += isKnob(p) ? 1 : 0;
    return count;
}

inline constexpr ControlFacts kVolumeFacts = controlFacts(kVolume);
inline constexpr ControlFacts kDriveFacts = controlFacts(kDrive);
inline constexpr ControlFacts kTapeFacts = controlFacts(kTape);
inline constexpr ControlFacts kPowerFacts = controlFacts(kPower);
inline constexpr ControlFacts kMixFacts = controlFacts(kMix);
inline constexpr ControlFacts kHissFacts = controlFacts(kHiss);
inline constexpr ControlFacts kFlutterFacts = controlFacts(kFlutter);

inline constexpr int kMachineCount = static_cast<int>(kTapeNames.size());
inline constexpr const char* const* kMachineNames = kTapeNames.data();
// The last machine is the open-reel one, whose hubs turn on reels rather than in a cassette.
inline constexpr int kReelMachine = kMachineCount - 1;

static_assert(kHubFramesPerLook == kReelHub.firstFrame, "cassette frames come first, then reel frames");

}  // namespace ferrowind::ui
