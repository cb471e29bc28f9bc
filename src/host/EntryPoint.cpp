#include "host/EntryPoint.h"

#include "framework/Plugin.h"
#include "host/EffectRecord.h"
#include "host/HostRequests.h"

AEffect* VSTPluginMain(audioMasterCallback host) {
    if (!kesto::vst::hostAcceptsPlugin(host)) return nullptr;

    // An exception must not reach the host's C frames: a failed construction
    // (the instance's storage is already released) becomes a refusal.
    kesto::Plugin* plugin = nullptr;
    try {
        plugin = kesto::createPlugin();
    } catch (...) {
        return nullptr;
    }
    return kesto::vst::createEffectRecord(plugin, host);
}
