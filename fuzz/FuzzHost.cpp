#include "FuzzHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/EntryPoint.h"

namespace fuzz {

namespace {

VstTimeInfo transport = [] {
    VstTimeInfo info{};
    info.sampleRate = 44100.0;
    info.tempo = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    return info;
}();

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

Instance::Instance(bool withHost) : host(withHost) { reopen(); }

Instance::~Instance() {
    if (record != nullptr) record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}

void Instance::reopen() {
    if (record != nullptr) record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    record = VSTPluginMain(host ? &hostCallback : nullptr);
    check(record != nullptr && record->magic == kEffectMagic, "VSTPluginMain made no instance");
}

VstIntPtr Instance::dispatch(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void SignalCheck::process(AEffect* effect, std::vector<float>& left, std::vector<float>& right, bool inPlace) {
    const std::size_t n = left.size();
    // Copies of the input: in-place processing overwrites it.
    std::vector<float> inLeft(left), inRight(right);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    if (!inPlace) {
        outLeft.assign(n, 12345.0f);
        outRight.assign(n, 12345.0f);
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
    }
    effect->processReplacing(effect, inputs, outputs, static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i, ++position) {
        if (!std::isfinite(inLeft[i]) || !std::isfinite(inRight[i])) lastBadInput = position;
        if (position - lastBadInput <= kDryReach) continue;
        check(std::isfinite(outputs[0][i]) && std::isfinite(outputs[1][i]), "output not finite");
    }
}

}  // namespace fuzz
