// The LV2 ports of Ferro Wind and how each one meets the parameter registry.
//
// Audio first (two inputs, two outputs), then one control port per parameter of
// the first release in index order, then the latency report and the host's time
// position, then the parameters added since, each after the ports that existed
// before it: a port index, like a parameter id, never moves once published.
// kParameterPorts is the one mapping between the two numberings. Which
// parameters are outputs (the face: meters, hubs, counter), their ranges and
// their symbols come from the published table (engine/PublishedParameters.h);
// port symbols are the parameter ids, so they are as fixed as the ids the state
// chunk already depends on.
//
// Both the plug-in and the generator of its Turtle description read this file,
// so the binary and its description cannot disagree about a port. It needs no
// framework, so an interface binary can name the ports from it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/PublishedParameters.h"

namespace kesto {
struct Parameter;
}

namespace ferrowind::lv2 {

// Names the plug-in in every LV2 host, saved session and preset; never changes.
inline constexpr const char* kPluginUri = "urn:quenmoor:ferrowind";

enum PortIndex : std::uint32_t {
    kInputLeft = 0,
    kInputRight = 1,
    kOutputLeft = 2,
    kOutputRight = 3,
    kFirstParameterPort = 4,  // parameters 0..10 are ports 4..14
    kLatencyPort = 15,
    kTimePort = 16,
    kMixPort = 17,
    kHissPort = 18,
    kFlutterPort = 19,
    kPortCount,
};

// The port of each parameter, in parameter index order.
inline constexpr std::array<std::uint32_t, kParameterCount> kParameterPorts = {
    4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, kMixPort, kHissPort, kFlutterPort};

constexpr std::uint32_t parameterPort(std::int32_t index) { return kParameterPorts[static_cast<std::size_t>(index)]; }

// The parameter a port carries, or -1 for the audio, latency and time ports.
constexpr std::int32_t parameterAtPort(std::uint32_t port) {
    for (std::int32_t i = 0; i < kParameterCount; ++i)
        if (parameterPort(i) == port) return i;
    return -1;
}

namespace port_checks {

// Every port from 0 to kPortCount - 1 is exactly one of: audio, a parameter, latency, time.
constexpr bool eachPortOnce() {
    for (std::uint32_t port = 0; port < kPortCount; ++port) {
        std::int32_t uses = port < kFirstParameterPort || port == kLatencyPort || port == kTimePort ? 1 : 0;
        for (std::int32_t i = 0; i < kParameterCount; ++i) uses += parameterPort(i) == port ? 1 : 0;
        if (uses != 1) return false;
    }
    return true;
}

}  // namespace port_checks

static_assert(port_checks::eachPortOnce(), "every port index is used once, with no gap");
static_assert(parameterPort(kMix) == kMixPort && parameterAtPort(kMixPort) == kMix, "mix is port 17");
static_assert(parameterPort(kHiss) == kHissPort && parameterPort(kFlutter) == kFlutterPort,
              "hiss and flutter are ports 18 and 19");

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

// The engine writes the display parameters and reads the others.
inline bool isOutputParameter(std::int32_t index) { return publishedParameter(index).output; }

// A toggle port is on above 0 and off at 0 or below, as LV2 reads a toggled
// port; the plug-in and its interface both read the power switch through this.
inline bool togglePortIsOn(float portValue) { return portValue > 0.0f; }

// The plain value an input port's value stands for, as LV2 reads its port
// properties: a toggle is on above 0 and off at 0 or below, a choice (an integer
// enumeration) takes the nearest step, halves away from zero, within its range.
// Other values pass as they are; the registry's mapping clamps them.
float controlPortPlain(const kesto::Parameter& parameter, float portValue);

// The plain value an output port shows for a display parameter's stored value:
// the meters in dB as the registry maps them, hub frames and counter digits as
// the whole numbers the engine encoded.
float displayPortValue(const kesto::Parameter& parameter, std::int32_t index, float normalised);

}  // namespace ferrowind::lv2
