// A small plug-in for the dispatcher tests: configurable identity, three
// parameters, optional programs, and counters for the calls the host layer
// must (or must not) cause.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Plugin.h"

namespace hosttest {

struct Counters {
    int constructed = 0;
    int destroyed = 0;
    int prepared = 0;
    int resets = 0;
    int processed = 0;
    int midiEventsSeen = 0;
    std::int32_t lastPrepareBlockSize = 0;
    double lastPrepareRate = 0.0;
};
extern Counters counters;

class TestPlugin : public kesto::Plugin {
public:
    TestPlugin();
    ~TestPlugin() override;
    void prepare(std::int32_t maxBlockSize, double rate) override;
    void reset() override;
    // Writes the input times two, so a test sees that processing happened.
    void process(const kesto::ProcessContext& context) override;
    void saveExtraState(std::vector<std::uint8_t>& out) override;

    bool failSaveState = false;
};

// What kesto::createPlugin makes for the next VSTPluginMain; reset by the fixture.
extern std::function<kesto::Plugin*()> makePlugin;

}  // namespace hosttest
