// What the interface knows of the plug-in: the ports it draws and plays, their
// ranges and defaults, and how the engine encodes the face into the output ports.
#pragma once

#include <cstdint>

namespace ferrowind::ui {

// The plug-in's port indices (audio 0..3 come first).
enum Port : std::uint32_t {
    kVolumePort = 4,
    kDrivePort = 5,
    kTapePort = 6,
    kPowerPort = 7,
    kLevelLeftPort = 8,
    kLevelRightPort = 9,
    kHubLeftPort = 10,
    kHubRightPort = 11,
    kCounterUnitsPort = 12,
    kCounterTensPort = 13,
    kCounterHundredsPort = 14,
};

// A control the interface plays: its port and plain range, as the host exchanges it.
struct ControlFacts {
    Port port;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

inline constexpr ControlFacts kVolumeFacts{kVolumePort, "Volume", -24.0f, 12.0f, 0.0f};
inline constexpr ControlFacts kDriveFacts{kDrivePort, "Drive", -12.0f, 18.0f, 0.0f};
inline constexpr ControlFacts kTapeFacts{kTapePort, "Tape", 0.0f, 2.0f, 1.0f};
inline constexpr ControlFacts kPowerFacts{kPowerPort, "Power", 0.0f, 1.0f, 1.0f};

inline constexpr int kMachineCount = 3;
inline constexpr const char* kMachineNames[kMachineCount] = {"Consumer Cassette Deck", "Reference Japanese Tape Deck",
                                                            "Reel-to-Reel"};
inline constexpr int kReelMachine = 2;

// The meters' scale in dB; the floor reads as silence.
inline constexpr float kMeterBottom = -40.0f;
inline constexpr float kMeterTop = 12.0f;
inline constexpr float kMeterSilence = -39.95f;

// Hub frames: 0..23 are a cassette hub's positions over its 60 degree symmetry,
// 24..47 a reel's over its 120 degrees.
inline constexpr int kLastHubFrame = 47;
inline constexpr int kFramesPerPeriod = 24;
inline constexpr int kFirstReelFrame = 24;
inline constexpr double kCassettePeriodDegrees = 60.0;
inline constexpr double kReelPeriodDegrees = 120.0;
inline constexpr int kLastCounterDigit = 9;

}  // namespace ferrowind::ui
