#pragma once

#include <cstdint>

// The constant description of one emulated tape machine. A TapeMachine designs
// every filter, its saturation curve and its modulation generators from one of
// these records; nothing ever writes to them. Frequencies are in hertz, gains
// and levels in decibels, times in milliseconds.
struct TapeModel {
    struct Peak {
        double freq;
        double gainDb;
        double q;
    };

    const char* name;  // label of the record only, never shown to the user

    // Saturation curve and its polynomial terms.
    double shaperDrive;     // scale applied before the curve lookup
    double shaperExponent;  // exponent p of the curve (1 + u^p)^(-1/p)
    double shaperEven;      // b of the added b*y*y (even harmonics)
    double shaperOdd;       // a of the added a*y*|y|

    // Record pre-emphasis (high shelf); its exact inverse follows saturation.
    double emphasisGainDb;
    double emphasisFreq;
    double emphasisQ;

    double inputGainDb;   // multiplied into the drive by the engine
    double outputGainDb;  // output gain is outputGainDb + outputTrimDb

    // Level-dependent treble loss.
    std::int32_t hfDynamicsEnabled;  // 0 or 1
    double hfDetectFreq;             // corner of the detector / gain high-pass
    double hfAttackMs;               // used as no less than 0.05
    double hfReleaseMs;              // used as no less than 0.05
    double hfDepthDb;                // treble gain at very low level
    double hfThresholdDb;            // level at which the gain is half way back
    double hfWidthDb;                // width of the logistic curve (>= 0.1)

    double outputTrimDb;

    // Playback equaliser after saturation.
    double lowCutFreq;
    double lowCutQ;
    Peak lowPeaks[4];  // applied in index order
    double highShelfFreq;
    double highShelfGainDb;
    double highShelfQ;
    double highPeakFreq;
    double highPeakGainDb;
    double highPeakQ;
    double dcBlockFreq;

    // Random level wobble of the high band and dropouts.
    double hfWobbleDb;             // scales a unit-variance noise
    double hfWobbleBandwidth;      // smoothing corner (>= 0.1)
    double bandSplitFreq;          // one-pole split into low and high band
    double dropoutLowShare;        // share of a dropout's dB the low band gets
    double dropoutsPerMinute;
    double dropoutLengthMs;
    double dropoutLengthSpreadMs;  // standard deviation
    double dropoutDepthDb;
    double dropoutDepthSpreadDb;   // standard deviation

    // Hiss generator, heard as far as the hiss control asks (none by default).
    std::int32_t hissEnabled;  // 0 or 1
    double hissLowShelfFreq;
    double hissLowShelfGainDb;
    double hissHighShelfFreq;
    double hissHighShelfGainDb;
    double hissModSlope;        // dB of hiss gain per dB above the threshold
    double hissModThresholdDb;
    double hissModMaxDb;
    // The generator's white noise at 100 %, dB re full scale RMS, before the
    // shelves colour it: chosen so that the coloured hiss, measured at the
    // output, lies the class's published S/N below the machine's k3 = 3 % level.
    double hissLevelDb;

    // Wow (random speed deviation) and flutter (periodic speed components).
    double wowRandomDepth;      // fraction of nominal speed per unit noise
    double wowRandomBandwidth;  // smoothing corner (>= 0.1)
    std::int32_t flutterCount;  // 1..6; slots from flutterCount on hold 0
    double flutterFreq[6];
    double flutterDepth[6];     // peak deviation, fraction of nominal speed
};

inline constexpr int kTapeModelCount = 3;

// Indexed by the "tape" choice: 0 consumer cassette, 1 reference deck, 2 reel.
extern const TapeModel kTapeModels[kTapeModelCount];
