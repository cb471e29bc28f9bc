// The Hiss and Wow & Flutter controls of the built plug-in on the bench: the
// hiss at 100 % is each machine's class of real machine, as calibrated, and
// both controls scale what they control.
#include "bench/CharacterControls.h"
#include "bench/LatencyAndNoise.h"
#include "bench/MachineMeasurements.h"
#include "bench/WowAndFlutter.h"
#include "plugin/BenchSettings.h"
#include "plugin/PluginDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

// The published S/N (A) each machine's hiss stands for (docs/character.md),
// and the hiss level beside the quiet tone that the calibration gave.
struct CalibratedMachine {
    const char* name;
    double publishedSnrDb;
    double hissAWeightedDbfs;
};

const CalibratedMachine kMachines[] = {
    {"Consumer Cassette Deck", 45.0, -52.75},
    {"Reference Japanese Tape Deck", 56.0, -66.19},
    {"Reel-to-Reel", 60.0, -56.49},
};

struct OnTheBench {
    std::shared_ptr<vsthost::Library> library = vsthost::Library::open(FERROWIND_PLUGIN);
    measure::MachineSetting setting;

    explicit OnTheBench(const std::string& name) {
        vsthost::Effect probe(library, measure::quietHost());
        for (const measure::MachineSetting& s : measure::benchSettings(probe))
            if (s.name == name) setting = s;
    }
    measure::DeviceFactory device() const { return measure::pluginFactory(library, kRate, setting); }
    std::vector<measure::ControlVariant> at(const std::vector<measure::PercentSetting>& steps) const {
        return measure::controlVariants(library, kRate, setting, steps);
    }
};

const measure::HissAtSetting& hissAt(const std::vector<measure::HissAtSetting>& readings, double percent) {
    for (const auto& reading : readings)
        if (reading.percent == percent) return reading;
    throw std::runtime_error("no reading at " + std::to_string(percent) + " %");
}

TEST(HissControl, AtFullEachMachineHissesAsItsClassAndTwiceAsLoudAtTheTop) {
    for (const CalibratedMachine& machine : kMachines) {
        SCOPED_TRACE(machine.name);
        const OnTheBench bench(machine.name);
        ASSERT_EQ(bench.setting.hiss.size(), 3u);
        const std::size_t latency = measure::wholeSampleLatency(measure::measureLatency(*bench.device()()));
        const measure::MaximumOutputLevel top =
            measure::measureDistortionSweeps(bench.device(), {}, latency).maximumOutput;
        ASSERT_TRUE(top.reached);
        const auto hiss = measure::measureHissSettings(bench.at(bench.setting.hiss), latency);

        const measure::NoiseWithTone& real = hissAt(hiss, 100.0).noise;
        ASSERT_TRUE(real.added);
        // Four times the spread that 1.49 s of noise gives the reading, so that
        // another draw of the same hiss still passes and a changed level does not.
        EXPECT_NEAR(real.aWeightedDbfs, machine.hissAWeightedDbfs, 0.1) << "the calibrated level";
        EXPECT_NEAR(top.outputDbfs - real.aWeightedDbfs, machine.publishedSnrDb, 1.0) << "S/N (A)";
        // Twice the amplitude is 6.02 dB; what the quiet tone's own modulation
        // noise adds beside it is far smaller than the tolerance.
        EXPECT_NEAR(hissAt(hiss, 200.0).noise.aWeightedDbfs - real.aWeightedDbfs, 6.02, 0.05);
        EXPECT_LT(hissAt(hiss, 0.0).noise.aWeightedDbfs, real.aWeightedDbfs - 30.0) << "no hiss";
    }
}

TEST(WowAndFlutterControl, TheTopDoublesTheMachinesOwnAndTheMiddleIsItExactly) {
    for (const CalibratedMachine& machine : kMachines) {
        SCOPED_TRACE(machine.name);
        const OnTheBench bench(machine.name);
        ASSERT_EQ(bench.setting.flutter.size(), 3u);
        const measure::FlutterReading asLoaded = measure::measureWowAndFlutter(*bench.device()());
        const auto readings = measure::measureFlutterSettings(bench.at(bench.setting.flutter));
        for (const auto& reading : readings) {
            if (reading.percent == 100.0) {
                EXPECT_EQ(reading.flutter.weightedPeak, asLoaded.weightedPeak);
            } else if (reading.percent == 200.0) {
                EXPECT_NEAR(reading.flutter.weightedPeak / asLoaded.weightedPeak, 2.0, 0.1) << "within 5 %";
            }
        }
    }
}

// At 0 % the speed is steady: the bench reads below 0.001 %. This fails on the
// two cassette decks (0.040 % and 0.007 %): their level wobble and dropouts
// move two bands split at 3 kHz, which shifts the phase of the 3150 Hz test
// tone, and the flutter meter reads that as speed. The Reel-to-Reel passes.
TEST(WowAndFlutterControl, AtZeroTheBenchReadsASteadySpeed) {
    for (const CalibratedMachine& machine : kMachines) {
        SCOPED_TRACE(machine.name);
        const OnTheBench bench(machine.name);
        ASSERT_FALSE(bench.setting.flutter.empty());
        ASSERT_EQ(bench.setting.flutter.front().percent, 0.0);
        const auto steady = measure::measureFlutterSettings(bench.at({bench.setting.flutter.front()}));
        EXPECT_LT(steady.front().flutter.weightedPeak, 0.00001) << "0.001 %";
    }
}

}  // namespace
