// kesto::Plugin: the framework base class that turns the VST 2.4 callback
// interface into a small object model.
//
// A concrete plug-in derives from it, sets its identity fields and registers its
// parameters in its constructor, and implements prepare, reset and process. The
// base owns what the host interface needs: identity, the parameter registry and
// its value cells, programs and the state chunk, the announced sample rate and
// block size, the MIDI queues, and the processing frame processBlock that wraps
// every process call.
//
// Threads. The host's audio thread runs processBlock and everything below it.
// The dispatcher and setParameter / getParameter may run on other host threads at
// the same time; nothing takes a lock. Value cells are lock-free atomic floats
// written and read whole (relaxed); stateChanged is the one synchronising flag
// (release store by the writer, exchange by the next block). Sample rate, block
// size, activation and MIDI events are delivered while no block runs.
//
// Memory. Everything the processing path touches is fixed-size storage inside the
// instance; processBlock allocates nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Parameter.h"
#include "host/vst24.h"

namespace kesto {

// One queued short MIDI message.
struct MidiEvent {
    std::int32_t sampleOffset = 0;        // position inside the block, 0 = first sample
    std::array<std::uint8_t, 3> data{};   // status, data 1, data 2 as received
    std::uint8_t size = 0;                // meaningful bytes, 1..3, from the status byte
};

// A named set of plain parameter values; entry i belongs to parameter i and the
// list may be shorter than the registry.
struct Program {
    std::string name;
    std::vector<float> values;
};

// Built on the stack by processBlock for every block; valid only during process.
struct ProcessContext {
    const float* const* inputs = nullptr;  // may be null
    float* const* outputs = nullptr;
    std::int32_t numInputs = 0;
    std::int32_t numOutputs = 0;
    std::int32_t numSamples = 0;  // at least 1
    const MidiEvent* events = nullptr;  // sorted by offset, offsets clamped into the block
    std::int32_t numEvents = 0;
    double sampleRate = 44100.0;
    bool timeInfoValid = false;
    bool playing = false;
    bool recording = false;
    bool cycleActive = false;
    bool tempoValid = false;
    bool ppqValid = false;
    double tempo = 120.0;
    double ppqPosition = 0.0;
    double barStartPosition = 0.0;
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    double samplePosition = 0.0;
    std::int32_t timeSigNumerator = 4;
    std::int32_t timeSigDenominator = 4;
};

constexpr int kMaxMidiEvents = 1024;

// The outbound list handed to the host: a VstEvents header with room for every
// queued event.
struct OutboundEventList {
    std::int32_t numEvents = 0;
    VstIntPtr reserved = 0;
    VstEvent* events[kMaxMidiEvents] = {};
};

class Plugin {
public:
    Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // ---- Virtual operations, in slot order ----

    // Slots 0 and 1. Called only by effClose (and the entry point's failure path).
    virtual ~Plugin();

    // Sizes everything for a sample rate and a largest block, and ends with reset.
    // Called on the audio thread by processBlock before a block whenever the
    // instance is not prepared, or by activate. The only place that may allocate.
    // maxBlockSize may be 0 or negative (activate passes the announced value as is).
    virtual void prepare(std::int32_t maxBlockSize, double sampleRate);

    // Re-reads all controls and clears the running state. Called by prepare, by
    // activate, and by processBlock before a block after a program or chunk load.
    virtual void reset();

    // Processes one block. Outputs that are not also inputs arrive zeroed; the
    // flush-to-zero bit is set. Must not allocate, lock or block.
    virtual void process(const ProcessContext& context) = 0;

    // Called with the new plain value after every change of a value cell, on the
    // thread that made the change.
    virtual void parameterChanged(std::int32_t index, float plain);

    // Appends plug-in state beyond the parameters to the state chunk (dispatcher thread).
    virtual void saveExtraState(std::vector<std::uint8_t>& out);
    // Receives the extra block of a chunk being loaded (dispatcher thread).
    virtual void loadExtraState(const std::uint8_t* data, std::uint32_t size);
    // Called at the end of every applied chunk with the extra bytes accepted, or 0.
    virtual void stateLoaded(std::uint32_t extraSize);

    // Writes the plug-in's own display text for a parameter and returns true, or
    // returns false to leave the parameter to its generic text. Any thread.
    virtual bool formatParameterValue(std::int32_t index, float plain, std::string& text) const;

    // ---- The processing frame and lifecycle (audio thread) ----

    // Frames one host block of numSamples >= 1; see the class comment of the frame
    // in ProcessingFrame.cpp. Never lets an exception out.
    void processBlock(float** inputs, float** outputs, std::int32_t numSamples);
    // The host switched the plug-in on: prepare when needed, reset, drop queued MIDI.
    // Returns false (instance left unprepared) when prepare failed.
    bool activate();
    void setSampleRate(double rate);
    void setBlockSize(std::int32_t size);
    // Queues the short MIDI events of a host list for the next block; always 1.
    std::int32_t queueEvents(const VstEvents* events);

    // ---- Parameters ----

    std::int32_t addParameter(const Parameter& parameter);
    std::int32_t numParameters() const { return static_cast<std::int32_t>(parameters.size()); }
    bool isParameterIndex(std::int32_t index) const { return index >= 0 && index < numParameters(); }
    const Parameter& parameter(std::int32_t index) const { return parameters[static_cast<std::size_t>(index)]; }

    // The host's setParameter: clamps into [0, 1] and stores; a value that is not
    // a number or a bad index is ignored.
    void setNormalised(std::int32_t index, float value);
    // The host's getParameter: the stored normalised value, or 0 for a bad index.
    float normalisedValue(std::int32_t index) const;
    // Sets a parameter from a plain value (text entry); clamps through toNormalised.
    void setParameterPlain(std::int32_t index, float plain);

    // Direct access to a value cell; the index must be valid.
    float cell(std::int32_t index) const {
        return parameterValues[static_cast<std::size_t>(index)]->load(std::memory_order_relaxed);
    }
    void storeCell(std::int32_t index, float normalised) {
        parameterValues[static_cast<std::size_t>(index)]->store(normalised, std::memory_order_relaxed);
    }

    // effCanBeAutomated: 1 or 0 (0 for a bad index).
    std::int32_t canBeAutomated(std::int32_t index) const;
    // effGetParameterProperties: 1 after filling the record, 0 for a bad index or null record.
    std::int32_t getParameterProperties(std::int32_t index, VstParameterProperties* properties) const;

    // ---- Parameter text ----

    // Display text of a parameter's current value; the index must be valid.
    std::string parameterText(std::int32_t index) const;
    // effString2Parameter: true when the text set a value.
    bool setParameterFromText(std::int32_t index, const char* text);

    // ---- Programs and state chunk ----

    void setProgram(std::int32_t index);
    // Rebuilds the chunk in chunkBuffer and returns it; valid until the next call.
    const std::vector<std::uint8_t>& saveState();
    // Applies a chunk; false when rejected. Never reads outside [data, data + size).
    bool loadState(const std::uint8_t* data, std::size_t size);

    // ---- Host requests ----

    // audioMasterAutomate for parameter index with its normalised value, when a host is attached.
    void notifyHost(std::int32_t index, float normalised) const;

    // ---- Fields, in declaration order ----

    AEffect* effect = nullptr;
    audioMasterCallback hostCallback = nullptr;

    const char* effectName = "";
    const char* vendorName = "";
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    bool isSynth = false;
    std::int32_t numInputs = 0;
    std::int32_t numOutputs = 0;
    bool receivesMidi = false;
    bool sendsMidi = false;
    std::int32_t initialDelay = 0;
    std::int32_t tailSize = 0;

    std::vector<Parameter> parameters;
    // One cell per parameter, allocated on its own so its address never changes.
    std::vector<std::unique_ptr<std::atomic<float>>> parameterValues;
    std::vector<Program> programs;
    std::int32_t currentProgram = 0;

    double sampleRate = 44100.0;
    std::int32_t blockSize = 128;
    bool prepared = false;
    // A program or chunk was applied; the next block starts with reset.
    std::atomic<bool> stateChanged{false};

    std::vector<std::uint8_t> chunkBuffer;

    std::array<MidiEvent, kMaxMidiEvents> inboundEvents{};
    std::int32_t numInboundEvents = 0;
    std::array<MidiEvent, kMaxMidiEvents> outboundEvents{};
    std::array<VstMidiEvent, kMaxMidiEvents> outboundMidi{};
    std::array<VstEvent*, kMaxMidiEvents> outboundPointers{};
    OutboundEventList outboundList;
    std::int32_t numOutboundEvents = 0;

protected:
    // Queues a MIDI event for the host from inside process; false when the queue is full.
    bool sendMidi(const MidiEvent& event);
};

static_assert(std::atomic<float>::is_always_lock_free, "value cells must be lock-free");

// Defined by the concrete plug-in: constructs one instance for the entry point.
// May throw std::bad_alloc; the entry point catches it.
Plugin* createPlugin();

}  // namespace kesto
