#include "engine/Ferrowind.h"

#include <utility>
#include <vector>

namespace {

kesto::Parameter continuous(const char* id, const char* name, const char* unit, float minValue, float maxValue,
                            float defaultValue, std::int32_t precision) {
    kesto::Parameter p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.precision = precision;
    return p;
}

kesto::Parameter toggle(const char* id, const char* name, float defaultValue) {
    kesto::Parameter p;
    p.kind = kesto::ParameterKind::Toggle;
    p.id = id;
    p.name = name;
    p.defaultValue = defaultValue;
    return p;
}

}  // namespace

Ferrowind::Ferrowind() {
    effectName = "Ferro Wind";
    vendorName = "Quenmoor";
    uniqueId = vstFourCharCode('F', 'w', 'n', 'd');
    version = 1000;
    isSynth = false;
    numInputs = 2;
    numOutputs = 2;
    receivesMidi = false;
    sendsMidi = false;
    initialDelay = kFerrowindLatency;
    tailSize = kFerrowindLatency;

    // The ids name the values in saved chunks: they must never change.
    // Registration order is the parameter index (ferrowind::ParameterIndex).
    addParameter(continuous("volume", "Volume", "dB", -24.0f, 12.0f, 0.0f, 1));
    addParameter(continuous("drive", "Drive", "dB", -12.0f, 18.0f, 0.0f, 1));
    std::vector<std::string> tapes{"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel"};
    addParameter(kesto::makeChoiceParameter("tape", "Tape", std::move(tapes), 1));
    addParameter(toggle("power", "Power", 1.0f));
    // Display values written by the engine (Display.cpp encodes them).
    addParameter(continuous("levell", "Level L", "dB", -40.0f, 12.0f, -40.0f, 1));
    addParameter(continuous("levelr", "Level R", "dB", -40.0f, 12.0f, -40.0f, 1));
    addParameter(continuous("hubl", "Hub L", "", 0.0f, 1.0f, 0.0f, 3));
    addParameter(continuous("hubr", "Hub R", "", 0.0f, 1.0f, 0.0f, 3));
    addParameter(continuous("count1", "Counter 1", "", 0.0f, 1.0f, 0.0f, 3));
    addParameter(continuous("count10", "Counter 10", "", 0.0f, 1.0f, 0.0f, 3));
    addParameter(continuous("count100", "Counter 100", "", 0.0f, 1.0f, 0.0f, 3));
}

kesto::Plugin* kesto::createPlugin() { return new Ferrowind(); }
