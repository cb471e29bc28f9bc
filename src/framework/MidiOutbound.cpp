// The outbound MIDI queue: filled by process, handed to the host after it.
#include <cstddef>
#include <cstring>

#include "framework/MidiQueues.h"
#include "host/HostRequests.h"

namespace kesto {

// The host reads the outbound list as a VstEvents header followed by its pointers.
static_assert(offsetof(OutboundEventList, numEvents) == offsetof(VstEvents, numEvents), "list header");
static_assert(offsetof(OutboundEventList, reserved) == offsetof(VstEvents, reserved), "list header");
static_assert(offsetof(OutboundEventList, events) == offsetof(VstEvents, events), "list pointers");

bool Plugin::sendMidi(const MidiEvent& event) {
    if (numOutboundEvents >= kMaxMidiEvents) return false;
    outboundEvents[static_cast<std::size_t>(numOutboundEvents++)] = event;
    return true;
}

void deliverOutboundMidi(Plugin& plugin) {
    if (plugin.numOutboundEvents <= 0 || plugin.hostCallback == nullptr || plugin.effect == nullptr ||
        !plugin.sendsMidi)
        return;
    const auto count = static_cast<std::size_t>(plugin.numOutboundEvents);
    for (std::size_t i = 0; i < count; ++i) {
        const MidiEvent& event = plugin.outboundEvents[i];
        VstMidiEvent& record = plugin.outboundMidi[i];
        std::memset(&record, 0, sizeof record);
        record.type = kVstMidiType;
        record.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent));
        record.deltaFrames = event.sampleOffset;
        for (std::size_t b = 0; b < event.data.size(); ++b) record.midiData[b] = static_cast<char>(event.data[b]);
        plugin.outboundPointers[i] = reinterpret_cast<VstEvent*>(&record);
        plugin.outboundList.events[i] = plugin.outboundPointers[i];
    }
    plugin.outboundList.numEvents = plugin.numOutboundEvents;
    plugin.outboundList.reserved = 0;
    // The host copies the events during the call; the records are reused next block.
    vst::sendEventsToHost(plugin.hostCallback, plugin.effect, reinterpret_cast<VstEvents*>(&plugin.outboundList));
    plugin.numOutboundEvents = 0;
}

}  // namespace kesto
