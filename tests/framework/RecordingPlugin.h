// A plug-in for the framework tests: records every virtual call with its
// arguments, and a fake host that records every request.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/FlushToZero.h"
#include "framework/Plugin.h"

namespace testing_support {

// Arguments of one prepare call.
struct PrepareCall {
    std::int32_t maxBlockSize;
    double sampleRate;
};

struct ProcessCall {
    kesto::ProcessContext context;            // pointers valid only during the call
    std::vector<kesto::MidiEvent> events;     // copied out of the context
    std::vector<std::vector<float>> outputs;  // output samples as process received them
    // True when every bit of kFlushToZeroBits was set in the float control register while process
    // ran.
    bool flushToZero = false;
};

class RecordingPlugin : public kesto::Plugin {
public:
    // Two inputs and two outputs, matching the two-channel test buffers.
    RecordingPlugin() {
        numInputs = 2;
        numOutputs = 2;
    }

    void prepare(std::int32_t maxBlockSize, double rate) override {
        log.push_back("prepare");
        prepareCalls.push_back({maxBlockSize, rate});
        // The call is logged and recorded before the throw, so failed attempts still count in
        // prepareCalls.
        if (failPrepare) throw std::bad_alloc();
    }
    void reset() override { log.push_back("reset"); }
    void process(const kesto::ProcessContext& context) override {
        log.push_back("process");
        ProcessCall call;
        // Events and output samples are copied out below, because the context only points at them.
        call.context = context;
        call.events.assign(context.events, context.events + context.numEvents);
        for (std::int32_t c = 0; c < context.numOutputs; ++c) {
            const float* channel = context.outputs[c];
            // A null channel gives a null-to-null range, recorded as an empty vector.
            call.outputs.emplace_back(channel, channel == nullptr ? channel : channel + context.numSamples);
        }
        call.flushToZero = (kesto::readFloatControl() & kesto::kFlushToZeroBits) == kesto::kFlushToZeroBits;
        processCalls.push_back(call);
        // toSend is queued through sendMidi on every call; whether it reaches the host depends on
        // sendsMidi.
        for (const kesto::MidiEvent& event : toSend) sendMidi(event);
        // Marks each output after recording it, so a test can see whether the frame cleared what
        // process wrote.
        for (std::int32_t c = 0; c < context.numOutputs; ++c)
            if (context.outputs[c] != nullptr) context.outputs[c][0] = 0.5f;
        // Throws after writing, so tests can check that a failing process leaves silence.
        if (failProcess) throw std::runtime_error("process");
    }
    void parameterChanged(std::int32_t index, float plain) override { changes.push_back({index, plain}); }
    void saveExtraState(std::vector<std::uint8_t>& out) override { out.insert(out.end(), extraOut.begin(), extraOut.end()); }
    void loadExtraState(const std::uint8_t* data, std::uint32_t size) override { extraIn.assign(data, data + size); }
    void stateLoaded(std::uint32_t extraSize) override { loadedExtraSizes.push_back(extraSize); }

    using kesto::Plugin::sendMidi;

    struct Change {
        std::int32_t index;
        float plain;
    };

    bool failPrepare = false;
    bool failProcess = false;
    std::vector<kesto::MidiEvent> toSend;
    std::vector<std::uint8_t> extraOut;
    std::vector<std::uint8_t> extraIn;
    std::vector<std::uint32_t> loadedExtraSizes;
    std::vector<std::string> log;
    std::vector<PrepareCall> prepareCalls;
    std::vector<ProcessCall> processCalls;
    std::vector<Change> changes;
};

// One host request as the fake host saw it.
struct HostRequest {
    std::int32_t opcode;
    std::int32_t index;
    VstIntPtr value;
    void* ptr;
    float opt;
    std::vector<VstMidiEvent> midi;  // copied for audioMasterProcessEvents
};

// The fake host answers audioMasterGetTime with timeInfo when it is set.
struct FakeHost {
    // Set by the constructor and nulled by the destructor; the static callback ignores its AEffect
    // and records into this, so only one FakeHost can be in use at a time.
    static FakeHost* current;
    AEffect effect{};
    const VstTimeInfo* timeInfo = nullptr;
    std::vector<HostRequest> requests;

    FakeHost() { current = this; }
    ~FakeHost() { current = nullptr; }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    void attach(kesto::Plugin& plugin) {
        // Gives the plug-in this host's AEffect and callback; from then on every host request
        // lands in requests.
        plugin.effect = &effect;
        plugin.hostCallback = &FakeHost::callback;
    }

    static VstIntPtr callback(AEffect*, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr,
                              float opt) {
        HostRequest request{opcode, index, value, ptr, opt, {}};
        // For an event list, the pointed-to events are copied as MIDI events, so assertions read
        // what was sent at that moment.
        if (opcode == audioMasterProcessEvents) {
            const auto* list = static_cast<const VstEvents*>(ptr);
            VstEvent* const* events = list->events;
            for (std::int32_t i = 0; i < list->numEvents; ++i)
                request.midi.push_back(*reinterpret_cast<const VstMidiEvent*>(events[i]));
        }
        current->requests.push_back(request);
        // A null timeInfo makes the time answer 0.
        if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(current->timeInfo);
        return 0;
    }
};

// Inline definition, so including the header in more than one source file defines the member once.
inline FakeHost* FakeHost::current = nullptr;

}  // namespace testing_support
