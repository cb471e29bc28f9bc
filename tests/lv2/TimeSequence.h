// A host's time port buffer for the tests: an atom sequence holding one
// time:Position object, written with the LV2 forge.
#pragma once

#include <cstdint>
#include <vector>

#include "lv2/atom/forge.h"
#include "lv2/time/time.h"
#include "lv2/urid/urid.h"

namespace lv2test {

struct Position {
    std::int64_t frame = 0;
    float speed = 1.0f;
    std::int64_t bar = 0;
    float barBeat = 0.0f;
    float beatsPerBar = 4.0f;
    std::int32_t beatUnit = 4;
    float beatsPerMinute = 120.0f;
};

class TimeSequence {
public:
    explicit TimeSequence(LV2_URID_Map* map) : storage(512) {
        lv2_atom_forge_init(&forge, map);
        clear();
        frameKey = map->map(map->handle, LV2_TIME__frame);
        speedKey = map->map(map->handle, LV2_TIME__speed);
        barKey = map->map(map->handle, LV2_TIME__bar);
        barBeatKey = map->map(map->handle, LV2_TIME__barBeat);
        beatsPerBarKey = map->map(map->handle, LV2_TIME__beatsPerBar);
        beatUnitKey = map->map(map->handle, LV2_TIME__beatUnit);
        bpmKey = map->map(map->handle, LV2_TIME__beatsPerMinute);
        positionType = map->map(map->handle, LV2_TIME__Position);
    }

    // Empties the sequence (a block without news from the transport).
    void clear() {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(storage.data()), storage.size() * 8);
        lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    }

    // Adds a position stamped `offset` frames into the block.
    void add(const Position& p, std::int64_t offset = 0) {
        lv2_atom_forge_frame_time(&forge, offset);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, positionType);
        lv2_atom_forge_key(&forge, frameKey);
        lv2_atom_forge_long(&forge, p.frame);
        lv2_atom_forge_key(&forge, speedKey);
        lv2_atom_forge_float(&forge, p.speed);
        lv2_atom_forge_key(&forge, barKey);
        lv2_atom_forge_long(&forge, p.bar);
        lv2_atom_forge_key(&forge, barBeatKey);
        lv2_atom_forge_float(&forge, p.barBeat);
        lv2_atom_forge_key(&forge, beatsPerBarKey);
        lv2_atom_forge_float(&forge, p.beatsPerBar);
        lv2_atom_forge_key(&forge, beatUnitKey);
        lv2_atom_forge_int(&forge, p.beatUnit);
        lv2_atom_forge_key(&forge, bpmKey);
        lv2_atom_forge_float(&forge, p.beatsPerMinute);
        lv2_atom_forge_pop(&forge, &object);
    }

    void* data() { return storage.data(); }

private:
    std::vector<std::uint64_t> storage;  // 8-byte aligned, as atoms must be
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequenceFrame{};
    LV2_URID frameKey, speedKey, barKey, barBeatKey, beatsPerBarKey, beatUnitKey, bpmKey, positionType;
};

}  // namespace lv2test
