// The parameters in which Ferro Wind publishes the face of the running machine:
// two output meters, two reel hubs and the three digits of the tape counter. The
// plug-in writes them while it plays, each in its own encoding, so they are
// read, never set.
#pragma once

#include <array>
#include <string>

inline constexpr std::array<const char*, 7> kDisplayParameterIds = {
    "levell", "levelr", "hubl", "hubr", "count1", "count10", "count100"};

bool isDisplayParameterId(const std::string& id);
