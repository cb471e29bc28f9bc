#include "lv2/Lv2Instance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "lv2/buf-size/buf-size.h"
#include "lv2/options/options.h"
#include "lv2/urid/urid.h"

namespace ferrowind::lv2 {

namespace {

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) return nullptr;
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f)
        if ((*f)->URI != nullptr && std::string_view((*f)->URI) == uri) return (*f)->data;
    return nullptr;
}

}  // namespace

Lv2Instance::Lv2Instance(std::unique_ptr<kesto::Plugin> plugin, double sampleRate,
                         const LV2_Feature* const* features)
    : engine(std::move(plugin)) {
    urids = Urids::mapped(static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map)));
    record.object = this;
    engine->effect = &record;
    engine->hostCallback = &Lv2Instance::answerFramework;
    // The engine's own guards take care of rates it cannot believe, as behind a VST host.
    engine->setSampleRate(sampleRate);
    clock.reset(sampleRate);
    applied.fill(std::numeric_limits<float>::quiet_NaN());
    readOptions(features);
}

// A host that states its longest block spares the engine from slicing longer
// ones; without the statement the framework's announced default stays.
void Lv2Instance::readOptions(const LV2_Feature* const* features) {
    const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    if (options == nullptr || urids.atomInt == 0) return;
    std::int32_t longest = 0;
    std::int32_t nominal = 0;
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->type != urids.atomInt || o->size != sizeof(std::int32_t) || o->value == nullptr) continue;
        const std::int32_t length = *static_cast<const std::int32_t*>(o->value);
        if (o->key == urids.maxBlockLength) longest = length;
        if (o->key == urids.nominalBlockLength) nominal = length;
    }
    const std::int32_t announced = longest > 0 ? longest : nominal;
    if (announced > 0) engine->setBlockSize(announced);
}

void Lv2Instance::connectPort(std::uint32_t port, void* data) {
    const std::int32_t parameter = parameterAtPort(port);
    if (port < kFirstParameterPort) {
        audio[port] = static_cast<float*>(data);
    } else if (parameter >= 0) {
        controls[static_cast<std::size_t>(parameter)] = static_cast<float*>(data);
    } else if (port == kLatencyPort) {
        latency = static_cast<float*>(data);
    } else if (port == kTimePort) {
        time = static_cast<const LV2_Atom_Sequence*>(data);
    }
}

bool Lv2Instance::activate() {
    settingsAreInitial = true;
    clock.reset(engine->sampleRate);
    return engine->activate();
}

void Lv2Instance::run(std::uint32_t frames) {
    // Settings that arrive with the first block after activation are where the
    // engine starts, as with a VST host that sets its parameters before switching
    // the plug-in on: the block starts with a reset instead of gliding there.
    if (applyControls() && settingsAreInitial) engine->stateChanged.store(true, std::memory_order_release);
    settingsAreInitial = false;
    clock.readSequence(time, urids);

    float* inputs[2] = {audio[kInputLeft], audio[kInputRight]};
    float* outputs[2] = {audio[kOutputLeft], audio[kOutputRight]};
    constexpr std::uint32_t kLongestCall = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t n = std::min(frames - done, kLongestCall);
        float* in[2] = {inputs[0] ? inputs[0] + done : nullptr, inputs[1] ? inputs[1] + done : nullptr};
        float* out[2] = {outputs[0] ? outputs[0] + done : nullptr, outputs[1] ? outputs[1] + done : nullptr};
        engine->processBlock(in, out, static_cast<std::int32_t>(n));
        clock.advance(n);
        done += n;
    }
    writeDisplay();
}

// Applies the control ports whose values changed since they were last applied,
// read as LV2 reads toggles and enumerations, through the registry's mappings
// (which clamp). A value that is not finite is
// ignored and the last good one stays. Returns whether anything was applied.
bool Lv2Instance::applyControls() {
    bool any = false;
    for (std::int32_t i = 0; i < kParameterCount; ++i) {
        const float* port = controls[static_cast<std::size_t>(i)];
        if (port == nullptr || isOutputParameter(i)) continue;
        const float value = *port;
        float& last = applied[static_cast<std::size_t>(i)];
        if (!std::isfinite(value) || value == last) continue;
        last = value;
        engine->setParameterPlain(i, controlPortPlain(engine->parameter(i), value));
        any = true;
    }
    return any;
}

void Lv2Instance::writeDisplay() {
    for (std::int32_t i = 0; i < kParameterCount; ++i) {
        float* port = controls[static_cast<std::size_t>(i)];
        if (port == nullptr || !isOutputParameter(i)) continue;
        *port = displayPortValue(engine->parameter(i), i, engine->cell(i));
    }
    if (latency != nullptr) *latency = static_cast<float>(engine->initialDelay);
}

// The framework's host requests. Only the transport has an answer; parameter
// announcements need none, since the output ports carry the face after every run.
VstIntPtr Lv2Instance::answerFramework(AEffect* effect, std::int32_t opcode, std::int32_t, VstIntPtr, void*,
                                       float) {
    if (effect == nullptr || effect->object == nullptr) return 0;
    const auto* self = static_cast<const Lv2Instance*>(effect->object);
    if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(self->clock.blockStart());
    return 0;
}

}  // namespace ferrowind::lv2
