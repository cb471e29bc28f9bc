/*
 * Builds and tears down the zero-filled C record through which a host reaches one instance. The
 * record's object field leads each callback back to the instance through pluginOf, and the
 * instance's effect field leads back to the record for host requests. Each callback checks for a
 * missing instance or a bad index first, answering nothing or 0.0.
 */
#include "host/EffectRecord.h"

#include <cstdlib>

#include "framework/Plugin.h"
#include "host/Dispatcher.h"

namespace kesto::vst {

namespace {

bool isParameter(const Plugin* plugin, std::int32_t index) {
    return plugin != nullptr && plugin->isParameterIndex(index);
}

void setParameterCallback(AEffect* effect, std::int32_t index, float value) {
    Plugin* plugin = pluginOf(effect);
    if (!isParameter(plugin, index)) return;
    // Any exception is dropped here, since the host calls through C frames that cannot unwind one.
    try {
        plugin->setNormalised(index, value);  // clamps, ignores NaN, tells parameterChanged
    } catch (...) {
    }
}

float getParameterCallback(AEffect* effect, std::int32_t index) {
    const Plugin* plugin = pluginOf(effect);
    // A bad index or a missing instance reads as 0.0.
    return isParameter(plugin, index) ? plugin->normalisedValue(index) : 0.0f;
}

void processReplacingCallback(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames) {
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr || sampleFrames < 1) return;
    plugin->processBlock(inputs, outputs, sampleFrames);  // lets no exception out
}

std::int32_t numProgramsOf(const Plugin& plugin) {
    // Hosts expect at least one program even when the plug-in defines none.
    return plugin.programs.empty() ? 1 : static_cast<std::int32_t>(plugin.programs.size());
}

}  // namespace

AEffect* createEffectRecord(Plugin* plugin, audioMasterCallback host) {
    if (plugin == nullptr) return nullptr;
    // calloc leaves every field not set below at zero.
    auto* effect = static_cast<AEffect*>(std::calloc(1, sizeof(AEffect)));
    if (effect == nullptr) {
        // Ownership passed in on entry, so on failure the instance is deleted here and the caller
        // must not delete it again.
        delete plugin;
        return nullptr;
    }
    effect->magic = kEffectMagic;
    effect->dispatcher = &dispatch;
    effect->setParameter = &setParameterCallback;
    effect->getParameter = &getParameterCallback;
    effect->numPrograms = numProgramsOf(*plugin);
    effect->numParams = plugin->numParameters();
    effect->numInputs = plugin->numInputs;
    effect->numOutputs = plugin->numOutputs;
    // effFlagsProgramChunks makes the host save and restore state through effGetChunk and
    // effSetChunk.
    effect->flags = effFlagsCanReplacing | effFlagsProgramChunks | (plugin->isSynth ? effFlagsIsSynth : 0);
    effect->initialDelay = plugin->initialDelay;
    effect->ioRatio = 1.0f;
    effect->object = plugin;
    effect->uniqueID = plugin->uniqueId;
    effect->version = plugin->version;
    effect->processReplacing = &processReplacingCallback;

    // Host requests are skipped while either of these is unset, so both are stored last.
    plugin->effect = effect;
    plugin->hostCallback = host;
    return effect;
}

Plugin* pluginOf(AEffect* effect) {
    return effect != nullptr ? static_cast<Plugin*>(effect->object) : nullptr;
}

void destroyEffectRecord(AEffect* effect) {
    if (effect == nullptr) return;
    // The instance is deleted first, while the record still points at it; the record is freed
    // after.
    delete static_cast<Plugin*>(effect->object);
    std::free(effect);
}

}  // namespace kesto::vst
