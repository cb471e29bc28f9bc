/*
 * Hosts one plug-in instance: it opens a library, creates the instance through its entry point
 * with a callback that sends plug-in requests back to the owning Effect, wraps dispatcher opcodes,
 * and runs audio block by block while a simulated transport advances. The plug-in can call back
 * before its record holds the user pointer, so CreationScope fills a thread-local Creation slot
 * around the entry-point call, and hostCallback uses that slot to find the Effect or the options
 * that answer. Once create stores this in effect->user, callbacks find their owner through the
 * record. Each dispatcher and audio call first checks that the record is still open. close and
 * effClose clear the pointer before they call the plug-in.
 */
#include "vsthost/VstHost.h"

#include <algorithm>
#include <utility>

namespace vsthost {

// ---- Library ----

std::shared_ptr<Library> Library::open(const std::string& path) {
    std::shared_ptr<Library> opened(new Library(path));
    // The constructor does not throw when loading fails. open checks isOpen and turns the
    // library's failure text into an Error, so no half-open Library is returned.
    if (!opened->library.isOpen()) throw Error(opened->library.failure());
    return opened;
}

Library::Library(const std::string& path) : library(path, "VSTPluginMain") {}

// ---- AudioBuffer ----

AudioBuffer::AudioBuffer(std::int32_t numChannels, std::size_t numFrames)
    : data(static_cast<std::size_t>(std::max(numChannels, 0)), std::vector<float>(numFrames, 0.0f)),
      frames(numFrames) {
    // Pointers are taken once, after every channel vector is built; no member shown here resizes
    // data, so they stay valid.
    for (auto& samples : data) channelPointers.push_back(samples.data());
}

void AudioBuffer::clear() {
    // Only the samples are zeroed; the length and the pointers from pointers() stay the same.
    for (auto& samples : data) std::fill(samples.begin(), samples.end(), 0.0f);
}

// ---- Effect: creation and the host callback ----

namespace {

// The version query arrives before the record exists (effect is null), so the
// instance being created is found through this pointer during VSTPluginMain.
struct Creation {
    Effect* owner = nullptr;
    const HostOptions* options = nullptr;
};
// The slot is per thread, so creations on different threads each see only their own owner and
// options.
thread_local Creation creation;

struct CreationScope {
    // The previous slot is saved and restored on destruction, including during exception
    // unwinding, so a nested creation leaves the outer one intact.
    CreationScope(Effect* owner, const HostOptions* options) : saved(creation) { creation = {owner, options}; }
    ~CreationScope() { creation = saved; }
    Creation saved;
};

}  // namespace

VstIntPtr Effect::hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value,
                               void* ptr, float opt) {
    // user is set only at the end of create; before that, and for records made by tryCreate, it is
    // null and the creation slot is used instead.
    Effect* owner = effect != nullptr ? static_cast<Effect*>(effect->user) : nullptr;
    if (owner == nullptr) owner = creation.owner;
    // hasEffect tells a test whether the plug-in passed its record, for example during
    // VSTPluginMain, when there is none yet.
    if (owner != nullptr) return owner->answer(opcode, index, value, ptr, opt, effect != nullptr);
    // An instance made by tryCreate, or a record this host does not know.
    if (opcode == audioMasterVersion && creation.options != nullptr) return creation.options->versionAnswer;
    return 0;
}

VstIntPtr Effect::answer(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt,
                         bool hasEffect) {
    // Each request is logged before it is answered, including opcodes answered with 0. The pointer
    // is kept only as a null test.
    if (recording) hostCalls.push_back(HostCall{opcode, index, value, ptr != nullptr, opt, hasEffect});
    switch (opcode) {
        case audioMasterVersion:
            return options.versionAnswer;
        case audioMasterGetTime:
            // The address of the member is handed out, so the plug-in sees edits made through
            // timeInfo() and stays valid while this Effect lives.
            return transportEnabled ? reinterpret_cast<VstIntPtr>(&transport) : 0;
        default:
            return 0;
    }
}

Effect::Effect(std::shared_ptr<Library> library_, HostOptions options_)
    : library(std::move(library_)), options(options_) {
    if (!library) throw Error("no plug-in library given");
    create(library->entryPoint());
}

Effect::Effect(VstPluginMainProc entryPoint, HostOptions options_) : options(options_) {
    if (entryPoint == nullptr) throw Error("no entry point given");
    create(entryPoint);
}

void Effect::create(VstPluginMainProc entryPoint) {
    // This is set before the entry point runs, so calls made during creation are recorded as the
    // options say.
    recording = options.recordCalls;
    transport.sampleRate = 44100.0;
    transport.tempo = 120.0;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
    // samplePos and ppqPos start at zero from value-initialisation, and no playing flag is set, so
    // the transport is stopped.
    transport.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    {
        // The scope ends right after the entry point returns; from then on, callbacks must reach
        // this Effect through effect->user.
        CreationScope scope(this, &options);
        effect = entryPoint(&Effect::hostCallback);
    }
    if (effect == nullptr) throw Error("VSTPluginMain returned no effect");
    if (effect->magic != kEffectMagic) {
        effect = nullptr;  // not a record we may call into
        throw Error("VSTPluginMain returned a record without the VST magic");
    }
    // From here on, hostCallback finds this Effect through the record, even on other threads.
    effect->user = this;
}

AEffect* Effect::tryCreate(VstPluginMainProc entryPoint, HostOptions options) {
    // With no owner, nothing is recorded, and only the version query gets an answer other than 0.
    CreationScope scope(nullptr, &options);
    return entryPoint(&Effect::hostCallback);
}

Effect::~Effect() { close(); }

void Effect::close() {
    if (effect == nullptr) return;
    AEffect* closing = effect;
    // The pointer is cleared first, so a second close returns at once and requireOpen throws for
    // calls made during or after effClose.
    effect = nullptr;
    closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
}

void Effect::requireOpen() const {
    if (effect == nullptr) throw Error("the effect is closed");
}

// ---- Dispatcher helpers ----

VstIntPtr Effect::dispatch(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt) {
    requireOpen();
    // effClose sent through dispatch takes the same path as close, so the destructor does not send
    // it a second time.
    if (opcode == effClose) {
        AEffect* closing = effect;
        effect = nullptr;
        return closing->dispatcher(closing, opcode, index, value, ptr, opt);
    }
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string Effect::text(std::int32_t opcode, std::int32_t index, std::size_t limit) {
    // Room well beyond the limit, so an overrun shows up as a missing NUL.
    std::vector<char> buffer(limit + 256, '\x7f');
    dispatch(opcode, index, 0, buffer.data());
    // The whole buffer is searched. For example, limit 32 gives 288 bytes, so a 40-character name
    // is still returned; only 288 bytes with no NUL raise the error.
    auto end = std::find(buffer.begin(), buffer.end(), '\0');
    if (end == buffer.end()) throw Error("text answer to opcode " + std::to_string(opcode) + " has no NUL");
    return std::string(buffer.begin(), end);
}

std::string Effect::effectName() { return text(effGetEffectName, 0, kVstMaxEffectNameLen); }
std::string Effect::vendorString() { return text(effGetVendorString, 0, kVstMaxVendorStrLen); }
std::string Effect::productString() { return text(effGetProductString, 0, kVstMaxProductStrLen); }
std::int32_t Effect::vendorVersion() { return static_cast<std::int32_t>(dispatch(effGetVendorVersion)); }
std::string Effect::parameterName(std::int32_t index) { return text(effGetParamName, index, kVstMaxParamStrLen); }
std::string Effect::parameterLabel(std::int32_t index) { return text(effGetParamLabel, index, kVstMaxParamStrLen); }
std::string Effect::parameterDisplay(std::int32_t index) {
    return text(effGetParamDisplay, index, kVstMaxParamStrLen);
}
std::string Effect::programName() { return text(effGetProgramName, 0, kVstMaxProgNameLen); }

bool Effect::programNameIndexed(std::int32_t index, std::string& name) {
    // Zero-filled, so a plug-in that reports success but writes nothing gives an empty name.
    std::vector<char> buffer(kVstMaxProgNameLen + 256, '\0');
    const bool known = dispatch(effGetProgramNameIndexed, index, 0, buffer.data()) != 0;
    name = known ? std::string(buffer.data()) : std::string();
    return known;
}

VstIntPtr Effect::canDo(const std::string& capability) {
    // The dispatcher takes a non-const pointer, so the cast is needed to pass the string.
    return dispatch(effCanDo, 0, 0, const_cast<char*>(capability.c_str()));
}

bool Effect::inputProperties(std::int32_t index, VstPinProperties& properties) {
    return dispatch(effGetInputProperties, index, 0, &properties) != 0;
}

bool Effect::outputProperties(std::int32_t index, VstPinProperties& properties) {
    return dispatch(effGetOutputProperties, index, 0, &properties) != 0;
}

bool Effect::parameterProperties(std::int32_t index, VstParameterProperties& properties) {
    return dispatch(effGetParameterProperties, index, 0, &properties) != 0;
}

bool Effect::canBeAutomated(std::int32_t index) { return dispatch(effCanBeAutomated, index) != 0; }

bool Effect::stringToParameter(std::int32_t index, const std::string& text_) {
    return dispatch(effString2Parameter, index, 0, const_cast<char*>(text_.c_str())) != 0;
}

std::vector<std::uint8_t> Effect::getChunk(bool bank) {
    void* data = nullptr;
    // The plug-in stores a pointer to its own memory in data. The bytes are copied at once and not
    // kept by reference.
    const VstIntPtr size = dispatch(effGetChunk, bank ? 0 : 1, 0, &data);
    // A size of zero or less, or a null pointer, gives an empty vector, not an error.
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

bool Effect::setChunk(const std::vector<std::uint8_t>& chunk, bool bank) {
    std::vector<std::uint8_t> copy(chunk);  // the plug-in gets memory it may not keep
    // The byte count goes in value and the pointer in ptr.
    return dispatch(effSetChunk, bank ? 0 : 1, static_cast<VstIntPtr>(copy.size()), copy.data()) != 0;
}

void Effect::setSampleRate(float rate) {
    // The transport rate is updated first, so later ppq advances use the new rate.
    transport.sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void Effect::setBlockSize(std::int32_t size) { dispatch(effSetBlockSize, 0, size); }
void Effect::mainsChanged(bool on) { dispatch(effMainsChanged, 0, on ? 1 : 0); }
void Effect::setProgram(std::int32_t index) { dispatch(effSetProgram, 0, index); }
std::int32_t Effect::program() { return static_cast<std::int32_t>(dispatch(effGetProgram)); }

VstIntPtr Effect::processEvents(const std::vector<Midi>& events) {
    // records and storage are locals that live until dispatch returns, so the pointers in the list
    // stay valid for the whole call.
    std::vector<VstMidiEvent> records(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        VstMidiEvent& record = records[i];
        record.type = kVstMidiType;
        record.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent));
        record.deltaFrames = events[i].deltaFrames;
        record.midiData[0] = static_cast<char>(events[i].status);
        record.midiData[1] = static_cast<char>(events[i].data1);
        record.midiData[2] = static_cast<char>(events[i].data2);
    }
    // A VstEvents header followed by as many pointers as there are events.
    const std::size_t pointerCount = std::max<std::size_t>(events.size(), 2);
    // The size is the header up to the events array plus pointerCount slots; at least two slots
    // are allocated, even for zero or one event.
    std::vector<unsigned char> storage(offsetof(VstEvents, events) + pointerCount * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    // numEvents counts only the filled pointers, not the spare slots.
    list->numEvents = static_cast<std::int32_t>(events.size());
    list->reserved = 0;
    for (std::size_t i = 0; i < events.size(); ++i) list->events[i] = reinterpret_cast<VstEvent*>(&records[i]);
    return dispatch(effProcessEvents, 0, 0, list);
}

// ---- Parameters ----

void Effect::setParameter(std::int32_t index, float value) {
    requireOpen();
    // Parameters go through the record's function pointer, not the dispatcher, but the open check
    // still applies.
    effect->setParameter(effect, index, value);
}

float Effect::getParameter(std::int32_t index) {
    requireOpen();
    return effect->getParameter(effect, index);
}

// ---- Audio ----

void Effect::advanceTransport(std::int32_t frames) {
    if (frames <= 0) return;
    transport.samplePos += frames;
    // For example, 44100 frames at 44100 Hz and 120 BPM add 44100/44100*120/60 = 2.0 quarter
    // notes. A sample rate of zero leaves ppqPos unchanged.
    if ((transport.flags & kVstTempoValid) != 0 && transport.sampleRate > 0.0)
        transport.ppqPos += frames / transport.sampleRate * transport.tempo / 60.0;
}

void Effect::processReplacing(float** inputs, float** outputs, std::int32_t frames) {
    requireOpen();
    // The plug-in runs before the transport advances, so during the call it sees the position of
    // the block's first frame.
    effect->processReplacing(effect, inputs, outputs, frames);
    advanceTransport(frames);
}

void Effect::process(float* const* inputs, float* const* outputs, std::size_t numFrames,
                     std::int32_t hostBlockSize) {
    requireOpen();
    const std::size_t maxBlock = static_cast<std::size_t>(INT32_MAX);
    // With hostBlockSize 0, the whole length becomes one block, at least 1 and capped to fit
    // int32. For example, 1000 frames with hostBlockSize 256 give blocks of 256, 256, 256 and 232.
    const std::size_t block =
        hostBlockSize > 0 ? static_cast<std::size_t>(hostBlockSize) : std::min(std::max<std::size_t>(numFrames, 1), maxBlock);
    // The arrays are sized from the record's channel counts, so the caller must supply at least
    // that many channel pointers.
    std::vector<float*> in(static_cast<std::size_t>(std::max(effect->numInputs, 0)));
    std::vector<float*> out(static_cast<std::size_t>(std::max(effect->numOutputs, 0)));
    // numFrames of 0 makes no plug-in call.
    for (std::size_t done = 0; done < numFrames;) {
        const std::size_t frames = std::min(block, numFrames - done);
        // Each channel pointer is moved forward by the frames already done.
        for (std::size_t c = 0; c < in.size(); ++c) in[c] = inputs[c] + done;
        for (std::size_t c = 0; c < out.size(); ++c) out[c] = outputs[c] + done;
        // Each block goes through processReplacing, so every block checks the record and advances
        // the transport.
        processReplacing(in.data(), out.data(), static_cast<std::int32_t>(frames));
        done += frames;
    }
}

void Effect::process(AudioBuffer& inputs, AudioBuffer& outputs, std::int32_t hostBlockSize) {
    requireOpen();
    // The channel counts must cover the record's counts; the frame count is the shorter of the two
    // buffers.
    if (inputs.numChannels() < effect->numInputs || outputs.numChannels() < effect->numOutputs)
        throw Error("audio buffer has fewer channels than the effect");
    process(inputs.pointers(), outputs.pointers(), std::min(inputs.numFrames(), outputs.numFrames()),
            hostBlockSize);
}

void Effect::processInPlace(AudioBuffer& buffer, std::int32_t hostBlockSize) {
    // Passing the same buffer makes the plug-in read and write the same memory.
    process(buffer, buffer, hostBlockSize);
}

// ---- The record of host calls ----

std::vector<HostCall> Effect::callsWith(std::int32_t opcode) const {
    // Matching calls are copied in the order they were recorded.
    std::vector<HostCall> matching;
    for (const HostCall& call : hostCalls)
        if (call.opcode == opcode) matching.push_back(call);
    return matching;
}

}  // namespace vsthost
