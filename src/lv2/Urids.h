// The URIs the LV2 boundary reads atoms and options by, mapped once per instance.
#pragma once

#include "lv2/urid/urid.h"

namespace ferrowind::lv2 {

struct Urids {
    LV2_URID atomInt = 0;
    LV2_URID atomLong = 0;
    LV2_URID atomFloat = 0;
    LV2_URID atomDouble = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomBlank = 0;
    LV2_URID timePosition = 0;
    LV2_URID timeFrame = 0;
    LV2_URID timeSpeed = 0;
    LV2_URID timeBar = 0;
    LV2_URID timeBarBeat = 0;
    LV2_URID timeBeatsPerBar = 0;
    LV2_URID timeBeatUnit = 0;
    LV2_URID timeBeatsPerMinute = 0;
    LV2_URID maxBlockLength = 0;
    LV2_URID nominalBlockLength = 0;

    // All zero (nothing can match) without a map: the host did not offer urid:map.
    static Urids mapped(const LV2_URID_Map* map);
};

}  // namespace ferrowind::lv2
