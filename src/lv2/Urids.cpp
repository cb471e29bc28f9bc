#include "lv2/Urids.h"

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/time/time.h"

namespace ferrowind::lv2 {

Urids Urids::mapped(const LV2_URID_Map* map) {
    Urids u;
    if (map == nullptr || map->map == nullptr) return u;
    const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
    u.atomInt = id(LV2_ATOM__Int);
    u.atomLong = id(LV2_ATOM__Long);
    u.atomFloat = id(LV2_ATOM__Float);
    u.atomDouble = id(LV2_ATOM__Double);
    u.atomObject = id(LV2_ATOM__Object);
    u.atomBlank = id(LV2_ATOM__Blank);
    u.timePosition = id(LV2_TIME__Position);
    u.timeFrame = id(LV2_TIME__frame);
    u.timeSpeed = id(LV2_TIME__speed);
    u.timeBar = id(LV2_TIME__bar);
    u.timeBarBeat = id(LV2_TIME__barBeat);
    u.timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
    u.timeBeatUnit = id(LV2_TIME__beatUnit);
    u.timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    u.maxBlockLength = id(LV2_BUF_SIZE__maxBlockLength);
    u.nominalBlockLength = id(LV2_BUF_SIZE__nominalBlockLength);
    return u;
}

}  // namespace ferrowind::lv2
