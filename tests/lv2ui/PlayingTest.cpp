// Playing the face with a pointer: each gesture's writes to the host, as plain
// port values within the ports' ranges.
#include <gtest/gtest.h>

#include <vector>

#include "lv2ui/Playing.h"

namespace ferrowind::ui {
namespace {

struct Recorder final : ControlSink {
    struct Write {
        std::uint32_t port;
        float value;
    };
    std::vector<Write> writes;
    void write(std::uint32_t port, float value) override { writes.push_back({port, value}); }
};

struct PlayingTest : ::testing::Test {
    FaceState face;
    Recorder host;
    Playing playing{face, host};
    const double driveX = kDriveRect.centreX(), driveY = kDriveRect.y + 40.0;
};

TEST_F(PlayingTest, DraggingAKnobFollowsThePointerFinelyWithShift) {
    playing.press(driveX, driveY, Button::Primary, false, 0);
    playing.motion(driveX, driveY - 20.0, false);  // a tenth of the travel: a tenth of 30 dB
    ASSERT_EQ(host.writes.size(), 1u);
    EXPECT_EQ(host.writes[0].port, kDrivePort);
    EXPECT_NEAR(host.writes[0].value, 3.0f, 1e-4f);
    playing.motion(driveX, driveY - 40.0, true);  // with Shift, ten times finer
    EXPECT_NEAR(host.writes.back().value, 3.3f, 1e-4f);
    playing.motion(driveX, driveY - 4000.0, false);  // far past the top: the maximum, once
    EXPECT_EQ(host.writes.back().value, kDriveFacts.maximum);
    const std::size_t count = host.writes.size();
    playing.motion(driveX, driveY - 4100.0, false);
    EXPECT_EQ(host.writes.size(), count);
    playing.release();
    playing.motion(driveX, driveY + 100.0, false);  // released: the knob stays
    EXPECT_EQ(host.writes.size(), count);
}

TEST_F(PlayingTest, WheelStepsAndDoubleClickReturnsToTheDefault) {
    const double x = kVolumeRect.centreX(), y = kVolumeRect.centreY();
    playing.press(x, y, Button::WheelUp, false, 0);
    playing.press(x, y, Button::WheelDown, true, 10);
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0].port, kVolumePort);
    EXPECT_FLOAT_EQ(host.writes[0].value, 1.0f);
    EXPECT_FLOAT_EQ(host.writes[1].value, 0.9f);
    playing.press(x, y, Button::Primary, false, 1000);
    playing.release();
    playing.press(x, y, Button::Primary, false, 1000 + Playing::kDoubleClickMs + 1);  // too slow: no double-click
    playing.release();
    EXPECT_EQ(host.writes.size(), 2u);
    playing.press(x, y, Button::Primary, false, 1000 + Playing::kDoubleClickMs + 100);
    ASSERT_EQ(host.writes.size(), 3u);
    EXPECT_EQ(host.writes[2].value, kVolumeFacts.defaultValue);
}

TEST_F(PlayingTest, TheMixKnobPlaysItsOwnPortInPercent) {
    const double x = kMixRect.centreX(), y = kMixRect.y + 40.0;
    playing.press(x, y, Button::Primary, false, 0);
    playing.motion(x, y + 20.0, false);  // a tenth of the travel down: a tenth of 100 %
    playing.release();
    playing.press(x, y, Button::WheelDown, false, 1000);
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0].port, kMixPort);
    EXPECT_NEAR(host.writes[0].value, 90.0f, 1e-4f);
    EXPECT_EQ(host.writes[1].port, kMixPort);
    EXPECT_NEAR(host.writes[1].value, 89.0f, 1e-4f);
    EXPECT_EQ(face.mix, host.writes[1].value);
    playing.press(x, y, Button::Primary, false, 2000);
    playing.release();
    playing.press(x, y, Button::Primary, false, 2100);  // a double-click: back to 100 %
    ASSERT_EQ(host.writes.size(), 3u);
    EXPECT_EQ(host.writes[2].port, kMixPort);
    EXPECT_EQ(host.writes[2].value, kMixFacts.defaultValue);
}

// Every knob, upright or compact, answers the same gestures on its own port:
// a drag over a quarter of the travel (towards the far end of its range from
// its default), a step of the wheel back and a double-click to its default.
TEST_F(PlayingTest, EveryKnobPlaysItsOwnPortWithEveryGesture) {
    std::int64_t time = 0;
    for (const KnobPlace& knob : kKnobPlaces) {
        const ControlFacts& facts = *knob.facts;
        SCOPED_TRACE(facts.name);
        host.writes.clear();
        const double x = knob.slot.area.centreX(), y = knob.slot.area.centreY();
        const bool up = facts.defaultValue < (facts.minimum + facts.maximum) / 2.0f;
        const float quarter = (facts.maximum - facts.minimum) / 4.0f * (up ? 1.0f : -1.0f);
        playing.press(x, y, Button::Primary, false, time += 1000);
        playing.motion(x, y + (up ? -1.0 : 1.0) * Playing::kDragTravel / 4.0, false);
        playing.release();
        playing.press(x, y, up ? Button::WheelDown : Button::WheelUp, false, time += 1000);
        playing.press(x, y, Button::Primary, false, time += 1000);
        playing.release();
        playing.press(x, y, Button::Primary, false, time += 100);
        playing.release();
        ASSERT_EQ(host.writes.size(), 3u);
        for (const Recorder::Write& write : host.writes) EXPECT_EQ(write.port, facts.port);
        EXPECT_NEAR(host.writes[0].value, facts.defaultValue + quarter, 1e-3f);
        EXPECT_NEAR(host.writes[1].value, facts.defaultValue + quarter + (up ? -1.0f : 1.0f), 1e-3f);
        EXPECT_EQ(host.writes[2].value, facts.defaultValue);
        EXPECT_EQ(face.*knob.value, facts.defaultValue);
    }
}

TEST_F(PlayingTest, SelectorTakesANameOrTheWheelAndTheSwitchToggles) {
    const Rect reel = selectorRow(2);
    playing.press(reel.x + 60.0, reel.centreY(), Button::Primary, false, 0);
    playing.press(reel.x + 60.0, reel.centreY(), Button::Primary, false, 500);  // already chosen
    playing.press(reel.x + 60.0, reel.centreY(), Button::WheelUp, false, 900);
    playing.press(kPowerRect.centreX(), kPowerRect.centreY(), Button::Primary, false, 1000);
    playing.press(kPowerRect.centreX(), kPowerRect.centreY(), Button::Primary, false, 2000);
    playing.press(5.0, 5.0, Button::Primary, false, 3000);  // the panel: nothing
    ASSERT_EQ(host.writes.size(), 4u);
    EXPECT_EQ(host.writes[0].port, kTapePort);
    EXPECT_EQ(host.writes[0].value, 2.0f);
    EXPECT_EQ(host.writes[1].value, 1.0f);
    EXPECT_EQ(host.writes[2].port, kPowerPort);
    EXPECT_EQ(host.writes[2].value, 0.0f);
    EXPECT_EQ(host.writes[3].value, 1.0f);
}

}  // namespace
}  // namespace ferrowind::ui
