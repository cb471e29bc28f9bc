#include "MachineFace.h"

#include "DisplayParameters.h"
#include "engine/PublishedParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using ferrowind::kMeterBottom;
constexpr float kMeterRangeDb = ferrowind::kMeterTop - kMeterBottom;
constexpr int kMeterCells = 8;

// Four positions per symmetry period, turning clockwise; cassette hubs and reel
// hubs look different.
const char* const kCassetteUnicode[] = {"\u25D0", "\u25D3", "\u25D1", "\u25D2"};  // ◐ ◓ ◑ ◒
const char* const kReelUnicode[] = {"\u25F4", "\u25F7", "\u25F6", "\u25F5"};      // ◴ ◷ ◶ ◵
const char* const kCassetteAscii[] = {"|", "/", "-", "\\"};
const char* const kReelAscii[] = {"+", "x", "+", "x"};

std::string hubGlyph(int frame, Glyphs glyphs) {
    const bool reel = frame >= ferrowind::kReelHub.firstFrame;
    const int position = (frame % ferrowind::kHubFramesPerLook) * 4 / ferrowind::kHubFramesPerLook;
    if (glyphs == Glyphs::unicode) return (reel ? kReelUnicode : kCassetteUnicode)[position];
    return (reel ? kReelAscii : kCassetteAscii)[position];
}

std::string meter(char side, float levelDb, Glyphs glyphs) {
    char number[16];
    if (ferrowind::meterReadsSilence(levelDb)) {
        std::snprintf(number, sizeof number, "%5s", "-INF");
    } else {
        std::snprintf(number, sizeof number, "%+5.1f", static_cast<double>(levelDb));
    }
    const float fraction = std::clamp((levelDb - kMeterBottom) / kMeterRangeDb, 0.0f, 1.0f);
    const int lit = static_cast<int>(std::lround(fraction * kMeterCells));
    std::string bar;
    for (int cell = 0; cell < kMeterCells; ++cell) {
        if (glyphs == Glyphs::unicode) {
            bar += cell < lit ? "\u25AE" : "\u25AF";  // ▮ ▯
        } else {
            bar += cell < lit ? '#' : '.';
        }
    }
    return std::string(1, side) + ' ' + number + ' ' + bar;
}

float normalisedToLevelDb(float value) { return value * kMeterRangeDb + kMeterBottom; }

int normalisedToStep(float value, int lastStep) {
    return std::clamp(static_cast<int>(std::lround(value * static_cast<float>(lastStep))), 0, lastStep);
}

}  // namespace

std::vector<std::string> drawFace(const FaceReading& reading, Glyphs glyphs) {
    char counter[8];
    std::snprintf(counter, sizeof counter, "%03d", std::clamp(reading.counter, 0, 999));
    std::vector<std::string> parts{std::string("[") + counter + "] " + hubGlyph(reading.hubFrame[0], glyphs) + ' ' +
                                   hubGlyph(reading.hubFrame[1], glyphs) + "  " +
                                   meter('L', reading.levelDb[0], glyphs) + "  " +
                                   meter('R', reading.levelDb[1], glyphs)};
    // At 100 % the machine is heard alone, as it always was, and the line says nothing more.
    if (reading.mixPercent && *reading.mixPercent < 100.0f) {
        char mix[24];
        ferrowind::printPercent(mix, sizeof mix, *reading.mixPercent);
        parts.push_back(std::string("mix ") + mix);
    }
    return parts;
}

std::string meterLegend() {
    char text[48];
    std::snprintf(text, sizeof text, "meters (L, R): 0 dB = %g dBFS", -static_cast<double>(ferrowind::kMeterReadingAtFullScale));
    return text;
}

std::optional<MachineFace> MachineFace::find(const PluginControls& controls) {
    std::array<std::int32_t, kDisplayParameterIds.size()> indices{};
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const ParameterInfo* parameter = controls.find(kDisplayParameterIds[k]);
        if (parameter == nullptr || !parameter->display) return std::nullopt;
        indices[k] = parameter->index;
    }
    // In the order of kDisplayParameterIds: meters, hubs, counter digits from the units up.
    MachineFace face;
    face.levels_ = {indices[0], indices[1]};
    face.hubs_ = {indices[2], indices[3]};
    face.digits_ = {indices[4], indices[5], indices[6]};
    const ParameterInfo* mix = controls.find(ferrowind::publishedParameter(ferrowind::kMix).id);
    if (mix != nullptr && !mix->display) face.mix_ = mix->index;
    return face;
}

FaceReading MachineFace::read(vsthost::Effect& effect) const {
    FaceReading reading;
    for (std::size_t side = 0; side < 2; ++side) {
        reading.levelDb[side] = normalisedToLevelDb(effect.getParameter(levels_[side]));
        reading.hubFrame[side] = normalisedToStep(effect.getParameter(hubs_[side]), ferrowind::kLastHubFrame);
    }
    constexpr int last = ferrowind::kLastCounterDigit;
    reading.counter = normalisedToStep(effect.getParameter(digits_[0]), last) +
                      10 * normalisedToStep(effect.getParameter(digits_[1]), last) +
                      100 * normalisedToStep(effect.getParameter(digits_[2]), last);
    if (mix_ >= 0) {
        const ferrowind::PublishedParameter& mix = ferrowind::publishedParameter(ferrowind::kMix);
        reading.mixPercent = mix.minimum + std::clamp(effect.getParameter(mix_), 0.0f, 1.0f) * (mix.maximum - mix.minimum);
    }
    return reading;
}
