// The plug-in library's entry point for LV2 hosts and the descriptor's C
// callbacks. No exception reaches the host: a failed instantiation answers null,
// and everything later is exception-free or caught by the processing frame.
#include <cstdint>
#include <memory>

#include "lv2/Lv2Instance.h"
#include "lv2/core/lv2.h"

namespace {

using ferrowind::lv2::Lv2Instance;

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) {
    try {
        std::unique_ptr<kesto::Plugin> plugin(kesto::createPlugin());
        return new Lv2Instance(std::move(plugin), sampleRate, features);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) { instanceOf(handle)->connectPort(port, data); }

void activate(LV2_Handle handle) { instanceOf(handle)->activate(); }

void run(LV2_Handle handle, std::uint32_t frames) { instanceOf(handle)->run(frames); }

// Nothing to release between activations: the engine's storage stays for the next.
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

// No extension interface: every setting is a control port, so hosts save and
// restore the plug-in's state as port values.
const void* extensionData(const char*) { return nullptr; }

constexpr LV2_Descriptor kDescriptor = {
    ferrowind::lv2::kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

// Declared, with C linkage and default visibility, by lv2.h.
const LV2_Descriptor* lv2_descriptor(std::uint32_t index) { return index == 0 ? &kDescriptor : nullptr; }
