// Ferrowind: the tape machine plug-in.
//
// Two TapeMachine paths, one heard and one standing by for a model change, behind
// an input pad, a smoothed drive, a make-up gain, a smoothed mix with the input
// delayed by the reported latency, and a smoothed volume; a power
// switch that fades to the input delayed by the reported latency; silence
// detection that lets the engine sleep; and a tape machine's face (meters, reel
// hubs, counter) published through read-only display parameters. What it
// publishes, and how the face is encoded, is defined in PublishedParameters.h.
//
// The engine never reacts to parameter callbacks: it reads its seven controls
// from the value cells when it resets and at every block, and it writes the
// seven display cells itself.
//
// Threads and memory: prepare, reset and process run on the thread the framework
// calls them on (the audio thread, or activation while no block runs). prepare is
// the only operation that allocates (the dry rings of `bypass`); process uses
// fixed members and stack scratch of 64 samples, takes no lock and calls the host
// only for audioMasterAutomate.
//
// The operations are spread over files by idea: Ferrowind.cpp (construction and
// the parameter set), FerrowindText.cpp (value texts), Lifecycle.cpp (prepare,
// reset), BlockProcessor.cpp (process), Silence.cpp (silence and sleep),
// Display.cpp (meters, hubs, counter, announcements); the control readings and
// the dry path (PowerBypass) have files of their own.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/TapeMachine.h"
#include "engine/ControlReadings.h"
#include "engine/PowerBypass.h"
#include "framework/Plugin.h"

// The latency the host compensates and the dry path reproduces: the tape path's
// oversampler (kOversamplerLatency, 31) plus its nominal tape delay
// (kTapeDelayNominal, 96).
inline constexpr std::int32_t kFerrowindLatency = kOversamplerLatency + kTapeDelayNominal;
static_assert(kFerrowindLatency == kTapeMachineLatency, "the dry path must match the tape path");

class Ferrowind final : public kesto::Plugin {
public:
    // Longest run handed to a TapeMachine at once; bounds the stack scratch.
    static constexpr std::int32_t kSubBlock = 64;
    // The incoming machine runs unheard this long after a model change, so its
    // filters and delay line have filled before it is faded in.
    static constexpr std::int32_t kCrossfadeHold = 191;
    // The controls the user sets, by parameter index: what the engine reads,
    // re-announces after a reset, and compares to wake from sleep.
    static constexpr std::int32_t kControlCount = 7;
    static constexpr std::int32_t kControls[kControlCount] = {ferrowind::kVolume, ferrowind::kDrive, ferrowind::kTape,
                                                              ferrowind::kPower, ferrowind::kMix,   ferrowind::kHiss,
                                                              ferrowind::kFlutter};

    Ferrowind();

    void prepare(std::int32_t maxBlockSize, double rate) override;
    void reset() override;
    void process(const kesto::ProcessContext& context) override;
    bool formatParameterValue(std::int32_t index, float plain, std::string& text) const override;

    // ---- Engine state (public so that tests can see the derived lengths) ----

    TapeMachine machines[2];

    std::int32_t activeMachine = 0;  // the machine that is heard
    bool crossfading = false;
    std::int32_t crossfadeHold = 0;      // samples before the ramp starts
    std::int32_t crossfadePosition = 0;  // ramp samples done
    std::int32_t crossfadeLength = 1323;
    double engineSampleRate = 44100.0;
    float gainSmoothing = 0.001f;  // one-pole coefficient, 20 ms
    float driveGain = 1.0f;        // smoothed, linear
    float volumeGain = 1.0f;       // smoothed, linear
    float mixGain = 1.0f;          // smoothed share of the tape in the output, 0..1
    std::int32_t zeroRun = 0;      // digital-zero input samples in a row, up to zeroRunLimit
    std::int32_t zeroRunLimit = 44100;
    bool outputQuiet = true;    // the last block's output peak was below 1e-7
    bool signalPresent = false;  // input above the signal threshold within the hold
    double hubAngle[2] = {0.0, 0.0};  // degrees
    std::int32_t hubFrame[2] = {-1, -1};  // last published; -1 publishes at the next update
    std::int32_t signalHold = 0;
    std::int32_t signalHoldLength = 11025;
    double counterPosition = 0.0;  // right-hub revolutions, 0..1000; survives reset
    std::int32_t counterDigit[3] = {-1, -1, -1};  // units, tens, hundreds as last published
    float peakLevel[2] = {0.0f, 0.0f};            // largest |output| since the last meter update
    float meterLevel[2] = {-40.0f, -40.0f};       // dB
    float meterPublished[2] = {-1000.0f, -1000.0f};
    std::int32_t meterInterval = 1764;  // 40 ms
    std::int32_t meterCountdown = 0;
    bool announcePending = false;  // tell the host the controls after the next block
    PowerBypass bypass;
    bool powerOn = true;  // the switch as last seen
    std::int32_t powerFadeCountdown = 0;
    std::int32_t powerFadeLength = 443;
    float controlSnapshot[kControlCount] = {};  // the controls (kControls) when the engine fell asleep
    std::int64_t quietRun = 0;     // idle samples in a row
    std::int64_t sleptSamples = 0;  // samples answered from sleep
    std::int32_t sleepThreshold = 8192;
    bool asleep = false;
    bool sleepAllowed = true;

private:
    // Block processor (BlockProcessor.cpp).
    void processSlice(const float* inL, const float* inR, float* outL, float* outR, std::int32_t n);
    void startCrossfadeOnModelChange();
    // Hands both machines the hiss and the wow and flutter the controls ask for.
    void setCharacter();
    // What the smoothed values follow during one block.
    struct Targets {
        float drive;   // linear gain
        float volume;  // linear gain
        float mix;     // the tape's share, 0..1
    };
    void runSubBlock(const float* inL, const float* inR, float* outL, float* outR, std::int32_t offset,
                     std::int32_t count, const Targets& targets, bool modulationActive, float& blockPeak);
    bool settleGains(const Targets& targets);
    float controlGain(std::int32_t index) const { return ferrowind::gainReading(parameter(index), cell(index)); }
    // The volume's gain; 0 dB is exactly 1 unless the machine is heard alone
    // (ControlReadings.h says why).
    float volumeReading(bool machineAlone) const {
        return machineAlone ? controlGain(ferrowind::kVolume)
                            : ferrowind::unityGainReading(parameter(ferrowind::kVolume), cell(ferrowind::kVolume));
    }
    void notePowerEdge();

    // Silence and sleep (Silence.cpp).
    bool scanInput(const float* inL, const float* inR, std::int32_t n);
    bool answerFromSleep(bool blockIsZero, float* outL, float* outR, std::int32_t n);
    void wakeUp();
    bool controlsMatchSnapshot() const;
    void updateHissDirection(bool blockIsZero, std::int32_t n);
    void setHissFade(std::int32_t direction);
    bool decideModulation(bool blockIsZero) const;
    bool activeMachineAtRest() const;
    void accountIdle(bool blockIsZero, bool quiet, bool modulationActive, bool changing, std::int32_t n);

    // Meters and transport display (Display.cpp).
    void updateMeters(std::int32_t sampleCount);
    void publishMeter(std::int32_t index, float level);
    void updateTransport(float seconds);
    void publishDisplayValue(std::int32_t index, float normalised);
    void announceControls();
};
