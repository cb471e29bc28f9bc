#include "machine/QualityComparison.h"

#include <algorithm>
#include <cmath>

#include "bench/Distortion.h"
#include "bench/FrequencyResponse.h"
#include "bench/LevelSwing.h"
#include "machine/MachineDevice.h"

namespace measure {

namespace {

double largerDifference(double largest, double a, double b) { return std::max(largest, std::fabs(a - b)); }

double dbOf(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace

std::optional<double> worstAliasReInputDb(const AliasingSweep& sweep, double highestToneHz) {
    std::optional<double> worst;
    for (const AliasReading& reading : sweep.tones)
        if (reading.found && reading.toneHz <= highestToneHz)
            worst = std::max(worst.value_or(reading.aliasReInputDb()), reading.aliasReInputDb());
    return worst;
}

QualityFigures compareQualities(int model, const QualityPlan& plan) {
    const auto factory = [&](TapeQuality quality, double driveDb, double flutterScale = 1.0) {
        return machineFactory(plan.sampleRate, {model, quality, driveDb, flutterScale});
    };
    SteppedToneTiming timing;
    timing.latencySamples = static_cast<std::size_t>(kTapeMachineLatency);

    QualityFigures figures;
    figures.model = model;
    const std::vector<double> tones = aliasingTones(plan.sampleRate);
    const auto sweep = [&](TapeQuality quality, double flutterScale) {
        return AliasingSweep{plan.driveDb, measureAliasing(*factory(quality, plan.driveDb, flutterScale)(), tones,
                                                           plan.aliasingDbfs, timing)};
    };
    figures.standard = sweep(TapeQuality::Standard, 1.0);
    figures.high = sweep(TapeQuality::High, 1.0);
    figures.steadyStandard = sweep(TapeQuality::Standard, 0.0);
    figures.steadyHigh = sweep(TapeQuality::High, 0.0);
    if (!plan.compareCharacter) return figures;

    std::vector<double> below;
    for (double hz : responseFrequencies())
        if (hz <= plan.matchBelowHz) below.push_back(hz);
    for (double level : {-20.0, 0.0}) {
        const ResponseCurve s = measureResponse(*factory(TapeQuality::Standard, 0.0)(), level, below, timing);
        const ResponseCurve h = measureResponse(*factory(TapeQuality::High, 0.0)(), level, below, timing);
        for (std::size_t i = 0; i < s.db.size(); ++i)
            figures.responseDb =
                largerDifference(figures.responseDb, s.db[i] + s.gainAt1kDb, h.db[i] + h.gainAt1kDb);
    }

    const std::vector<double> levels = levelSteps(-20.0, 6.0, 2.0);
    const std::vector<DistortionPoint> s =
        measureDistortion(*factory(TapeQuality::Standard, 0.0)(), levels, 1000.0, timing);
    const std::vector<DistortionPoint> h = measureDistortion(*factory(TapeQuality::High, 0.0)(), levels, 1000.0, timing);
    for (std::size_t i = 0; i < s.size(); ++i) {
        figures.distortionDb = largerDifference(figures.distortionDb, dbOf(s[i].thd), dbOf(h[i].thd));
        figures.distortionDb = largerDifference(figures.distortionDb, s[i].outputDbfs, h[i].outputDbfs);
    }

    for (double hz : swingTones()) {
        if (hz > plan.matchBelowHz) continue;
        const LevelSwing sw = measureLevelSwing(*factory(TapeQuality::Standard, 0.0)(), hz);
        const LevelSwing hw = measureLevelSwing(*factory(TapeQuality::High, 0.0)(), hz);
        figures.wobbleDb = largerDifference(figures.wobbleDb, sw.swingDb(), hw.swingDb());
    }
    return figures;
}

}  // namespace measure
