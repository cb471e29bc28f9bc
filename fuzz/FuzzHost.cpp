/*
 * Keeps one plug-in instance for the whole run, made through VSTPluginMain, with up to kSlots
 * engines, each prepared for different settings. renewed resets the current engine and the
 * per-input counters at the start of each input. dispatch and process send activations and blocks
 * through beforePreparing, which may move the input's state to another slot's engine before the
 * plug-in prepares, and then call afterPreparing. The host callback answers only the version and
 * time requests. SignalCheck keeps a copy of each block's input, processes the block, records the
 * output and requires finite samples outside the dry path's reach.
 */
#include "FuzzHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Digest.h"
#include "host/EffectRecord.h"
#include "host/EntryPoint.h"

namespace fuzz {

namespace {

// The callback returns this for time requests: a playing 4/4 transport at 120 BPM and 44.1 kHz,
// with position, tempo, bars and signature flagged valid. Its position fields stay zero.
VstTimeInfo transport = [] {
    VstTimeInfo info{};
    info.sampleRate = 44100.0;
    info.tempo = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    return info;
}();

// Every other request gets 0.
VstIntPtr hostCallback(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr, void*, float) {
    switch (opcode) {
        case 1:  // audioMasterVersion
            return kVstVersion;
        case 7:  // audioMasterGetTime
            return reinterpret_cast<VstIntPtr>(&transport);
        default:
            return 0;
    }
}

}  // namespace

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The static instance is built once per process. Each call renews the current engine, zeroes the
// per-input counters and sets a null host callback when withHost is false.
Instance& Instance::renewed(bool withHost) {
    static Instance instance;
    instance.engine().renew();
    instance.changes = 0;
    instance.activations = 0;
    instance.engine().engine.hostCallback = withHost ? &hostCallback : nullptr;
    return instance;
}

Instance::Instance() { addSlot(); }

Instance::~Instance() {
    // At process exit every slot's record is closed, not just the current one.
    for (Slot& slot : slots) slot.record->dispatcher(slot.record, effClose, 0, 0, nullptr, 0.0f);
}

void Instance::addSlot() {
    Slot slot;
    slot.record = VSTPluginMain(&hostCallback);
    check(slot.record != nullptr && slot.record->magic == kEffectMagic, "VSTPluginMain made no instance");
    slot.engine.emplace(*kesto::vst::pluginOf(slot.record));
    slots.push_back(std::move(slot));
}

void Instance::reopen() {
    // The callback is saved across renew, so the reopened instance keeps the host that renewed
    // chose.
    const audioMasterCallback host = engine().engine.hostCallback;
    engine().renew();
    engine().engine.hostCallback = host;
}

// Moves the input to the engine prepared for `wanted`, or to the engine used
// longest ago (a new one while there are fewer than kSlots), before the frame
// prepares.
void Instance::beforePreparing(const Preparation& wanted) {
    // Another slot is sought only when the current engine needs preparing and is not already
    // prepared for the wanted values. slotFor may call addSlot to grow the list up to kSlots.
    if (engine().needsPreparing() && !engine().preparedFor(wanted)) {
        const std::size_t chosen = slotFor(slots, wanted, kSlots, [this] { addSlot(); });
        if (chosen != current) {
            slots[chosen].engine->takeOver(*slots[current].engine);
            current = chosen;
        }
    }
    // Stamps this slot as the most recent, which is how the engine used longest ago is found.
    slots[current].lastUse = ++uses;
    engine().beforePreparing(wanted);
}

VstIntPtr Instance::dispatch(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt) {
    // effClose is not passed on: the shared instance must outlive the input, so closing becomes a
    // reopen.
    if (opcode == effClose) {
        reopen();
        return 0;
    }
    // The third and later rate or block-size change in one input returns 0 without reaching the
    // plug-in.
    if ((opcode == effSetSampleRate || opcode == effSetBlockSize) && ++changes > kChangesPerInput) return 0;
    // Only switching on (non-zero value) counts as an activation and may move the input to another
    // engine. Switching off passes straight through.
    const bool activation = opcode == effMainsChanged && value != 0;
    if (activation && ++activations > kActivationsPerInput) return 0;
    if (activation) beforePreparing(engine().forActivation());
    const VstIntPtr answer = effect()->dispatcher(effect(), opcode, index, value, ptr, opt);
    if (activation) engine().afterPreparing();
    return answer;
}

void Instance::process(float** inputs, float** outputs, std::int32_t frames) {
    // A zero or negative frame count still reaches processReplacing, but it skips the slot choice.
    if (frames >= 1) beforePreparing(engine().forBlock(frames));
    effect()->processReplacing(effect(), inputs, outputs, frames);
    engine().afterPreparing();
}

void SignalCheck::process(Instance& instance, std::vector<float>& left, std::vector<float>& right, bool inPlace) {
    const std::size_t n = left.size();
    // Copies of the input: in-place processing overwrites it.
    inLeft.assign(left.begin(), left.end());
    inRight.assign(right.begin(), right.end());
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    // Out of place, the outputs are separate buffers filled beforehand with one finite value, so
    // frames the plug-in leaves unwritten reach the digest the same way on every run.
    if (!inPlace) {
        outLeft.assign(n, 12345.0f);
        outRight.assign(n, 12345.0f);
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
    }
    instance.process(inputs, outputs, static_cast<std::int32_t>(n));
    // The saved copies are checked, because in place the buffers now hold output.
    checkBlock(inLeft.data(), inRight.data(), outputs[0], outputs[1], n);
}

void SignalCheck::checkBlock(const float* inL, const float* inR, const float* outL, const float* outR,
                             std::size_t frames) {
    Digest::record(outL, frames * sizeof(float));
    Digest::record(outR, frames * sizeof(float));
    // position runs on across blocks, so a bad sample late in one block still excuses output early
    // in the next.
    for (std::size_t i = 0; i < frames; ++i, ++position) {
        if (!std::isfinite(inL[i]) || !std::isfinite(inR[i])) lastBadInput = position;
        // For example, a NaN input at position 1000 excuses outputs 1000 through 1127. From 1128
        // on, every output must be finite again.
        if (position - lastBadInput <= kDryReach) continue;
        check(std::isfinite(outL[i]) && std::isfinite(outR[i]), "output not finite");
    }
}

}  // namespace fuzz
