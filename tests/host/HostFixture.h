// Drives the test plug-in through the real entry point and effect record, with
// the project's test host answering and recording the host callback.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "TestPlugin.h"
#include "host/EntryPoint.h"
#include "vsthost/VstHost.h"

namespace hosttest {

constexpr char kSentinel = '\x5a';

// A host buffer filled with a sentinel, to see exactly what the plug-in wrote.
template <std::size_t N = 256>
struct SentinelBuffer {
    SentinelBuffer() { bytes.fill(kSentinel); }
    char* data() { return bytes.data(); }
    bool untouchedFrom(std::size_t first) const {
        for (std::size_t i = first; i < N; ++i)
            if (bytes[i] != kSentinel) return false;
        return true;
    }
    bool untouched() const { return untouchedFrom(0); }
    std::array<char, N> bytes;
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        counters = Counters{};
        makePlugin = nullptr;
    }
    void TearDown() override { makePlugin = nullptr; }

    // Creates an instance; configure adjusts the test plug-in before the record is built.
    template <typename Configure>
    std::unique_ptr<vsthost::Effect> open(Configure configure) {
        makePlugin = [configure] {
            auto* plugin = new TestPlugin();
            configure(*plugin);
            return plugin;
        };
        return std::make_unique<vsthost::Effect>(&VSTPluginMain);
    }
    std::unique_ptr<vsthost::Effect> open() {
        return open([](TestPlugin&) {});
    }
    static TestPlugin& pluginOf(vsthost::Effect& effect) {
        return *static_cast<TestPlugin*>(effect.record().object);
    }
};

}  // namespace hosttest
