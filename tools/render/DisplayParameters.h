// The parameters in which Ferro Wind publishes the face of the running machine:
// two output meters, two reel hubs and the three digits of the tape counter. The
// plug-in writes them while it plays, each in its own encoding, so they are
// read, never set.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/PublishedParameters.h"

constexpr std::size_t displayParameterCount() {
    std::size_t count = 0;
    for (const ferrowind::PublishedParameter& p : ferrowind::kPublishedParameters) count += p.output ? 1 : 0;
    return count;
}

// Their ids in the plug-in's order: meters, hubs, counter digits from the units up.
inline constexpr auto kDisplayParameterIds = [] {
    std::array<const char*, displayParameterCount()> ids{};
    std::size_t count = 0;
    for (const ferrowind::PublishedParameter& p : ferrowind::kPublishedParameters)
        if (p.output) ids[count++] = p.id;
    return ids;
}();

bool isDisplayParameterId(const std::string& id);
