// The host's transport as the framework asks for it (a VstTimeInfo), kept from
// the time:Position objects an LV2 host sends.
//
// Hosts send a position when the transport changes, not every block, so the
// clock runs on by itself between positions: at the host's speed, in frames and
// in quarter notes. Until the first position arrives there is no transport,
// exactly as with a VST host that answers no time request.
#pragma once

#include <cstdint>

#include "host/vst24.h"
#include "lv2/Urids.h"
#include "lv2/atom/atom.h"

namespace ferrowind::lv2 {

class TransportClock {
public:
    // Forgets every position; the rate turns beats per minute into quarter notes per frame.
    void reset(double sampleRate);

    // Reads every time:Position of a block's event sequence, within the sizes
    // the sequence declares (see AtomWalk.h). A position stamped
    // `offset` frames into the block is wound back to the block's start, so the
    // block sees where the transport stood when it began.
    void readSequence(const LV2_Atom_Sequence* sequence, const Urids& urids);

    // The transport at the start of the current block, or null when the host has
    // not told one. Valid until the next call of any other operation.
    const VstTimeInfo* blockStart() const { return known ? &info : nullptr; }

    // Moves the transport on by the frames the block just ran.
    void advance(std::uint32_t frames) { move(static_cast<double>(frames)); }

private:
    void readPosition(const LV2_Atom_Object_Body& body, std::uint32_t size, const Urids& urids);
    void move(double frames);
    void updateBarStart();

    VstTimeInfo info{};
    bool known = false;
    double rate = 44100.0;
    double speed = 0.0;  // 1 while playing at normal speed, 0 when stopped
};

}  // namespace ferrowind::lv2
