// Engines for a whole fuzzing run, each brought back before an input to the
// state a newly constructed engine has, so that every input behaves as if it
// ran alone. (Constructing and preparing an engine costs milliseconds under the
// sanitizers: page-sized members, tables, rings. Bringing one back costs a reset.)
//
// Preparing is a function of the two values the frame hands it, the largest
// block and the sample rate: derived lengths, coefficients, tables and rings,
// then a reset. So when the frame is about to prepare an engine with the values
// it was last prepared with, a reset leaves the engine exactly as that prepare
// would, and the reset is what runs. A host that changes the rate or the block
// size between blocks keeps a few engines, each prepared for other values
// (slotFor picks one), and hands the unprepared state over to the one that fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Ferrowind.h"

namespace fuzz {

// The two values a prepare depends on, compared bit for bit (a rate that is
// not a number matches nothing).
struct Preparation {
    std::int32_t maxBlockSize;
    double sampleRate;
    bool operator==(const Preparation& other) const;
};

class ReusedEngine {
public:
    // plugin must be newly constructed: what it holds now is what renew restores.
    explicit ReusedEngine(kesto::Plugin& plugin);

    // As constructed: values, program, rate, block size, queues, the tape
    // counter (the one engine value a prepare keeps), and unprepared.
    void renew();

    // Everything of `from` that a prepare keeps, this engine left unprepared;
    // from must be unprepared.
    void takeOver(const ReusedEngine& from);

    // What the frame prepares with before processBlock(frames) and before
    // activate, when unprepared.
    Preparation forBlock(std::int32_t frames) const;
    Preparation forActivation() const;

    bool needsPreparing() const { return !engine.prepared; }
    bool preparedFor(const Preparation& wanted) const { return preparedWith == wanted; }

    // Call before a call that prepares with `wanted`: a reset when the engine
    // was last prepared with it, otherwise noted for afterPreparing.
    void beforePreparing(const Preparation& wanted);
    void afterPreparing();

    Ferrowind& engine;

private:
    std::vector<float> cells;
    std::int32_t program;
    double sampleRate;
    std::int32_t blockSize;
    double counterPosition;
    std::optional<Preparation> preparedWith;
    std::optional<Preparation> pending;
};

// The index of the slot whose engine is prepared for `wanted`; else of a new
// slot while there are fewer than `capacity` (addSlot appends one); else of
// the slot used longest ago. A Slot has `engine` (an optional ReusedEngine) and
// `lastUse`.
template <typename Slot, typename AddSlot>
std::size_t slotFor(std::vector<Slot>& slots, const Preparation& wanted, std::size_t capacity, AddSlot addSlot) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].engine->preparedFor(wanted)) return i;
    if (slots.size() < capacity) {
        addSlot();
        return slots.size() - 1;
    }
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < slots.size(); ++i)
        if (slots[i].lastUse < slots[oldest].lastUse) oldest = i;
    return oldest;
}

}  // namespace fuzz
