// The inbound MIDI queue: intake from the host's event lists and the ordering the
// frame gives it before process sees it.
#include "framework/MidiQueues.h"

namespace kesto {

std::uint8_t midiMessageSize(std::uint8_t status) {
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure: 2
    switch (status) {
        case 0xF2: return 3;  // song position
        case 0xF1:            // time code quarter frame
        case 0xF3: return 2;  // song select
        default: return 1;
    }
}

std::int32_t Plugin::queueEvents(const VstEvents* events) {
    if (events == nullptr || events->numEvents < 1) return 1;
    // The host allocates room for all numEvents pointers behind the header.
    VstEvent* const* list = events->events;
    for (std::int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (event == nullptr || event->type != kVstMidiType) continue;  // system exclusive is never queued
        if (numInboundEvents >= kMaxMidiEvents) break;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiEvent& queued = inboundEvents[static_cast<std::size_t>(numInboundEvents++)];
        queued.sampleOffset = midi->deltaFrames < 0 ? 0 : midi->deltaFrames;
        for (std::size_t b = 0; b < queued.data.size(); ++b)
            queued.data[b] = static_cast<std::uint8_t>(midi->midiData[b]);
        queued.size = midiMessageSize(queued.data[0]);
    }
    return 1;
}

void sortEventsByOffset(MidiEvent* events, std::int32_t count) {
    for (std::int32_t i = 1; i < count; ++i) {
        const MidiEvent moving = events[i];
        std::int32_t j = i;
        for (; j > 0 && moving.sampleOffset < events[j - 1].sampleOffset; --j) events[j] = events[j - 1];
        events[j] = moving;
    }
}

void clampEventOffsets(MidiEvent* events, std::int32_t count, std::int32_t numSamples) {
    for (std::int32_t i = 0; i < count; ++i)
        if (events[i].sampleOffset >= numSamples) events[i].sampleOffset = numSamples - 1;
}

}  // namespace kesto
