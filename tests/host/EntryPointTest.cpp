// The entry point and the three callbacks of the effect record.
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "HostFixture.h"
#include "host/HostRequests.h"

namespace hosttest {
namespace {

using EntryPointTest = HostFixture;

TEST_F(EntryPointTest, RecordCarriesTheInstanceIdentity) {
    auto effect = open();
    const AEffect& record = effect->record();
    EXPECT_EQ(record.magic, kEffectMagic);
    EXPECT_EQ(record.flags, effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(record.numPrograms, 1);
    EXPECT_EQ(record.numParams, 3);
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.initialDelay, 7);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.uniqueID, vstFourCharCode('T', 'e', 's', 't'));
    EXPECT_EQ(record.version, 1234);
    EXPECT_EQ(record.process, nullptr);
    EXPECT_EQ(record.processDoubleReplacing, nullptr);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_EQ(record.resvd1, 0);
    EXPECT_EQ(record.realQualities, 0);
    for (char byte : record.future) EXPECT_EQ(byte, 0);

    TestPlugin& plugin = pluginOf(*effect);
    EXPECT_EQ(plugin.effect, effect->raw());
    EXPECT_NE(plugin.hostCallback, nullptr);
}

TEST_F(EntryPointTest, AsksTheHostVersionFirstAndGivesUpOnZero) {
    auto effect = open();
    ASSERT_FALSE(effect->calls().empty());
    const vsthost::HostCall& first = effect->calls().front();
    EXPECT_EQ(first.opcode, audioMasterVersion);
    EXPECT_FALSE(first.hasEffect);
    EXPECT_FALSE(first.hasPtr);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.value, 0);

    vsthost::HostOptions refusing;
    refusing.versionAnswer = 0;
    const int constructedBefore = counters.constructed;
    EXPECT_EQ(vsthost::Effect::tryCreate(&VSTPluginMain, refusing), nullptr);
    EXPECT_EQ(counters.constructed, constructedBefore) << "nothing is made for a refusing host";
}

TEST_F(EntryPointTest, WorksWithoutAHostCallback) {
    AEffect* effect = VSTPluginMain(nullptr);
    ASSERT_NE(effect, nullptr);
    float samples[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float* channels[2] = {samples, samples + 4};
    effect->processReplacing(effect, channels, channels, 4);
    EXPECT_EQ(samples[0], 2.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(counters.destroyed, 1);
}

TEST_F(EntryPointTest, FailedConstructionReturnsNull) {
    makePlugin = []() -> kesto::Plugin* { throw std::bad_alloc(); };
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
    makePlugin = []() -> kesto::Plugin* { throw std::runtime_error("no"); };
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
}

TEST_F(EntryPointTest, SetParameterClampsIgnoresNanAndBadIndices) {
    auto effect = open();
    struct Case {
        float value, stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.25f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        effect->setParameter(0, c.value);
        EXPECT_EQ(effect->getParameter(0), c.stored) << c.value;
    }
    effect->setParameter(-1, 0.5f);
    effect->setParameter(3, 0.5f);
    EXPECT_EQ(effect->getParameter(-1), 0.0f);
    EXPECT_EQ(effect->getParameter(3), 0.0f);
    EXPECT_EQ(effect->getParameter(1), 1.0f);
}

TEST_F(EntryPointTest, ProcessReplacingWithoutFramesDoesNothing) {
    auto effect = open();
    effect->processEvents({{0, 0x90, 60, 100}});
    float input[4] = {1, 1, 1, 1};
    float output[4] = {7, 7, 7, 7};
    float* inputs[2] = {input, input};
    float* outputs[2] = {output, output};
    for (std::int32_t frames : {0, -1, -4096}) effect->processReplacing(inputs, outputs, frames);
    EXPECT_EQ(output[0], 7.0f);
    EXPECT_EQ(counters.prepared, 0);
    EXPECT_EQ(counters.resets, 0);
    EXPECT_EQ(counters.processed, 0);

    effect->processReplacing(inputs, outputs, 4);
    EXPECT_EQ(counters.midiEventsSeen, 1) << "the event stayed queued";
    EXPECT_EQ(output[3], 2.0f);
}

TEST_F(EntryPointTest, OneTimeRequestPerBlock) {
    auto effect = open();
    effect->clearCalls();
    vsthost::AudioBuffer buffer(2, 100);
    effect->processInPlace(buffer, 32);  // 32 + 32 + 32 + 4
    const auto timeCalls = effect->callsWith(audioMasterGetTime);
    ASSERT_EQ(timeCalls.size(), 4u);
    for (const vsthost::HostCall& call : timeCalls) {
        EXPECT_EQ(call.value, kesto::vst::kTimeInfoRequest);
        EXPECT_EQ(call.index, 0);
        EXPECT_TRUE(call.hasEffect);
        EXPECT_FALSE(call.hasPtr);
    }
    EXPECT_EQ(effect->timeInfo().samplePos, 100.0);
}

TEST_F(EntryPointTest, InstancesAreIndependent) {
    auto first = open();
    auto second = open();
    first->setParameter(0, 1.0f);
    EXPECT_EQ(second->getParameter(0), 0.5f);
    first.reset();
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(second->effectName(), "Test Effect");
}

}  // namespace
}  // namespace hosttest
