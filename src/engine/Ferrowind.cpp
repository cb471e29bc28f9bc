#include "engine/Ferrowind.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using ferrowind::PublishedKind;
using ferrowind::PublishedParameter;

kesto::Parameter continuous(const PublishedParameter& published, float minValue, float maxValue, float defaultValue,
                            std::int32_t precision) {
    kesto::Parameter p;
    p.id = published.id;
    p.name = published.name;
    p.unit = published.unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.precision = precision;
    return p;
}

// The registry entry of a published parameter. The value texts are the
// plug-in's own (FerrowindText.cpp), so a precision only matters to a host that
// prints a value itself.
kesto::Parameter registered(const PublishedParameter& published) {
    switch (published.kind) {
        case PublishedKind::Choice: {
            std::vector<std::string> names(published.choices,
                                           published.choices + static_cast<std::ptrdiff_t>(published.maximum) + 1);
            return kesto::makeChoiceParameter(published.id, published.name, std::move(names),
                                              static_cast<int>(published.defaultValue));
        }
        case PublishedKind::Toggle: {
            kesto::Parameter p;
            p.kind = kesto::ParameterKind::Toggle;
            p.id = published.id;
            p.name = published.name;
            p.defaultValue = published.defaultValue;
            return p;
        }
        case PublishedKind::HubFrame:
        case PublishedKind::CounterDigit:
            // Whole number n travels as n / maximum (Display.cpp).
            return continuous(published, 0.0f, 1.0f, published.defaultValue / published.maximum, 3);
        case PublishedKind::Percent:
            return continuous(published, published.minimum, published.maximum, published.defaultValue, 0);
        case PublishedKind::Decibels:
        case PublishedKind::MeterReading:
            break;
    }
    return continuous(published, published.minimum, published.maximum, published.defaultValue, 1);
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
    for (const PublishedParameter& published : ferrowind::kPublishedParameters) addParameter(registered(published));
}

kesto::Plugin* kesto::createPlugin() { return new Ferrowind(); }
