// vsthost: a small VST 2.4 host for the project's tests and tools.
//
// It opens a plug-in library with dlopen, creates instances through
// VSTPluginMain and drives them through the effect record only, the way a real
// host does. Every request the plug-in sends back is recorded, so a test can
// check exactly what the plug-in asked of its host.
//
// Errors (a library that does not open, an entry point that refuses, a text
// answer without its NUL) are thrown as vsthost::Error with a readable message.
//
// Users add the target `vsthost` and write #include "vsthost/VstHost.h".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/vst24.h"
#include "sharedlibrary/SharedLibrary.h"
#include "vsthost/Error.h"
#include "vsthost/PresetFile.h"

namespace vsthost {

// A plug-in library opened with dlopen; closed when the last owner lets go.
class Library {
public:
    // Opens the library and finds VSTPluginMain; throws Error when either fails.
    static std::shared_ptr<Library> open(const std::string& path);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    VstPluginMainProc entryPoint() const { return library.entry<VstPluginMainProc>(); }
    const std::string& path() const { return library.path(); }

private:
    explicit Library(const std::string& path);
    sharedlibrary::SharedLibrary library;
};

// One request the plug-in sent to the host callback.
struct HostCall {
    std::int32_t opcode = 0;
    std::int32_t index = 0;
    VstIntPtr value = 0;
    bool hasPtr = false;  // ptr was not null
    float opt = 0.0f;
    bool hasEffect = false;  // the effect argument was not null
};

// Non-interleaved float channels of equal length, zero-filled.
class AudioBuffer {
public:
    AudioBuffer(std::int32_t numChannels, std::size_t numFrames);
    std::int32_t numChannels() const { return static_cast<std::int32_t>(data.size()); }
    std::size_t numFrames() const { return frames; }
    float* channel(std::int32_t index) { return data[static_cast<std::size_t>(index)].data(); }
    const float* channel(std::int32_t index) const { return data[static_cast<std::size_t>(index)].data(); }
    // Channel pointer array as processReplacing takes it.
    float** pointers() { return channelPointers.data(); }
    void clear();

private:
    std::vector<std::vector<float>> data;
    std::vector<float*> channelPointers;
    std::size_t frames;
};

// Settings of the simulated host, fixed when an instance is created.
struct HostOptions {
    VstIntPtr versionAnswer = kVstVersion;  // 0 makes the host refuse the plug-in
    bool recordCalls = true;
};

// One plug-in instance created through VSTPluginMain, with the host callback
// that answers it. Closed (effClose) by close() or the destructor.
class Effect {
public:
    // Creates an instance from a library; throws Error when the entry point
    // returns null or a record without the VST magic.
    explicit Effect(std::shared_ptr<Library> library, HostOptions options = {});
    // Creates an instance from an entry point linked into the caller.
    explicit Effect(VstPluginMainProc entryPoint, HostOptions options = {});
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Calls the entry point as a host would and returns its answer (null allowed);
    // no Effect is made. Host calls made during the call are answered as `options` says.
    static AEffect* tryCreate(VstPluginMainProc entryPoint, HostOptions options = {});

    // ---- The effect record ----

    AEffect& record() { return *effect; }
    const AEffect& record() const { return *effect; }
    AEffect* raw() { return effect; }
    bool isOpen() const { return effect != nullptr; }
    std::int32_t numParams() const { return effect->numParams; }
    std::int32_t numInputs() const { return effect->numInputs; }
    std::int32_t numOutputs() const { return effect->numOutputs; }

    // ---- Dispatcher ----

    VstIntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

    std::string effectName();
    std::string vendorString();
    std::string productString();
    std::int32_t vendorVersion();
    std::string parameterName(std::int32_t index);
    std::string parameterLabel(std::int32_t index);
    std::string parameterDisplay(std::int32_t index);
    std::string programName();
    // Empty string and false when the plug-in answers 0.
    bool programNameIndexed(std::int32_t index, std::string& name);
    VstIntPtr canDo(const std::string& capability);
    bool inputProperties(std::int32_t index, VstPinProperties& properties);
    bool outputProperties(std::int32_t index, VstPinProperties& properties);
    bool parameterProperties(std::int32_t index, VstParameterProperties& properties);
    bool canBeAutomated(std::int32_t index);
    bool stringToParameter(std::int32_t index, const std::string& text);

    // A copy of the chunk; bank = true asks with index 0, false with index 1.
    std::vector<std::uint8_t> getChunk(bool bank = true);
    bool setChunk(const std::vector<std::uint8_t>& chunk, bool bank = true);

    void setSampleRate(float rate);  // also the transport's sample rate
    void setBlockSize(std::int32_t size);
    void mainsChanged(bool on);
    void setProgram(std::int32_t index);
    std::int32_t program();
    // Sends short MIDI messages (status, data 1, data 2) at the given offsets.
    struct Midi {
        std::int32_t deltaFrames;
        std::uint8_t status, data1, data2;
    };
    VstIntPtr processEvents(const std::vector<Midi>& events);

    // effClose; the record is gone afterwards. Safe to call twice.
    void close();

    // ---- Parameters ----

    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index);

    // ---- Audio ----

    // One processReplacing call as is (any frame count, including 0 or negative).
    // The transport advances by the frames when they are positive.
    void processReplacing(float** inputs, float** outputs, std::int32_t frames);
    // Processes numFrames through the channel arrays (numInputs() inputs,
    // numOutputs() outputs; pass the same arrays for in-place processing), in host
    // blocks of at most hostBlockSize frames (0: one block).
    void process(float* const* inputs, float* const* outputs, std::size_t numFrames,
                 std::int32_t hostBlockSize = 0);
    void process(AudioBuffer& inputs, AudioBuffer& outputs, std::int32_t hostBlockSize = 0);
    void processInPlace(AudioBuffer& buffer, std::int32_t hostBlockSize = 0);

    // ---- Transport (answer to audioMasterGetTime) ----

    // Starts at sample 0, 44100 Hz, 120 BPM, 4/4, stopped, with tempo, ppq,
    // bars, time signature and sample position valid. The position advances by
    // the processed frames; ppqPos follows when the tempo is valid.
    VstTimeInfo& timeInfo() { return transport; }
    // false: audioMasterGetTime answers null.
    void setTransportEnabled(bool enabled) { transportEnabled = enabled; }

    // ---- The record of host calls ----

    const std::vector<HostCall>& calls() const { return hostCalls; }
    std::vector<HostCall> callsWith(std::int32_t opcode) const;
    void clearCalls() { hostCalls.clear(); }
    void setRecording(bool on) { recording = on; }

private:
    static VstIntPtr hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value,
                                  void* ptr, float opt);
    VstIntPtr answer(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt,
                     bool hasEffect);
    void create(VstPluginMainProc entryPoint);
    void requireOpen() const;
    std::string text(std::int32_t opcode, std::int32_t index, std::size_t limit);
    void advanceTransport(std::int32_t frames);

    std::shared_ptr<Library> library;
    HostOptions options;
    AEffect* effect = nullptr;
    VstTimeInfo transport{};
    bool transportEnabled = true;
    bool recording = true;
    std::vector<HostCall> hostCalls;
};

}  // namespace vsthost
