// The LV2 boundary linked in: port values through the registry's mappings, the
// settings a host makes before the first block, the transport from the time
// port, the face on the output ports, and the host behaviours it must take
// calmly (in-place buffers, new buffers between runs, long blocks, repeated
// activation, absurd sample rates, many instances).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Lv2Fixture.h"
#include "RecordingPlugin.h"
#include "TimeSequence.h"
#include "engine/Ferrowind.h"
#include "lv2/Lv2Instance.h"
#include "lv2/PortLayout.h"
#include "lv2host/Lv2Host.h"

using ferrowind::lv2::Lv2Instance;
using lv2test::Stereo;
namespace lv2 = ferrowind::lv2;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A host's side of one instance: its features, control values and buffers.
struct Host {
    lv2host::UridMap map;
    lv2host::Features features;
    float controls[ferrowind::kParameterCount] = {};
    float latency = -1.0f;

    // The control ports start at the parameters' defaults, as a host sets them.
    Host(bool offerMap, std::int32_t longestBlock) : features(map, setup(offerMap, longestBlock)) {
        for (std::int32_t i = 0; i < ferrowind::kParameterCount; ++i)
            controls[i] = ferrowind::publishedParameter(i).defaultValue;
    }
    static lv2host::HostSetup setup(bool offerMap, std::int32_t longestBlock) {
        lv2host::HostSetup s;
        s.offerUridMap = offerMap;
        s.maxBlockLength = longestBlock;
        return s;
    }

    std::unique_ptr<Lv2Instance> instantiate(std::unique_ptr<kesto::Plugin> plugin, double rate = 44100.0) {
        auto instance = std::make_unique<Lv2Instance>(std::move(plugin), rate, features.list());
        for (std::uint32_t i = 0; i < ferrowind::kParameterCount; ++i)
            instance->connectPort(lv2::parameterPort(static_cast<std::int32_t>(i)), &controls[i]);
        instance->connectPort(lv2::kLatencyPort, &latency);
        return instance;
    }
    std::unique_ptr<Lv2Instance> ferrowind(double rate = 44100.0) {
        return instantiate(std::unique_ptr<kesto::Plugin>(kesto::createPlugin()), rate);
    }
};

// Runs `in` through the instance in calls of `block` frames, with separate
// (or, in place, the same) input and output buffers connected before each call.
Stereo runThrough(Lv2Instance& instance, const Stereo& in, std::size_t block, bool inPlace = false) {
    Stereo work = in;
    Stereo out(in.frames());
    Stereo& target = inPlace ? work : out;
    for (std::size_t done = 0; done < in.frames(); done += block) {
        const std::size_t n = std::min(block, in.frames() - done);
        instance.connectPort(lv2::kInputLeft, work.left.data() + done);
        instance.connectPort(lv2::kInputRight, work.right.data() + done);
        instance.connectPort(lv2::kOutputLeft, target.left.data() + done);
        instance.connectPort(lv2::kOutputRight, target.right.data() + done);
        instance.run(static_cast<std::uint32_t>(n));
    }
    return target;
}

// A recording plug-in with the port layout's parameters.
std::unique_ptr<testing_support::RecordingPlugin> recordingPlugin() {
    auto plugin = std::make_unique<testing_support::RecordingPlugin>();
    for (std::int32_t i = 0; i < ferrowind::kParameterCount; ++i) {
        kesto::Parameter p;
        p.id = "p" + std::to_string(i);
        p.minValue = -10.0f;
        p.maxValue = 10.0f;
        plugin->addParameter(p);
    }
    return plugin;
}

struct PortCase {
    std::int32_t parameter;
    float portValue;
    float normalised;  // stored afterwards
};

TEST(Lv2ControlPorts, MapPlainValuesThroughTheRegistryAndClampThem) {
    const PortCase cases[] = {
        {ferrowind::kVolume, 0.0f, 24.0f / 36.0f}, {ferrowind::kVolume, 12.0f, 1.0f},
        {ferrowind::kVolume, 100.0f, 1.0f},        {ferrowind::kVolume, -100.0f, 0.0f},
        {ferrowind::kDrive, 6.0f, 18.0f / 30.0f},  {ferrowind::kDrive, -12.0f, 0.0f},
        {ferrowind::kTape, 0.0f, 0.0f},            {ferrowind::kTape, 2.0f, 1.0f},
        {ferrowind::kTape, 7.0f, 1.0f},            {ferrowind::kTape, -3.0f, 0.0f},
        {ferrowind::kPower, 0.0f, 0.0f},           {ferrowind::kPower, 0.3f, 1.0f},
        {ferrowind::kPower, 1.0f, 1.0f},
    };
    for (const PortCase& c : cases) {
        Host host(true, 0);
        auto instance = host.ferrowind();
        instance->activate();
        host.controls[c.parameter] = c.portValue;
        runThrough(*instance, lv2test::music(64), 64);
        EXPECT_EQ(instance->plugin().cell(c.parameter), c.normalised)
            << "parameter " << c.parameter << " port value " << c.portValue;
    }
}

TEST(Lv2ControlPorts, IgnoreValuesThatAreNotFinite) {
    Host host(true, 0);
    auto instance = host.ferrowind();
    instance->activate();
    host.controls[ferrowind::kVolume] = 6.0f;
    runThrough(*instance, lv2test::music(64), 64);
    for (float bad : {kNaN, kInf, -kInf}) {
        host.controls[ferrowind::kVolume] = bad;
        const Stereo out = runThrough(*instance, lv2test::music(64), 64);
        EXPECT_EQ(instance->plugin().cell(ferrowind::kVolume), 30.0f / 36.0f) << bad;
        EXPECT_TRUE(lv2test::allFinite(out));
    }
}

// A port is applied when its value changes, not every block, as a VST host
// calls setParameter; and the values a host sets before the first block are
// where the plug-in starts (one reset at that block's start), not a change.
TEST(Lv2ControlPorts, ApplyChangesOnlyAndStartFromTheFirstBlocksSettings) {
    Host host(true, 0);
    auto owned = recordingPlugin();
    testing_support::RecordingPlugin& plugin = *owned;
    auto instance = host.instantiate(std::move(owned));
    for (float& c : host.controls) c = 0.0f;
    host.controls[0] = 3.0f;
    instance->activate();
    plugin.log.clear();
    for (int block = 0; block < 3; ++block) runThrough(*instance, lv2test::music(32), 32);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"reset", "process", "process", "process"}));
    ASSERT_EQ(plugin.changes.size(), 7u) << "the seven control ports, once each";
    EXPECT_FLOAT_EQ(plugin.changes[0].plain, 3.0f);

    plugin.log.clear();
    host.controls[0] = 4.0f;
    runThrough(*instance, lv2test::music(32), 32);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"process"})) << "a later change glides, it does not reset";
    ASSERT_EQ(plugin.changes.size(), 8u);
    EXPECT_FLOAT_EQ(plugin.changes[7].plain, 4.0f);
}

class Lv2Transport : public ::testing::Test {
protected:
    // The context of one block of n frames, with the time port's current sequence.
    kesto::ProcessContext block(std::uint32_t n = 480) {
        runThrough(*instance, lv2test::music(n), n);
        sequence->clear();
        return plugin->processCalls.back().context;
    }
    void start(bool offerMap) {
        host = std::make_unique<Host>(offerMap, 0);
        auto owned = recordingPlugin();
        plugin = owned.get();
        instance = host->instantiate(std::move(owned), 48000.0);
        sequence = std::make_unique<lv2test::TimeSequence>(host->map.feature());
        instance->connectPort(lv2::kTimePort, sequence->data());
        instance->activate();
    }
    std::unique_ptr<Host> host;
    testing_support::RecordingPlugin* plugin = nullptr;
    std::unique_ptr<Lv2Instance> instance;
    std::unique_ptr<lv2test::TimeSequence> sequence;
};

TEST_F(Lv2Transport, FollowsTheHostsPositionAndRunsOnBetweenPositions) {
    start(true);
    EXPECT_FALSE(block().timeInfoValid) << "no position yet: no transport, as with a silent VST host";

    sequence->add({96000, 1.0f, 2, 1.5f, 4.0f, 4, 120.0f});
    kesto::ProcessContext c = block(480);
    EXPECT_TRUE(c.timeInfoValid);
    EXPECT_TRUE(c.playing);
    EXPECT_TRUE(c.tempoValid);
    EXPECT_TRUE(c.ppqValid);
    EXPECT_EQ(c.samplePosition, 96000.0);
    EXPECT_EQ(c.tempo, 120.0);
    EXPECT_DOUBLE_EQ(c.ppqPosition, 9.5);
    EXPECT_DOUBLE_EQ(c.barStartPosition, 8.0);
    EXPECT_EQ(c.timeSigNumerator, 4);
    EXPECT_EQ(c.timeSigDenominator, 4);

    // 480 frames at 48 kHz and 120 bpm are 0.02 quarter notes.
    c = block();
    EXPECT_EQ(c.samplePosition, 96480.0);
    EXPECT_DOUBLE_EQ(c.ppqPosition, 9.52);

    // A position stamped 100 frames into the block: the block began 100 frames earlier.
    sequence->add({200100, 1.0f, 1, 3.0f, 6.0f, 8, 90.0f}, 100);
    c = block();
    EXPECT_EQ(c.samplePosition, 200000.0);
    EXPECT_EQ(c.timeSigNumerator, 6);
    EXPECT_EQ(c.timeSigDenominator, 8);
    EXPECT_DOUBLE_EQ(c.ppqPosition, 4.5 - 100.0 * 90.0 / 60.0 / 48000.0);
    EXPECT_DOUBLE_EQ(c.barStartPosition, 3.0);

    sequence->add({5000, 0.0f, 0, 0.0f, 4.0f, 4, 120.0f});
    block();
    c = block();
    EXPECT_FALSE(c.playing);
    EXPECT_EQ(c.samplePosition, 5000.0) << "a stopped transport stays put";
}

TEST_F(Lv2Transport, WithoutUridMapThePositionCannotBeReadAndIsIgnored) {
    start(false);
    sequence->add({96000, 1.0f, 2, 1.5f, 4.0f, 4, 120.0f});
    EXPECT_FALSE(block().timeInfoValid);
}

TEST(Lv2Face, OutputPortsShowMetersHubFramesCounterDigitsAndLatency) {
    Host host(true, 0);
    auto instance = host.ferrowind();
    float hubsAtStart[2] = {-1.0f, -1.0f};
    instance->activate();
    runThrough(*instance, lv2test::music(64), 64);
    hubsAtStart[0] = host.controls[ferrowind::kHubLeft];
    hubsAtStart[1] = host.controls[ferrowind::kHubRight];
    runThrough(*instance, lv2test::music(44100), 512);

    EXPECT_EQ(host.latency, 127.0f);
    for (std::int32_t i : {ferrowind::kLevelLeft, ferrowind::kLevelRight}) {
        EXPECT_GT(host.controls[i], -40.0f) << "a meter in dB shows the signal";
        EXPECT_LE(host.controls[i], 12.0f);
    }
    for (std::int32_t i = ferrowind::kHubLeft; i <= ferrowind::kCounterHundreds; ++i) {
        const float v = host.controls[i];
        const float last = i <= ferrowind::kHubRight ? 47.0f : 9.0f;
        EXPECT_EQ(v, std::round(v)) << "port " << i << " shows a whole number";
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, last);
    }
    EXPECT_NE(host.controls[ferrowind::kHubLeft], hubsAtStart[0]) << "the reels turn while signal is present";
    // The reference deck's counter after a second of signal: 189.47/360 revolutions, still 000.
    EXPECT_EQ(host.controls[ferrowind::kCounterUnits], 0.0f);
}

// An output port shows, in the table's own units, every value the engine can
// publish: each hub frame and counter digit as itself, the meters over their scale.
TEST(Lv2Face, OutputPortsDecodeEveryPublishedValue) {
    const std::unique_ptr<kesto::Plugin> plugin(kesto::createPlugin());
    for (std::int32_t i = 0; i < ferrowind::kParameterCount; ++i) {
        const ferrowind::PublishedParameter& published = ferrowind::publishedParameter(i);
        EXPECT_EQ(lv2::isOutputParameter(i), published.output) << published.id;
        if (!published.output) continue;
        const kesto::Parameter& p = plugin->parameter(i);
        if (ferrowind::countsWholeNumbers(published.kind)) {
            for (std::int32_t n = 0; static_cast<float>(n) <= published.maximum; ++n)
                EXPECT_EQ(lv2::displayPortValue(p, i, static_cast<float>(n) / published.maximum), static_cast<float>(n))
                    << published.id;
        } else {
            EXPECT_EQ(lv2::displayPortValue(p, i, 0.0f), published.minimum) << published.id;
            EXPECT_EQ(lv2::displayPortValue(p, i, 1.0f), published.maximum) << published.id;
        }
    }
}

// Each of these must give the audio of a plain run: the same plug-in fed in one
// way and the other.
TEST(Lv2HostBehaviour, InPlaceBuffersNewBuffersAndLongBlocksChangeNothing) {
    const Stereo in = lv2test::music(8192);
    Host plainHost(true, 512);
    auto plain = plainHost.ferrowind();
    plain->activate();
    const Stereo expected = runThrough(*plain, in, 512);

    Host inPlaceHost(true, 512);
    auto inPlace = inPlaceHost.ferrowind();
    inPlace->activate();
    EXPECT_TRUE(runThrough(*inPlace, in, 512, true) == expected) << "input and output in one buffer";

    // Announced 64, then handed 4096 at once; and with no announcement at all.
    for (std::int32_t announced : {64, 0}) {
        Host host(true, announced);
        auto instance = host.ferrowind();
        instance->activate();
        EXPECT_TRUE(runThrough(*instance, in, 4096) == expected) << "announced " << announced;
    }
}

TEST(Lv2HostBehaviour, RepeatedActivationStartsAfreshEachTime) {
    const Stereo in = lv2test::music(6000);
    Host host(true, 0);
    host.controls[ferrowind::kDrive] = 9.0f;
    auto instance = host.ferrowind();
    instance->activate();
    const Stereo first = runThrough(*instance, in, 300);
    instance->activate();
    instance->activate();
    EXPECT_TRUE(runThrough(*instance, in, 300) == first);
}

TEST(Lv2HostBehaviour, AnySampleRateInstantiatesAndRunsFinite) {
    for (double rate : {0.0, -44100.0, 1.0, 999.0, 1e12, static_cast<double>(kNaN), static_cast<double>(kInf),
                        22050.0, 384000.0}) {
        Host host(true, 0);
        auto instance = host.ferrowind(rate);
        instance->activate();
        EXPECT_TRUE(lv2test::allFinite(runThrough(*instance, lv2test::music(4096), 1024))) << rate;
        EXPECT_EQ(host.latency, 127.0f) << rate;
    }
}

TEST(Lv2HostBehaviour, ManyInstancesRunInterleavedAsEachAlone) {
    constexpr int kInstances = 6;
    const Stereo in = lv2test::music(4096);
    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<std::unique_ptr<Lv2Instance>> instances;
    std::vector<Stereo> alone;
    for (int k = 0; k < kInstances; ++k) {
        Host soloHost(true, 0);
        soloHost.controls[ferrowind::kTape] = static_cast<float>(k % 3);
        soloHost.controls[ferrowind::kDrive] = static_cast<float>(k * 3);
        auto solo = soloHost.ferrowind();
        solo->activate();
        alone.push_back(runThrough(*solo, in, 256));

        hosts.push_back(std::make_unique<Host>(true, 0));
        hosts.back()->controls[ferrowind::kTape] = static_cast<float>(k % 3);
        hosts.back()->controls[ferrowind::kDrive] = static_cast<float>(k * 3);
        instances.push_back(hosts.back()->ferrowind());
        instances.back()->activate();
    }
    std::vector<Stereo> together(kInstances, Stereo(in.frames()));
    for (std::size_t done = 0; done < in.frames(); done += 256)
        for (int k = 0; k < kInstances; ++k) {
            Stereo part(256);
            std::copy_n(in.left.begin() + static_cast<std::ptrdiff_t>(done), 256, part.left.begin());
            std::copy_n(in.right.begin() + static_cast<std::ptrdiff_t>(done), 256, part.right.begin());
            const Stereo out = runThrough(*instances[static_cast<std::size_t>(k)], part, 256);
            std::copy_n(out.left.begin(), 256, together[static_cast<std::size_t>(k)].left.begin() + static_cast<std::ptrdiff_t>(done));
            std::copy_n(out.right.begin(), 256, together[static_cast<std::size_t>(k)].right.begin() + static_cast<std::ptrdiff_t>(done));
        }
    for (int k = 0; k < kInstances; ++k) EXPECT_TRUE(together[static_cast<std::size_t>(k)] == alone[static_cast<std::size_t>(k)]) << k;
}

}  // namespace
