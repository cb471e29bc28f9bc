// The steps of the two MIDI queues that the processing frame runs.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"

namespace kesto {

// Meaningful bytes (1..3) of a short message with this status byte.
std::uint8_t midiMessageSize(std::uint8_t status);

// In-place stable insertion sort by sampleOffset: an event passes a predecessor
// only when its offset is strictly smaller, so equal offsets keep arrival order.
void sortEventsByOffset(MidiEvent* events, std::int32_t count);

// Moves every offset at or past the block's end onto its last sample.
void clampEventOffsets(MidiEvent* events, std::int32_t count, std::int32_t numSamples);

// Hands the events queued by process to the host as one VstEvents list and empties
// the queue; does nothing unless the plug-in sends MIDI and a host is attached.
void deliverOutboundMidi(Plugin& plugin);

}  // namespace kesto
