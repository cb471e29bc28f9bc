// The LV2 ports of Ferro Wind and how each one meets the parameter registry.
//
// Audio first (two inputs, two outputs), then one control port per parameter in
// registration order, then the latency report and the host's time position. The
// controls (volume, drive, tape, power) are input ports; the face (meters, hubs,
// counter) are output ports. Port symbols are the parameter ids, so they are as
// fixed as the ids the state chunk already depends on.
//
// Both the plug-in and the generator of its Turtle description read this file,
// so the binary and its description cannot disagree about a port.
#pragma once

#include <cstdint>

#include "engine/ControlReadings.h"
#include "framework/Parameter.h"

namespace ferrowind::lv2 {

// Names the plug-in in every LV2 host, saved session and preset; never changes.
inline constexpr const char* kPluginUri = "urn:quenmoor:ferrowind";

enum PortIndex : std::uint32_t {
    kInputLeft = 0,
    kInputRight = 1,
    kOutputLeft = 2,
    kOutputRight = 3,
    kFirstParameterPort = 4,  // parameter i is port kFirstParameterPort + i
    kLatencyPort = kFirstParameterPort + kParameterCount,
    kTimePort,
    kPortCount,
};

struct AudioPort {
    const char* symbol;
    const char* name;
    bool output;
};
inline constexpr AudioPort kAudioPorts[4] = {
    {"in_l", "Input L", false},
    {"in_r", "Input R", false},
    {"out_l", "Output L", true},
    {"out_r", "Output R", true},
};

inline std::uint32_t parameterPort(std::int32_t index) {
    return kFirstParameterPort + static_cast<std::uint32_t>(index);
}

// The engine writes the display parameters and reads the others.
inline bool isOutputParameter(std::int32_t index) { return index >= kLevelLeft; }

// The plain value an input port's value stands for, as LV2 reads its port
// properties: a toggle is on above 0 and off at 0 or below, a choice (an integer
// enumeration) takes the nearest step, halves away from zero, within its range.
// Other values pass as they are; the registry's mapping clamps them.
float controlPortPlain(const kesto::Parameter& parameter, float portValue);

// The plain value an output port shows for a display parameter's stored value:
// the meters in dB as the registry maps them, hub frames and counter digits as
// the whole numbers the engine encoded (see Ferrowind.h).
float displayPortValue(const kesto::Parameter& parameter, std::int32_t index, float normalised);

// The largest value displayPortValue gives for index: the registry's maximum for
// the meters, the last frame or digit for the hubs and the counter.
float displayPortMaximum(const kesto::Parameter& parameter, std::int32_t index);

// Whether an output port counts whole numbers (hub frames, digits).
bool isWholeNumberDisplay(std::int32_t index);

}  // namespace ferrowind::lv2
