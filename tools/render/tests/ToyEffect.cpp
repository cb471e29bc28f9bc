// A tiny VST 2.4 effect for the tool's tests: a gain of -24..+12 dB behind a
// fixed 32-sample delay, stereo, with no state chunk. It stands for "any other
// plug-in": its parameter has no id, so the tool names it by its lower-cased
// name, and its latency differs from Ferro Wind's.
#include "host/vst24.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLatency = 32;
constexpr float kMinDb = -24.0f, kMaxDb = 12.0f;

struct ToyEffect {
    AEffect effect{};
    float gainValue = -kMinDb / (kMaxDb - kMinDb);  // 0 dB
    std::array<std::array<float, kLatency>, 2> delay{};
    int position = 0;

    float gainDb() const { return kMinDb + gainValue * (kMaxDb - kMinDb); }
};

ToyEffect* toyOf(AEffect* effect) { return static_cast<ToyEffect*>(effect->object); }

void copyText(void* destination, const char* text) {
    std::snprintf(static_cast<char*>(destination), kVstMaxParamStrLen + 1, "%s", text);
}

VstIntPtr dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr, void* ptr, float) {
    ToyEffect* toy = toyOf(effect);
    const bool goodParameter = index == 0 && ptr != nullptr;
    switch (opcode) {
        case effClose:
            delete toy;
            return 0;
        case effMainsChanged:
            toy->delay = {};
            toy->position = 0;
            return 0;
        case effGetParamName:
            if (goodParameter) copyText(ptr, "Gain");
            return 0;
        case effGetParamLabel:
            if (goodParameter) copyText(ptr, "dB");
            return 0;
        case effGetParamDisplay:
            if (goodParameter) std::snprintf(static_cast<char*>(ptr), 32, "%+.1f dB", double(toy->gainDb()));
            return 0;
        case effString2Parameter: {
            if (!goodParameter) return 0;
            const char* text = static_cast<const char*>(ptr);
            char* end = nullptr;
            const double db = std::strtod(text, &end);
            if (end == text) return 0;
            const double clamped = std::fmin(std::fmax(db, double(kMinDb)), double(kMaxDb));
            toy->gainValue = static_cast<float>((clamped - kMinDb) / (kMaxDb - kMinDb));
            return 1;
        }
        case effGetEffectName:
            if (ptr != nullptr) std::snprintf(static_cast<char*>(ptr), 33, "Toy Gain");
            return 1;
        default:
            return 0;
    }
}

void setParameter(AEffect* effect, std::int32_t index, float value) {
    if (index == 0) toyOf(effect)->gainValue = value;
}

float getParameter(AEffect* effect, std::int32_t index) { return index == 0 ? toyOf(effect)->gainValue : 0.0f; }

void processReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    ToyEffect* toy = toyOf(effect);
    const float gain = std::pow(10.0f, toy->gainDb() / 20.0f);
    for (std::int32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            float& slot = toy->delay[static_cast<std::size_t>(c)][static_cast<std::size_t>(toy->position)];
            const float delayed = slot;
            slot = inputs[c][i];
            outputs[c][i] = delayed * gain;
        }
        toy->position = (toy->position + 1) % kLatency;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* toy = new ToyEffect;
    AEffect& effect = toy->effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatch;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.processReplacing = processReplacing;
    effect.numPrograms = 1;
    effect.numParams = 1;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing;
    effect.initialDelay = kLatency;
    effect.ioRatio = 1.0f;
    effect.object = toy;
    effect.uniqueID = vstFourCharCode('T', 'o', 'y', 'g');
    effect.version = 1;
    return &effect;
}
