#include "bench/Aliasing.h"

#include "analysis/Harmonics.h"
#include "analysis/Spectrum.h"
#include "analysis/StrongestSpur.h"
#include "bench/BenchFloor.h"
#include "bench/Stimulus.h"

namespace measure {

namespace {

struct SpurBesideTone {
    Spur spur;
    double db = 0.0;         // relative to the tone
    double toneDbfs = 0.0;
};

SpurBesideTone spurBesideTone(const Spectrum& spectrum, double toneHz) {
    const Spur spur = strongestSpur(spectrum, toneHz);
    const double toneDbfs = dbfsOf(spectrum.amplitude(toneHz, harmonicBandHalfWidth(1, toneHz)));
    return {spur, dbfsOf(spur.amplitude) - toneDbfs, toneDbfs};
}

}  // namespace

std::vector<double> aliasingTones(double sampleRate) {
    const double centres[] = {1000.0, 1250.0, 1600.0, 2000.0, 2500.0,  3150.0,  4000.0,
                              5000.0, 6300.0, 8000.0, 10000.0, 12500.0, 16000.0, 20000.0};
    std::vector<double> tones;
    for (double hz : centres)
        if (hz + harmonicBandHalfWidth(1, hz) < sampleRate / 2.0) tones.push_back(hz);
    return tones;
}

std::vector<AliasReading> measureAliasing(Device& device, const std::vector<double>& tones, double levelDbfs,
                                          const SteppedToneTiming& timing) {
    const double rate = device.sampleRate();
    const SteppedTones played = playSteppedTones(device, tones, amplitudeOf(levelDbfs), timing);
    std::vector<AliasReading> readings;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const SpurBesideTone floor = spurBesideTone(Spectrum(played.sent(i), played.window, rate), tones[i]);
        const SpurBesideTone alias = spurBesideTone(Spectrum(played.received(i), played.window, rate), tones[i]);
        AliasReading reading;
        reading.toneHz = tones[i];
        reading.floorDb = floor.db;
        reading.toneGainDb = alias.toneDbfs - floor.toneDbfs;
        reading.found = risesAboveFloor(alias.db, floor.db);
        if (reading.found) {
            reading.aliasHz = alias.spur.hz;
            reading.aliasDb = alias.db;
        }
        readings.push_back(reading);
    }
    return readings;
}

const AliasReading* AliasingSweep::worst(double highestToneHz) const {
    const AliasReading* highest = nullptr;
    for (const AliasReading& reading : tones) {
        if (!reading.found || reading.toneHz > highestToneHz) continue;
        if (highest == nullptr || reading.aliasDb > highest->aliasDb) highest = &reading;
    }
    return highest;
}

}  // namespace measure
