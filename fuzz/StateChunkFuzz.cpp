// Fuzz target: loadState with arbitrary bytes of their true length, on an
// instance in its freshly constructed state. Whatever it accepts must leave every value cell inside [0, 1] and
// must survive a save and reload unchanged. (Audio after a chunk load is the
// host_script target's work: preparing an engine per input would slow this
// one a hundredfold.)
#include <cstdint>
#include <memory>
#include <vector>

#include "Digest.h"
#include "FuzzHost.h"
#include "framework/Plugin.h"

namespace {

// Two instances for the whole run, put back into their constructed state
// before each input: what loadState reads and writes is the value cells and
// the state flag. (A new instance per input would spend most of the time in
// the sanitizer's allocator.)
struct FreshInstance {
    std::unique_ptr<kesto::Plugin> plugin{kesto::createPlugin()};
    std::vector<float> constructed;
    FreshInstance() {
        for (std::int32_t i = 0; i < plugin->numParameters(); ++i) constructed.push_back(plugin->cell(i));
    }
    kesto::Plugin& renew() {
        for (std::int32_t i = 0; i < plugin->numParameters(); ++i) {
            plugin->storeCell(i, constructed[static_cast<std::size_t>(i)]);
        }
        plugin->stateChanged.store(false);
        return *plugin;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FreshInstance first, second;
    kesto::Plugin* plugin = &first.renew();
    const bool applied = plugin->loadState(data, size);
    fuzz::Digest::record(applied);
    const std::int32_t count = plugin->numParameters();
    for (std::int32_t i = 0; i < count; ++i) {
        const float v = plugin->cell(i);
        fuzz::check(v >= 0.0f && v <= 1.0f, "value cell outside [0, 1] after loadState");
        fuzz::Digest::record(v);
    }
    if (!applied) return 0;

    const std::vector<std::uint8_t> saved = plugin->saveState();
    fuzz::Digest::record(saved.data(), saved.size());
    std::vector<float> before(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) before[static_cast<std::size_t>(i)] = plugin->cell(i);
    kesto::Plugin* other = &second.renew();
    fuzz::check(other->loadState(saved.data(), saved.size()), "a saved chunk is rejected");
    for (std::int32_t i = 0; i < count; ++i) {
        fuzz::check(other->cell(i) == before[static_cast<std::size_t>(i)], "save and reload changed a value");
    }

    return 0;
}
