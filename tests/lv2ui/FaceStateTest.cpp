// The face's state: port values decoded and clamped as the engine encodes them,
// and only the parts that look different marked for redrawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lv2ui/FaceState.h"

namespace ferrowind::ui {
namespace {

TEST(FaceState, PortValuesMarkOnlyThePartsTheyChange) {
    struct Case {
        std::uint32_t port;
        float value;
        unsigned parts;
    };
    const Case cases[] = {
        {kHubLeftPort, 12.0f, kReelsPart},
        {kHubLeftPort, 12.0f, 0u},  // the same frame again: nothing to draw
        {kHubRightPort, 36.4f, kReelsPart},
        {kLevelLeftPort, 0.0f, kMetersPart},
        {kCounterTensPort, 2.0f, kCounterPart},
        // The knobs move the meters' red zone too.
        {kDrivePort, 6.0f, kDrivePart | kMetersPart},
        {kVolumePort, -3.0f, kVolumePart | kMetersPart},
        {kMixPort, 40.0f, kMixPart | kMetersPart},
        // Hiss and wobble leave the tape's distortion, and so the meters, alone.
        {kHissPort, 50.0f, kHissPart},
        {kFlutterPort, 0.0f, kFlutterPart},
        {kPowerPort, 0.0f, kPowerPart | kMetersPart},
        {kTapePort, 2.0f, kAllParts},
        {kTapePort, std::nanf(""), 0u},
        {3u, 1.0f, 0u},   // an audio port
        {15u, 1.0f, 0u},  // the latency port
    };
    FaceState face;
    for (const Case& c : cases) {
        SCOPED_TRACE("port " + std::to_string(c.port) + " value " + std::to_string(c.value));
        EXPECT_EQ(face.apply(c.port, c.value), c.parts);
    }
    EXPECT_EQ(face.mix, 40.0f);
    EXPECT_EQ(face.portValue(kMixPort), 40.0f);
    EXPECT_EQ(face.portValue(kHissPort), 50.0f);
    EXPECT_EQ(face.portValue(kFlutterPort), 0.0f);
    EXPECT_EQ(face.hubFrame[1], 36);
    EXPECT_EQ(face.digit[1], 2);
    EXPECT_FALSE(face.power);
    EXPECT_TRUE(face.reelMachine());
}

TEST(FaceState, ValuesOutsideAPortsRangeAreClamped) {
    FaceState face;
    face.apply(kDrivePort, 99.0f);
    face.apply(kVolumePort, -99.0f);
    face.apply(kMixPort, 150.0f);
    face.apply(kHissPort, -1.0f);
    face.apply(kFlutterPort, 1000.0f);
    face.apply(kTapePort, 7.0f);
    face.apply(kLevelRightPort, 40.0f);
    face.apply(kHubLeftPort, -5.0f);
    face.apply(kCounterHundredsPort, 12.0f);
    EXPECT_EQ(face.drive, kDriveFacts.maximum);
    EXPECT_EQ(face.volume, kVolumeFacts.minimum);
    EXPECT_EQ(face.mix, kMixFacts.maximum);
    EXPECT_EQ(face.hiss, kHissFacts.minimum);
    EXPECT_EQ(face.flutter, kFlutterFacts.maximum);
    EXPECT_EQ(face.machine, kMachineCount - 1);
    EXPECT_EQ(face.level[1], kMeterTop);
    EXPECT_EQ(face.hubFrame[0], 0);
    EXPECT_EQ(face.digit[2], kLastCounterDigit);
}

TEST(FaceState, HubFramesTurnEachHubOverItsSymmetry) {
    // Cassette hubs repeat every 60 degrees, open reels every 120, in 24 frames.
    struct Case {
        int frame;
        double degrees;
    };
    const Case cases[] = {{0, 0.0}, {12, 30.0}, {23, 57.5}, {24, 0.0}, {36, 60.0}, {47, 115.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(hubAngleDegrees(c.frame), c.degrees) << "frame " << c.frame;
}

TEST(FaceState, KnobValuesReadAsThePluginWritesThem) {
    struct Case {
        const ControlFacts& facts;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {kDriveFacts, 6.0f, "+6.0 dB"},
        {kVolumeFacts, -12.0f, "-12.0 dB"},
        {kMixFacts, 100.0f, "100 %"},
        {kMixFacts, 49.6f, "50 %"},
        {kHissFacts, 0.0f, "0 %"},
        {kFlutterFacts, 200.0f, "200 %"},
    };
    for (const Case& c : cases) {
        char text[32];
        formatControlValue(c.facts, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.facts.name;
    }
}

}  // namespace
}  // namespace ferrowind::ui
