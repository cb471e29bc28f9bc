// Fuzz target: arbitrary VstEvents lists (any count up to well past the queue's
// 1024, null entries, any type, any offset and bytes) queued over several
// effProcessEvents calls, then a block of any length. The events reach process
// sorted by offset and inside the block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Digest.h"
#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "framework/Plugin.h"

namespace {

// A plug-in whose block checks the events the framework hands it.
class EventProbe final : public kesto::Plugin {
public:
    EventProbe() {
        numInputs = 2;
        numOutputs = 2;
    }
    void process(const kesto::ProcessContext& context) override {
        fuzz::check(context.numEvents >= 0 && context.numEvents <= kesto::kMaxMidiEvents, "event count");
        fuzz::Digest::record(context.numEvents);
        for (std::int32_t i = 0; i < context.numEvents; ++i) {
            const kesto::MidiEvent& e = context.events[i];
            fuzz::Digest::record(e.sampleOffset);
            fuzz::Digest::record(e.data);
            fuzz::check(e.sampleOffset >= 0 && e.sampleOffset < context.numSamples, "event outside the block");
            fuzz::check(i == 0 || context.events[i - 1].sampleOffset <= e.sampleOffset, "events out of order");
            fuzz::check(e.size >= 1 && e.size <= 3, "event size");
        }
    }
};

// A host's event list: the records, the pointers to them (null entries
// allowed) and the VstEvents header with room for every pointer.
struct EventList {
    std::vector<VstMidiEvent> events;
    std::vector<unsigned char> storage;
    VstEvents* header() { return reinterpret_cast<VstEvents*>(storage.data()); }
};

void build(EventList& list, fuzz::FuzzBytes& in) {
    const std::uint16_t count = in.value<std::uint16_t>() % 2100u;
    list.events.assign(count, VstMidiEvent{});
    std::vector<VstEvent*> pointers(count, nullptr);
    for (std::size_t i = 0; i < count && !in.empty(); ++i) {
        const std::uint8_t shape = in.byte();
        if (shape == 0xFF) continue;  // a null entry
        VstMidiEvent& e = list.events[i];
        e.type = (shape & 0x80) ? static_cast<std::int32_t>(shape & 7) : kVstMidiType;
        e.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent));
        e.deltaFrames = (shape & 0x40) ? in.value<std::int32_t>() : static_cast<std::int32_t>(in.byte()) * 4;
        for (char& b : e.midiData) b = static_cast<char>(in.byte());
        pointers[i] = reinterpret_cast<VstEvent*>(&e);
    }
    list.storage.assign(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*), 0);
    // A list may also claim fewer events than it carries, or none at all.
    list.header()->numEvents =
        (in.byte() & 7) == 0 ? -static_cast<std::int32_t>(in.byte()) : static_cast<std::int32_t>(count);
    if (!pointers.empty()) std::memcpy(list.header()->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    // The probe is a kesto::Plugin like the real one, so intake, sorting and
    // clamping run the framework's code; only process is the probe's. One probe
    // serves the whole run, its queue emptied before each input.
    static EventProbe probe;
    probe.numInboundEvents = 0;
    static std::vector<float> left(2048, 0.25f), right(2048, -0.25f), outLeft(2048), outRight(2048);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    while (!in.empty()) {
        if (in.byte() < 0xC0) {
            EventList list;
            build(list, in);
            fuzz::check(probe.queueEvents(list.header()) == 1, "queueEvents answers 1");
        } else {
            const std::int32_t frames = 1 + static_cast<std::int32_t>(in.value<std::uint16_t>() % 2048u);
            probe.processBlock(inputs, outputs, frames);
            fuzz::check(probe.numInboundEvents == 0, "queue not consumed");
        }
    }
    return 0;
}
