#include "TestPlugin.h"

#include <new>

namespace hosttest {

Counters counters;
std::function<kesto::Plugin*()> makePlugin;

TestPlugin::TestPlugin() {
    effectName = "Test Effect";
    vendorName = "Test Vendor";
    uniqueId = vstFourCharCode('T', 'e', 's', 't');
    version = 1234;
    numInputs = 2;
    numOutputs = 2;
    initialDelay = 7;
    tailSize = 9;

    kesto::Parameter gain;
    gain.id = "gain";
    gain.name = "Gain";
    gain.unit = "dB";
    gain.minValue = -10.0f;
    gain.maxValue = 10.0f;
    gain.defaultValue = 0.0f;
    gain.precision = 1;
    addParameter(gain);

    kesto::Parameter power;
    power.kind = kesto::ParameterKind::Toggle;
    power.id = "power";
    power.name = "Power";
    power.defaultValue = 1.0f;
    addParameter(power);

    kesto::Parameter meter;
    meter.id = "meter";
    meter.name = "A Parameter Name Longer Than Thirty-One Characters";
    meter.automatable = false;
    addParameter(meter);

    ++counters.constructed;
}

TestPlugin::~TestPlugin() { ++counters.destroyed; }

void TestPlugin::prepare(std::int32_t maxBlockSize, double rate) {
    ++counters.prepared;
    counters.lastPrepareBlockSize = maxBlockSize;
    counters.lastPrepareRate = rate;
}

void TestPlugin::reset() { ++counters.resets; }

void TestPlugin::process(const kesto::ProcessContext& context) {
    ++counters.processed;
    counters.midiEventsSeen += context.numEvents;
    for (std::int32_t c = 0; c < context.numOutputs; ++c)
        for (std::int32_t i = 0; i < context.numSamples; ++i)
            context.outputs[c][i] = context.inputs != nullptr ? 2.0f * context.inputs[c][i] : 0.0f;
}

void TestPlugin::saveExtraState(std::vector<std::uint8_t>& out) {
    if (failSaveState) throw std::bad_alloc();
    out.push_back(42);
}

}  // namespace hosttest

kesto::Plugin* kesto::createPlugin() {
    return hosttest::makePlugin ? hosttest::makePlugin() : new hosttest::TestPlugin();
}
