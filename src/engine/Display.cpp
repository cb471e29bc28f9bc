// The tape machine's face, published through the display parameters every 40 ms
// of processed audio: two output meters, two turning reel hubs and a
// three-digit counter of right-hub revolutions. Only changed values are
// published, so a steady picture costs the host nothing.
#include <algorithm>
#include <cmath>

#include "engine/Ferrowind.h"

using namespace ferrowind;

namespace {

constexpr float kMeterFall = 20.0f;  // dB per second
constexpr float kMeterStep = 0.1f;   // smaller changes are not published

// How the reels of a machine turn (degrees per second) and look.
struct ReelMotion {
    double leftSpeed;
    double rightSpeed;
    HubLook look;
};
constexpr ReelMotion kCassetteReels{120.0, 189.47368421052633, kCassetteHub};
constexpr ReelMotion kReelToReel{90.0, 140.4, kReelHub};

}  // namespace

void Ferrowind::updateMeters(std::int32_t sampleCount) {
    meterCountdown -= sampleCount;
    if (meterCountdown > 0) return;
    // The interval plus the last block's overshoot; the overshoot is not carried over.
    const std::int32_t elapsed = meterInterval - meterCountdown;
    meterCountdown = meterInterval;
    const float seconds = static_cast<float>(elapsed) / static_cast<float>(engineSampleRate);

    for (std::int32_t k = 0; k < 2; ++k) {
        // Single precision throughout (the float log10). Not a number reads as silence.
        float level =
            peakLevel[k] > 1e-9f ? std::fmaf(std::log10(peakLevel[k]), 20.0f, kMeterReadingAtFullScale) : -200.0f;
        level = std::min(std::max(level, kMeterBottom), kMeterTop);
        meterLevel[k] = std::max(level, meterLevel[k] - kMeterFall * seconds);
        peakLevel[k] = 0.0f;
        publishMeter(kLevelLeft + k, meterLevel[k]);
    }
    updateTransport(seconds);
}

void Ferrowind::publishMeter(std::int32_t index, float level) {
    float& published = meterPublished[index - kLevelLeft];
    if (std::fabs(level - published) < kMeterStep) return;
    published = level;
    publishDisplayValue(index, kesto::clampUnit((level - kMeterBottom) / (kMeterTop - kMeterBottom)));
}

// The hubs and the counter move only while signal is present; the picture
// follows the tape control at once, also during a model crossfade.
void Ferrowind::updateTransport(float seconds) {
    const ReelMotion& reels = reelReading(cell(kTape)) ? kReelToReel : kCassetteReels;
    const double speeds[2] = {reels.leftSpeed, reels.rightSpeed};

    for (std::int32_t k = 0; k < 2; ++k) {
        if (signalPresent) hubAngle[k] = std::fmod(std::fma(speeds[k], static_cast<double>(seconds), hubAngle[k]), 360.0);
        const double period = reels.look.symmetryDegrees;
        const double phase = std::fmod(hubAngle[k], period) / period;
        const std::int32_t frame =
            static_cast<std::int32_t>(phase * kHubFramesPerLook) % kHubFramesPerLook + reels.look.firstFrame;
        if (frame != hubFrame[k]) {
            hubFrame[k] = frame;
            const float encoded = static_cast<float>(frame) / static_cast<float>(kLastHubFrame);
            publishDisplayValue(kHubLeft + k, kesto::clampUnit(encoded));
        }
    }

    if (signalPresent) {
        counterPosition = std::fmod(reels.rightSpeed * static_cast<double>(seconds) / 360.0 + counterPosition, 1000.0);
    }
    std::int32_t revolutions = static_cast<std::int32_t>(counterPosition);
    for (std::int32_t j = 0; j < kCounterDigitCount; ++j) {
        const std::int32_t digit = revolutions % 10;
        revolutions /= 10;
        if (digit != counterDigit[j]) {
            counterDigit[j] = digit;
            const float encoded = static_cast<float>(digit) / static_cast<float>(kLastCounterDigit);
            publishDisplayValue(kCounterUnits + j, kesto::clampUnit(encoded));
        }
    }
}

// The engine's own write of a display value: the cell, the plug-in's change
// hook, and the host (audioMasterAutomate) when one is attached.
void Ferrowind::publishDisplayValue(std::int32_t index, float normalised) {
    if (!isParameterIndex(index)) return;
    storeCell(index, normalised);
    parameterChanged(index, parameter(index).toPlain(normalised));
    notifyHost(index, normalised);
}

// After a reset the host learns the controls' values once, at the end of the
// first block.
void Ferrowind::announceControls() {
    if (!announcePending) return;
    announcePending = false;
    if (hostCallback == nullptr || effect == nullptr) return;
    for (std::int32_t index : kControls) notifyHost(index, cell(index));
}
