#include "report/CsvFiles.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "report/Format.h"

namespace measure {

namespace {

std::ofstream openFile(const std::string& directory, const char* name) {
    const std::string path = directory + "/" + name;
    std::ofstream file(path);
    if (!file) throw std::runtime_error("cannot write " + path);
    return file;
}

void writeResponse(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::response);
    file << "hz";
    for (const auto& m : machines) file << "," << m.key << "_low_db," << m.key << "_high_db";
    file << "\n";
    const auto& hz = machines.front().responseLow.hz;
    for (std::size_t i = 0; i < hz.size(); ++i) {
        file << fixed(hz[i], 2);
        for (const auto& m : machines) file << "," << fixed(m.responseLow.db[i], 3) << "," << fixed(m.responseHigh.db[i], 3);
        file << "\n";
    }
}

void writeDistortion(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::distortion);
    file << "input_dbfs";
    for (const auto& m : machines) file << "," << m.key << "_output_dbfs," << m.key << "_thd_pct," << m.key << "_k3_pct";
    file << "\n";
    const auto& points = machines.front().distortion;
    for (std::size_t i = 0; i < points.size(); ++i) {
        file << fixed(points[i].inputDbfs, 1);
        for (const auto& m : machines) {
            const DistortionPoint& p = m.distortion[i];
            file << "," << fixed(p.outputDbfs, 3) << "," << fixed(p.thd * 100.0, 5) << "," << fixed(p.third * 100.0, 5);
        }
        file << "\n";
    }
}

void writeFlutterTrace(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::flutterTrace);
    file << "seconds";
    for (const auto& m : machines) file << "," << m.key << "_weighted_pct";
    file << "\n";
    const double rate = machines.front().flutter.traceRate;
    std::size_t count = static_cast<std::size_t>(kFlutterTraceSeconds * rate);
    for (const auto& m : machines) count = std::min(count, m.flutter.weightedTrace.size());
    for (std::size_t i = 0; i < count; ++i) {
        file << fixed(static_cast<double>(i) / rate, 4);
        for (const auto& m : machines) file << "," << fixed(m.flutter.weightedTrace[i] * 100.0, 5);
        file << "\n";
    }
}

void writeDropouts(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::dropouts);
    file << "machine,start_s,length_ms,depth_db\n";
    for (const auto& m : machines)
        for (const Dropout& d : m.dropouts.dropouts)
            file << m.key << "," << fixed(d.startSeconds, 4) << "," << fixed(d.lengthSeconds * 1000.0, 1) << ","
                 << fixed(d.depthDb, 2) << "\n";
}

// An alias that rose above the bench's floor, or empty fields where none did.
void writeAliasing(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::aliasing);
    file << "machine,drive_db,tone_hz,alias_hz,alias_db,alias_re_input_db\n";
    for (const auto& m : machines)
        for (const AliasingSweep& sweep : m.aliasing)
            for (const AliasReading& r : sweep.tones)
                file << m.key << "," << (sweep.driveDb ? fixed(*sweep.driveDb, 0) : "") << "," << fixed(r.toneHz, 0)
                     << "," << (r.found ? fixed(r.aliasHz, 1) : "") << "," << (r.found ? fixed(r.aliasDb, 2) : "")
                     << "," << (r.found ? fixed(r.aliasReInputDb(), 2) : "") << "\n";
}

// Noise fields are empty when the machine added none; the S/N also when it has
// no maximum output level.
void writeNoise(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::noise);
    file << "machine,tone_hz,tone_dbfs,noise_dbfs,noise_a_dbfs,snr_a_db\n";
    for (const auto& m : machines) {
        const NoiseWithTone& n = m.noiseWithTone;
        const std::optional<double> snr = signalToNoiseA(m);
        file << m.key << "," << fixed(n.toneHz, 0) << "," << fixed(n.toneDbfs, 1) << ","
             << (n.added ? fixed(n.noiseDbfs, 2) : "") << "," << (n.added ? fixed(n.aWeightedDbfs, 2) : "") << ","
             << (snr ? fixed(*snr, 2) : "") << "\n";
    }
}

void writeMixSwing(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::mixSwing);
    file << "machine,mix_pct,tone_hz,highest_dbfs,lowest_dbfs,swing_db,flutter_pct\n";
    const auto rows = [&file](const std::string& key, const std::vector<MixSwing>& swings, const char* flutter) {
        for (const MixSwing& mix : swings)
            for (const LevelSwing& tone : mix.tones)
                file << key << "," << fixed(mix.mixPercent, 0) << "," << fixed(tone.toneHz, 0) << ","
                     << fixed(tone.highestDbfs, 2) << "," << fixed(tone.lowestDbfs, 2) << ","
                     << fixed(tone.swingDb(), 2) << "," << flutter << "\n";
    };
    for (const auto& m : machines) rows(m.key, m.mixSwings, "100");
    for (const auto& m : machines) rows(m.key, m.steadyMixSwings, "0");
}

// One row per control and setting, each measured with the other control at its default.
void writeCharacter(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    std::ofstream file = openFile(directory, CsvNames::character);
    file << "machine,control,percent,noise_dbfs,noise_a_dbfs,snr_a_db,weighted_peak_pct,weighted_rms_pct\n";
    for (const auto& m : machines) {
        for (const HissAtSetting& hiss : m.hiss) {
            const NoiseWithTone& n = hiss.noise;
            const std::optional<double> snr = hissSignalToNoiseA(m, hiss);
            file << m.key << ",hiss," << fixed(hiss.percent, 0) << "," << (n.added ? fixed(n.noiseDbfs, 2) : "")
                 << "," << (n.added ? fixed(n.aWeightedDbfs, 2) : "") << "," << (snr ? fixed(*snr, 2) : "") << ",,\n";
        }
        for (const FlutterAtSetting& f : m.flutterSettings)
            file << m.key << ",flutter," << fixed(f.percent, 0) << ",,,," << fixed(f.flutter.weightedPeak * 100.0, 5)
                 << "," << fixed(f.flutter.weightedRms * 100.0, 5) << "\n";
    }
}

}  // namespace

bool anyCharacterControl(const std::vector<MachineMeasurements>& machines) {
    return std::any_of(machines.begin(), machines.end(),
                       [](const auto& m) { return !m.hiss.empty() || !m.flutterSettings.empty(); });
}

bool anyMixSwing(const std::vector<MachineMeasurements>& machines) {
    return std::any_of(machines.begin(), machines.end(), [](const auto& m) { return !m.mixSwings.empty(); });
}

void writeCsvFiles(const std::string& directory, const std::vector<MachineMeasurements>& machines) {
    if (machines.empty()) return;
    writeResponse(directory, machines);
    writeDistortion(directory, machines);
    writeFlutterTrace(directory, machines);
    writeDropouts(directory, machines);
    writeAliasing(directory, machines);
    writeNoise(directory, machines);
    if (anyMixSwing(machines)) writeMixSwing(directory, machines);
    if (anyCharacterControl(machines)) writeCharacter(directory, machines);
}

}  // namespace measure
