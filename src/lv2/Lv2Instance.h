// One LV2 instance of Ferro Wind: the engine behind the framework's processing
// frame, fed from the host's port buffers.
//
// The framework speaks to its host in VST terms: it asks a host callback for the
// transport once per block and announces parameter values through it. The
// instance answers those requests itself (a private effect record and callback),
// with the transport from the time port, so the framework and the engine run
// exactly as they do behind a VST host.
//
// Threads and memory: the constructor and activate run on the host's
// instantiation thread and may allocate (prepare); run is the audio thread's,
// allocates nothing and takes no lock; connectPort may come between runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/Plugin.h"
#include "lv2/PortLayout.h"
#include "lv2/TransportClock.h"
#include "lv2/Urids.h"
#include "lv2/core/lv2.h"

namespace ferrowind::lv2 {

class Lv2Instance {
public:
    // Takes the plug-in over. features may be null; none of them is required.
    Lv2Instance(std::unique_ptr<kesto::Plugin> plugin, double sampleRate, const LV2_Feature* const* features);
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void connectPort(std::uint32_t port, void* data);
    // Prepares when needed and resets; the ports' values count as set before it.
    // False when prepare failed (the next run tries again).
    bool activate();
    void run(std::uint32_t frames);

    const kesto::Plugin& plugin() const { return *engine; }

private:
    static VstIntPtr answerFramework(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value,
                                     void* ptr, float opt);
    void readOptions(const LV2_Feature* const* features);
    bool applyControls();
    void writeDisplay();

    std::unique_ptr<kesto::Plugin> engine;
    AEffect record{};  // what the framework sees as its host's handle on it
    Urids urids;
    TransportClock clock;

    std::array<float*, 4> audio{};
    std::array<float*, kParameterCount> controls{};
    float* latency = nullptr;
    const LV2_Atom_Sequence* time = nullptr;
    // The port value each control was last set from; not a number before the first.
    std::array<float, kParameterCount> applied{};
    // Set by activate: the next run's port values are the starting settings, not changes.
    bool settingsAreInitial = true;
};

}  // namespace ferrowind::lv2
