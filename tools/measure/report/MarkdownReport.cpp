#include "report/MarkdownReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "report/Charts.h"
#include "report/CsvFiles.h"
#include "report/Format.h"
#include "report/ReferenceMachines.h"

namespace measure {

namespace {

std::string bandText(const ResponseSummary& s) {
    return hertz(s.lowerMinus3Hz) + (s.lowerReached ? "" : " or below") + " – " + hertz(s.upperMinus3Hz) +
           (s.upperReached ? "" : " or above");
}

std::string molText(const MachineMeasurements& m) {
    if (!m.maximumOutput.reached) return "3 % not reached";
    return signedFixed(m.maximumOutput.outputDbfs, 1) + " dBFS out (" + signedFixed(m.maximumOutput.inputDbfs, 1) +
           " dBFS in)";
}

std::string dropoutRate(const MachineMeasurements& m) { return fixed(m.dropouts.perMinute(), 1); }

std::string driveText(const AliasingSweep& sweep) {
    return sweep.driveDb ? signedFixed(*sweep.driveDb, 0) + " dB" : "as loaded";
}

// Relative to the tone at the output, then to the tone sent in: "−35.2 dB (−38.0 dB re input)".
std::string aliasText(const AliasReading* alias) {
    if (alias == nullptr) return "none";
    return signedFixed(alias->aliasDb, 1) + " dB (" + signedFixed(alias->aliasReInputDb(), 1) + " dB re input)";
}

// The worst alias of each drive: "-96.1 / -71.3 dB (re input: -97.0 / -72.5 dB)".
std::string worstAliases(const MachineMeasurements& m) {
    std::string output, input;
    for (const AliasingSweep& sweep : m.aliasing) {
        const AliasReading* worst = sweep.worst();
        output += (output.empty() ? "" : " / ") + (worst ? signedFixed(worst->aliasDb, 1) : std::string("none"));
        input += (input.empty() ? "" : " / ") + (worst ? signedFixed(worst->aliasReInputDb(), 1) : std::string("none"));
    }
    if (output.find_first_of("0123456789") == std::string::npos) return output;
    return output + " dB (re input: " + input + " dB)";
}

// A ratio to the maximum output level, or why there is none.
std::string ratioText(const std::optional<double>& snr, const NoiseWithTone& noise) {
    if (snr) return fixed(*snr, 1) + " dB";
    return noise.added ? "– (3 % not reached)" : "no added noise";
}

std::string snrText(const MachineMeasurements& m) { return ratioText(signalToNoiseA(m), m.noiseWithTone); }

std::string hissSnrText(const MachineMeasurements& m, const HissAtSetting& hiss) {
    return ratioText(hissSignalToNoiseA(m, hiss), hiss.noise);
}

// The hiss control's setting that stands for the real machine.
constexpr double kRealHissPercent = 100.0;

const HissAtSetting* hissAt(const MachineMeasurements& m, double percent) {
    for (const HissAtSetting& hiss : m.hiss)
        if (hiss.percent == percent) return &hiss;
    return nullptr;
}

const FlutterAtSetting* flutterAt(const MachineMeasurements& m, double percent) {
    for (const FlutterAtSetting& flutter : m.flutterSettings)
        if (flutter.percent == percent) return &flutter;
    return nullptr;
}


const DistortionPoint* pointAt(const MachineMeasurements& m, double inputDbfs) {
    for (const auto& p : m.distortion)
        if (std::abs(p.inputDbfs - inputDbfs) < 1e-6) return &p;
    return nullptr;
}

void frequencyResponseSection(std::ostream& out, const std::vector<MachineMeasurements>& machines,
                              const RunDescription& run) {
    out << "## Frequency response\n\n"
           "Stepped sines, 20 Hz to 20 kHz in sixth-octave steps; each tone is held 0.3 s, then read over "
           "0.74 s starting after the latency, as the power of every spectrum bin within ±(25 Hz + 2 %) of the "
           "tone (so a fluttering tone is read whole). Levels relative to the output at 1 kHz at the same input "
           "level.\n\n"
           "| Machine | Gain at 1 kHz | −3 dB band, −20 dBFS in | Range 40 Hz – 12.5 kHz, −20 dBFS in | "
           "−3 dB band, 0 dBFS in | Range 40 Hz – 12.5 kHz, 0 dBFS in |\n|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        const ResponseSummary low = summariseResponse(m.responseLow);
        const ResponseSummary high = summariseResponse(m.responseHigh);
        out << "| " << m.name << " | " << signedFixed(m.responseLow.gainAt1kDb, 2) << " dB | " << bandText(low)
            << " | " << signedFixed(low.maxDbInBand, 1) << " / " << signedFixed(low.minDbInBand, 1) << " dB | "
            << bandText(high) << " | " << signedFixed(high.maxDbInBand, 1) << " / " << signedFixed(high.minDbInBand, 1)
            << " dB |\n";
    }
    if (run.chartsDrawn) out << "\n![Frequency response](" << ChartNames::response << ")\n";
    out << "\nData: [" << CsvNames::response << "](" << CsvNames::response << ").\n\n";
}

void distortionSection(std::ostream& out, const std::vector<MachineMeasurements>& machines,
                       const RunDescription& run) {
    out << "## Distortion and maximum output level\n\n"
           "A 1 kHz tone stepped from −40 to +6 dBFS in 1 dB steps (0.2 s to settle, 0.74 s read). "
           "THD sums harmonics 2 to 9; k3 is the third harmonic alone. The maximum output level is the output "
           "level at which k3 reaches 3 %, interpolated between steps; when it is not reached by +6 dBFS the "
           "sweep continues to +24 dBFS for that figure only.\n\n"
           "| Machine | THD / k3 at −20 dBFS | at −10 dBFS | at 0 dBFS | at +6 dBFS | Maximum output level (k3 = 3 %) |\n"
           "|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        out << "| " << m.name;
        for (double level : {-20.0, -10.0, 0.0, 6.0}) {
            const DistortionPoint* p = pointAt(m, level);
            out << " | " << (p ? fixed(p->thd * 100.0, 3) + " / " + fixed(p->third * 100.0, 3) + " %" : "–");
        }
        out << " | " << molText(m) << " |\n";
    }
    if (run.chartsDrawn) out << "\n![Distortion against level](" << ChartNames::distortion << ")\n";
    out << "\nData: [" << CsvNames::distortion << "](" << CsvNames::distortion << ").\n\n";
}

void flutterSection(std::ostream& out, const std::vector<MachineMeasurements>& machines, const RunDescription& run) {
    out << "## Wow and flutter\n\n"
           "A 3150 Hz tone at −10 dBFS for 13 s; the output is frequency-demodulated (quadrature mixing, "
           "300 Hz low-pass, about 2 kHz decimated rate), weighted with the IEC 60386 / DIN 45507 curve (0 dB at "
           "4 Hz) and read over the last 10 s. The peak is the two-sigma value, the level that the deviation "
           "exceeds 5 % of the time. Unweighted: 0.5 Hz to 300 Hz. Drift: half the peak-to-peak of the part below "
           "0.5 Hz.\n\n"
           "| Machine | Weighted peak (2σ) | Weighted RMS | Unweighted peak (2σ) | Drift | Speed error |\n"
           "|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        const FlutterReading& f = m.flutter;
        out << "| " << m.name << " | ±" << percent(f.weightedPeak, 4) << " | " << percent(f.weightedRms, 4) << " | ±"
            << percent(f.unweightedPeak, 4) << " | ±" << percent(f.drift, 4) << " | "
            << signedFixed(f.speedError * 100.0, 5) << " % |\n";
    }
    if (run.chartsDrawn) out << "\n![Weighted speed deviation](" << ChartNames::flutter << ")\n";
    out << "\nData: the first " << fixed(kFlutterTraceSeconds, 0) << " s of each weighted trace in ["
        << CsvNames::flutterTrace << "](" << CsvNames::flutterTrace << ").\n\n";
}

void dropoutSection(std::ostream& out, const std::vector<MachineMeasurements>& machines) {
    out << "## Dropouts\n\n"
           "A 10 kHz tone and a 315 Hz tone, each at −20 dBFS, together for 60 s. Dropouts are found on the 315 Hz "
           "tone, below the treble band whose random level wobble would pass for dropouts: a dip of its envelope "
           "more than 0.15 dB under the running median over ±150 ms, ending when it is back within 0.05 dB. "
           "Each dropout's depth is read on the 10 kHz tone, as the deepest point below the level at the two "
           "ends of the dip. Dropouts that follow each other with no gap count as one.\n\n"
           "| Machine | Per minute | Mean depth | Deepest | < 3 dB | 3–4 dB | 4–5 dB | 5–6 dB | ≥ 6 dB |\n"
           "|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        const DropoutReading& d = m.dropouts;
        out << "| " << m.name << " | " << dropoutRate(m) << " | "
            << (d.dropouts.empty() ? "–" : fixed(d.meanDepthDb(), 2) + " dB") << " | "
            << (d.dropouts.empty() ? "–" : fixed(d.deepestDb(), 2) + " dB") << " | " << d.countBetween(0.0, 3.0)
            << " | " << d.countBetween(3.0, 4.0) << " | " << d.countBetween(4.0, 5.0) << " | "
            << d.countBetween(5.0, 6.0) << " | " << d.countBetween(6.0, 1e9) << " |\n";
    }
    out << "\nEvery dropout found: [" << CsvNames::dropouts << "](" << CsvNames::dropouts << ").\n\n";
}

void latencySection(std::ostream& out, const std::vector<MachineMeasurements>& machines, const RunDescription& run) {
    out << "## Latency and noise floor\n\n"
           "Latency: a single-sample impulse at −26 dBFS after 0.1 s of silence; where the largest output "
           "sample lands, where half the output energy has arrived, and the energy-weighted mean arrival. "
           "The plug-in reports "
        << run.reportedLatency
        << " samples to its host.\n\n"
           "Noise floor: the output over the last 2 s of 4 s of digital silence that follows a 1 s tone at "
           "−20 dBFS, in dB relative to a full-scale sine.\n\n"
           "| Machine | Peak at | Half energy by | Energy centroid | Noise floor (RMS) | Noise floor (peak) |\n"
           "|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        out << "| " << m.name << " | " << fixed(m.latency.peakSample, 0) << " samples | "
            << fixed(m.latency.medianSample, 0) << " samples | " << fixed(m.latency.centroidSample, 1)
            << " samples | "
            << (m.noise.digitalSilence ? std::string("digital silence") : fixed(m.noise.rmsDbfs, 1) + " dBFS")
            << " | " << (m.noise.digitalSilence ? std::string("–") : fixed(m.noise.peakDbfs, 1) + " dBFS") << " |\n";
    }
    out << "\n";
}

// What was measured, and how: the tape machine's three machines and its
// power-off control, or another effect as it loaded.
void introduction(std::ostream& out, const RunDescription& run, const std::vector<MachineMeasurements>& machines) {
    const auto bench = [&run](const char* plugin) {
        return std::string(" through the VST 2.4 interface of the ") + plugin + " (" + run.pluginName + ") at " +
               fixed(run.sampleRate, 0) + " Hz in host blocks of " + std::to_string(run.hostBlockSize) + " samples";
    };
    if (run.tapeMachines) {
        out << "# Ferro Wind on the measuring bench\n\n"
               "The three tape machines of Ferro Wind measured as tape machines are measured,"
            << bench("built plug-in")
            << " with drive and volume at 0 dB, give the figures below. The same signal goes into both inputs "
               "and the left output is measured. Power off (the dry signal delayed by the reported latency) is "
               "measured too, as a control: it must read as a wire. Levels are in dBFS, where 0 dBFS is a sine "
               "whose peak is full scale. The plug-in is deterministic, so every figure repeats exactly from run "
               "to run.\n\n";
        return;
    }
    const std::string name = run.effectName.empty() ? run.pluginName : run.effectName;
    out << "# " << name << " on the measuring bench\n\n"
        << (machines.empty() ? name : machines.front().name)
        << ", measured as tape machines are measured, as it loads,"
        << bench("plug-in")
        << ", gives the figures below. The same signal goes into both inputs and the left output is measured. "
           "Levels are in dBFS, where 0 dBFS is a sine whose peak is full scale.\n\n";
}

// The highest floor of any tone of any sweep: what the bench reads with no
// device, below which no alias can be seen.
double highestAliasFloor(const std::vector<MachineMeasurements>& machines) {
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto& m : machines)
        for (const AliasingSweep& sweep : m.aliasing)
            for (const AliasReading& r : sweep.tones) highest = std::max(highest, r.floorDb);
    return highest;
}

// Up to here a tone's low harmonics, which carry most of a saturator's
// distortion, stay below where the 2x-oversampled band folds.
constexpr double kLowTonesHz = 5000.0;

void aliasingSection(std::ostream& out, const std::vector<MachineMeasurements>& machines,
                     const RunDescription& run) {
    out << "## Aliasing\n\n"
           "Sines at −6 dBFS at the third-octave centres from 1 kHz to 20 kHz, each held 0.3 s and read over 0.74 s "
           "after the latency, at drive 0 dB and at the top of the drive range, +18 dB (another plug-in: as it "
           "loads). For each tone the strongest "
           "spectral component that is neither the tone nor one of its harmonics below half the sampling rate (DC "
           "counts as the zeroth) is found, and read within ±(25 Hz + 2 %) of itself, as the response reads a tone, "
           "so that flutter does not count as aliasing; its level is relative to the tone at the output, and in "
           "brackets to the tone sent in, which no roll-off of the machine's weakens. “None” "
           "means nothing rose more than 1 dB above what the bench reads on the test tone itself (the window's "
           "leakage beside the tone, "
        << signedFixed(highestAliasFloor(machines), 1) << " dB at most). Where the hiss or modulation noise beside a tone is stronger than its "
           "aliases, the strongest component is that, so each figure bounds the aliasing from above; and where a "
           "machine's treble roll-off weakens a high tone at its output, an alias that lands lower in its band can "
           "read above the tone there: the figure in brackets, against the tone sent in, is the one to compare "
           "between machines.\n\n"
           "| Machine | Drive | Worst alias, tones to " << hertz(kLowTonesHz)
        << " | Worst alias, all tones | Its tone | Its frequency |\n|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        for (const AliasingSweep& sweep : m.aliasing) {
            const AliasReading* worst = sweep.worst();
            out << "| " << m.name << " | " << driveText(sweep) << " | " << aliasText(sweep.worst(kLowTonesHz))
                << " | " << aliasText(worst) << " | " << (worst ? hertz(worst->toneHz) : "–") << " | "
                << (worst ? hertz(worst->aliasHz) : "–") << " |\n";
        }
    }
    // What the figures mean for a listener, at the highest drive measured.
    std::string listener;
    std::string drive;
    for (const auto& m : machines) {
        if (m.aliasing.empty()) continue;
        drive = driveText(m.aliasing.back());
        if (const AliasReading* worst = m.aliasing.back().worst(kLowTonesHz))
            listener += (listener.empty() ? "" : ", ") + fixed(std::floor(-worst->aliasDb), 0) + " dB on the " + m.name;
    }
    out << "\nFor a listener: ";
    if (listener.empty()) {
        out << "nothing beside the tone rises above the bench's floor, at any drive.\n";
    } else {
        out << "at drive " << drive << ", whatever a machine adds beside a tone up to " << hertz(kLowTonesHz)
            << " stays at least this far below it: " << listener << "; higher tones bring harmonics folded back "
            << "from above the band closer, as the last columns show.\n";
    }
    if (run.chartsDrawn) out << "\n![Strongest alias against tone frequency](" << ChartNames::aliasing << ")\n";
    out << "\nData: [" << CsvNames::aliasing << "](" << CsvNames::aliasing
        << "); empty alias fields mean none rose above the bench's floor.\n\n";
}

void noiseSection(std::ostream& out, const std::vector<MachineMeasurements>& machines) {
    out << "## Noise with a signal\n\n"
           "The machines add noise only while the tape carries a signal: with the Hiss control at its default, "
           "0 %, the noise that the tape's level wobble, dropouts and flutter make of the signal itself "
           "(modulation noise), and the hiss on top of it as far as the control asks (see the next section). "
           "So the noise is measured under a 1 kHz tone at "
           "−20 dBFS, with the controls at their defaults: after 1 s, the output over 1.49 s after the latency, everything from 20 Hz to 20 kHz outside "
           "±(25 Hz + 2 %) of the tone and of each of its harmonics (2 % of the harmonic's frequency). The noise "
           "goes on under those skirts, so each is filled at the level of the noise on either side of it. "
           "Unweighted and A-weighted (IEC 61672-1), relative to the RMS of a full-scale sine. The S/N is the "
           "maximum output level (k3 = 3 %) over the A-weighted noise, as deck datasheets quote it. “No added "
           "noise” means neither reading rose more than 1 dB above what the bench reads on the test tone "
           "itself ("
        << signedFixed(machines.front().noiseWithTone.floorDbfs, 1) << " dBFS, "
        << signedFixed(machines.front().noiseWithTone.floorAWeightedDbfs, 1) << " dBFS A-weighted).\n\n"
           "| Machine | Noise, unweighted | Noise, A-weighted | S/N (A) |\n|---|---|---|---|\n";
    std::string listener;
    for (const auto& m : machines) {
        const NoiseWithTone& n = m.noiseWithTone;
        out << "| " << m.name << " | " << (n.added ? signedFixed(n.noiseDbfs, 1) + " dBFS" : "no added noise")
            << " | " << (n.added ? signedFixed(n.aWeightedDbfs, 1) + " dBFS" : "–") << " | " << snrText(m)
            << " |\n";
        if (const std::optional<double> snr = signalToNoiseA(m))
            listener += (listener.empty() ? "" : ", ") + fixed(*snr, 0) + " dB on the " + m.name;
    }
    out << "\nFor a listener: ";
    if (listener.empty()) {
        out << "no machine adds hiss that the bench can read.\n";
    } else {
        out << "under music, the noise the machine adds lies this far below the loudest clean level, weighted "
               "as the ear hears quiet sound: "
            << listener << ".\n";
    }
    out << "\nData: [" << CsvNames::noise << "](" << CsvNames::noise
        << "); empty noise fields mean no added noise, an empty S/N also a machine without a maximum output "
           "level.\n\n";
}

// A reading at one setting of a character control, or a dash where that
// control was not measured at that setting.
template <class Reading, class Text>
std::string settingText(const Reading* reading, Text text) {
    return reading ? text(*reading) : std::string("–");
}

void characterSection(std::ostream& out, const std::vector<MachineMeasurements>& machines) {
    const NoiseWithToneSettings quiet = quietToneSettings();
    out << "## Hiss and wow & flutter controls\n\n"
           "The Hiss control sets how loud the tape hisses, from none (0 %, the default) through the hiss of "
           "the real class of machine (100 %) to twice its amplitude (200 %, a worn tape); the Wow & Flutter "
           "control scales the speed deviation, from a steady speed (0 %) through the machine as it always ran "
           "(100 %, the default) to twice the deviation (200 %). Each is measured with the other at its default. "
           "The hiss is read as “Noise with a signal” reads noise, but beside a "
        << hertz(quiet.toneHz) << " tone at " << signedFixed(quiet.levelDbfs, 0)
        << " dBFS: a machine hisses only while its tape carries a signal, and this one keeps the hiss on while "
           "staying far below the level where the hiss rises with the signal, so what is read is the hiss "
           "alone. Its S/N is the maximum output level (k3 = 3 %) over that A-weighted noise. At 0 % there is no "
           "hiss: what is read there is the quiet tone's own modulation noise, the floor under the other two. "
           "Wow and flutter are read as in “Wow and flutter”; at 0 % the tape stands still: its speed, and the "
           "level wobble and dropouts of its treble, whose phase shift around the 3 kHz split of the two bands "
           "they move the meter would read as flutter.\n\n"
           "| Machine | Control at | Hiss, unweighted | Hiss, A-weighted | Hiss S/N (A) | Wow & flutter, weighted "
           "peak (2σ) | Weighted RMS |\n|---|---|---|---|---|---|---|\n";
    std::string listener;
    for (const auto& m : machines) {
        std::vector<double> percents;
        for (const HissAtSetting& hiss : m.hiss) percents.push_back(hiss.percent);
        for (const FlutterAtSetting& flutter : m.flutterSettings)
            if (!hissAt(m, flutter.percent)) percents.push_back(flutter.percent);
        for (double setting : percents) {
            const HissAtSetting* hiss = hissAt(m, setting);
            const FlutterAtSetting* flutter = flutterAt(m, setting);
            const auto level = [](double dbfs) { return signedFixed(dbfs, 1) + " dBFS"; };
            out << "| " << m.name << " | " << fixed(setting, 0) << " % | "
                << settingText(hiss, [&](const HissAtSetting& h) {
                       return h.noise.added ? level(h.noise.noiseDbfs) : std::string("no added noise");
                   })
                << " | "
                << settingText(hiss, [&](const HissAtSetting& h) {
                       return h.noise.added ? level(h.noise.aWeightedDbfs) : std::string("–");
                   })
                << " | " << settingText(hiss, [&](const HissAtSetting& h) { return hissSnrText(m, h); }) << " | "
                << settingText(flutter, [](const FlutterAtSetting& f) { return "±" + percent(f.flutter.weightedPeak, 4); })
                << " | " << settingText(flutter, [](const FlutterAtSetting& f) { return percent(f.flutter.weightedRms, 4); })
                << " |\n";
        }
        if (const HissAtSetting* real = hissAt(m, kRealHissPercent))
            if (const std::optional<double> snr = hissSignalToNoiseA(m, *real))
                listener += (listener.empty() ? "" : ", ") + fixed(*snr, 0) + " dB on the " + m.name;
    }
    if (!listener.empty())
        out << "\nFor a listener: at Hiss " << fixed(kRealHissPercent, 0)
            << " %, in a quiet passage, the hiss lies this far below the loudest clean level, weighted as the ear "
               "hears quiet sound: "
            << listener << ".\n";
    out << "\nData: [" << CsvNames::character << "](" << CsvNames::character
        << "); empty fields where a control was not measured at that setting or added nothing the bench can "
           "read.\n\n";
}

// The swing of the tone that swings most: "19.8 dB at 1.00 kHz".
std::string swingText(const MixSwing& mix) {
    const LevelSwing& worst = mix.worst();
    return fixed(worst.swingDb(), 1) + " dB at " + hertz(worst.toneHz);
}

void mixSwingSection(std::ostream& out, const std::vector<MachineMeasurements>& machines) {
    const std::vector<double> tones = swingTones();
    const LevelSwingPlan plan;
    out << "## Mix and the moving tape\n\n"
           "Below 100 % the Mix control blends the machine with the dry input, delayed by the reported latency. "
           "The tape's own delay moves with wow and flutter, so the two copies of a tone slide in and out of "
           "phase and their sum swells and cancels: a slow comb filter. Each tone from "
        << hertz(tones.front()) << " to " << hertz(tones.back()) << " (" << tones.size()
        << " tones) goes at " << signedFixed(plan.toneDbfs, 0) << " dBFS into a new instance; after "
        << fixed(plan.settleSeconds, 0) << " s its level is read in " << fixed(plan.windowSeconds * 1000.0, 0)
        << " ms windows (whole cycles) for " << fixed(plan.readSeconds, 0)
        << " s, and its swing is the loudest window over the quietest. The table gives the tone that swings most. "
           "At 100 % the machine is heard alone, and the swing is its own level wobble and dropouts.\n\n"
           "| Machine";
    std::vector<double> percents;
    for (const auto& m : machines)
        if (!m.mixSwings.empty()) {
            for (const MixSwing& mix : m.mixSwings) percents.push_back(mix.mixPercent);
            break;
        }
    for (double percent : percents)
        out << " | Mix " << fixed(percent, 0) << " %" << (percent == 100.0 ? " (machine alone)" : "");
    out << " |\n|---";
    for (std::size_t i = 0; i < percents.size(); ++i) out << "|---";
    out << "|\n";
    const auto rows = [&out](const std::string& name, const std::vector<MixSwing>& swings) {
        if (swings.empty()) return;
        out << "| " << name;
        for (const MixSwing& mix : swings) out << " | " << swingText(mix);
        out << " |\n";
    };
    for (const auto& m : machines) rows(m.name, m.mixSwings);
    for (const auto& m : machines) rows(m.name + ", Wow & Flutter 0 %", m.steadyMixSwings);
    out << "\nWith Wow & Flutter at 0 % the tape stands still, its delay and its treble's level wobble and "
           "dropouts alike, and the comb with it.\n"
        << "\nEvery tone: [" << CsvNames::mixSwing << "](" << CsvNames::mixSwing << ").\n\n";
}

}  // namespace

std::string comparisonTable(const std::vector<MachineMeasurements>& machines) {
    std::ostringstream out;
    std::string drives;
    for (const AliasingSweep& sweep : machines.front().aliasing)
        drives += (drives.empty() ? "" : " / ") + driveText(sweep);
    out << "| Machine | Wow & flutter, weighted peak (2σ) | Weighted RMS | Response, −3 dB at −20 dBFS | "
           "Maximum output level (k3 = 3 %) | Dropouts per minute | Worst alias, drive "
        << drives << " | S/N (A) with a signal | S/N, hiss at " << fixed(kRealHissPercent, 0)
        << " % |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& m : machines) {
        const HissAtSetting* hiss = hissAt(m, kRealHissPercent);
        out << "| **" << m.name << "** (measured) | ±" << percent(m.flutter.weightedPeak, 3) << " | "
            << percent(m.flutter.weightedRms, 3) << " | " << bandText(summariseResponse(m.responseLow)) << " | "
            << molText(m) << " | " << dropoutRate(m) << " | " << worstAliases(m) << " | " << snrText(m) << " | "
            << (hiss ? hissSnrText(m, *hiss) + " (A)" : "–") << " |\n";
    }
    for (const auto& p : publishedMachines()) {
        out << "| " << p.name << " (published) | " << p.weightedPeak << " | " << p.weightedRms << " | " << p.response
            << " | " << p.maximumOutput << " | – | – | – | " << p.signalToNoise << " |\n";
    }
    return out.str();
}

void writeMarkdownReport(const std::string& path, const RunDescription& run,
                         const std::vector<MachineMeasurements>& machines) {
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path);
    introduction(out, run, machines);
    out <<            "Generated by `ferrowind-measure`; do not edit by hand.\n\n"
           "## Summary beside real machines\n\n"
        << comparisonTable(machines)
        << "\nThe published figures are typical of real machines: the DIN 45500 hi-fi "
           "minimum (wow and flutter within ±0.2 % weighted, response 40 Hz – 12.5 kHz, maximum level where the "
           "third harmonic reaches 3 %, noise at least 56 dB below it weighted and 46 dB unweighted), a home tape "
           "machine of the mid-1960s without noise reduction, a consumer cassette mechanism, a reference-grade "
           "cassette deck of the early 1980s, a 15 ips open-reel deck of 1977, and consumer and professional "
           "reel-to-reel machines. The hiss of each machine at 100 % stands for one of them: the Consumer "
           "Cassette Deck for the home machine without noise reduction, the Reference Japanese Tape Deck for the "
           "hi-fi minimum, the Reel-to-Reel for the 15 ips open-reel deck (docs/character.md names the "
           "sources).\n\n";
    frequencyResponseSection(out, machines, run);
    distortionSection(out, machines, run);
    flutterSection(out, machines, run);
    dropoutSection(out, machines);
    latencySection(out, machines, run);
    aliasingSection(out, machines, run);
    noiseSection(out, machines);
    if (anyCharacterControl(machines)) characterSection(out, machines);
    if (anyMixSwing(machines)) mixSwingSection(out, machines);
    if (!run.chartsDrawn) out << "Charts were not drawn: gnuplot with the pngcairo terminal was not found.\n\n";
    out << "## How the meters are checked\n\n"
           "The analysis is tested on signals of known figures: a pure delay reads flat, distortion-free and "
           "without flutter, aliasing or added noise; a 3150 Hz tone frequency-modulated at known depths and "
           "rates reads back its depth scaled by the weighting at its rate; a cubic non-linearity reads back its third harmonic and the "
           "level at which that reaches 3 %. The weighting is the curve of AES6-2008 (the same as IEC 60386 and "
           "DIN 45507); its digital filter, six poles by the bilinear transform, follows every tabulated point "
           "from 0.2 to 200 Hz within 0.3 dB, and frequency-modulated tones at the tabulated rates are held to "
           "the table's value within 0.5 dB from 0.4 to 100 Hz and 1 dB elsewhere (they read within 0.25 dB). "
           "The aliasing meter reads a cubic non-linearity whose third harmonic, once above half the rate, folds "
           "to a known frequency at a known level; the noise meter reads white noise of known RMS under its tone, "
           "unweighted and A-weighted (the level that the IEC 61672-1 curve gives); both within 0.5 dB. The level "
           "swing reads a gain that wobbles by a known depth within 0.01 dB, and a wire's tone as steady.\n";
}

}  // namespace measure
