// What Ferro Wind publishes to its hosts: its fourteen parameters in index order,
// and how the face of the running machine (level meters, reel hubs, tape
// counter) is encoded in the display parameters the engine writes.
//
// This is the one definition. The engine registers its parameters from the
// table and encodes the face with the constants below; the VST registry, the
// LV2 ports and their generated description, the render tool's face line and
// any interface that draws the machine all read them here. Header-only and free
// of the framework, so a separate program (an interface binary, a host tool)
// can include it without linking the engine.
//
// Values in the table are plain values in the parameter's own units: dB for the
// levels and meters, a position for the tape choice, 0 or 1 for the switch,
// percent for the mix, hiss and flutter, and whole numbers for hub frames and counter digits. An LV2 port carries exactly
// these. A VST host sees every value normalised to 0..1; the whole-number
// displays are registered as 0..1 and carry n as n / maximum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ferrowind {

// Parameter indices in registration order: the VST parameter number. Indices
// never move once published; a new parameter is added at the end.
enum ParameterIndex : std::int32_t {
    kVolume = 0,
    kDrive = 1,
    kTape = 2,
    kPower = 3,
    kLevelLeft = 4,
    kLevelRight = 5,
    kHubLeft = 6,
    kHubRight = 7,
    kCounterUnits = 8,
    kCounterTens = 9,
    kCounterHundreds = 10,
    kMix = 11,
    kHiss = 12,
    kFlutter = 13,
    kParameterCount = 14,
};

enum class PublishedKind : std::int32_t {
    Decibels,      // a continuous level control in dB
    Choice,        // one of `choices`; the plain value is its position
    Toggle,        // 0 off, 1 on
    Percent,       // a continuous share in %
    MeterReading,  // display: an output meter in dB on the meter scale
    HubFrame,      // display: a reel hub's animation frame, a whole number
    CounterDigit,  // display: one digit of the tape counter, a whole number
};

// The role a host may give a parameter beyond showing it.
enum class Designation : std::int32_t {
    None,
    // The host's bypass. The power switch's own fade is click-free and keeps the
    // latency the host compensates, so it serves as the enable control.
    Enable,
};

inline constexpr const char* kDecibelUnit = "dB";
inline constexpr const char* kPercentUnit = "%";

// The machines the tape control selects, by position; also the plug-in's texts for them.
inline constexpr std::array<const char*, 3> kTapeNames = {"Consumer Cassette Deck", "Reference Japanese Tape Deck",
                                                          "Reel-to-Reel"};
// The plug-in's texts for the power switch, off and on.
inline constexpr std::array<const char*, 2> kSwitchTexts = {"Off", "On"};

// ---- The face encoding ----

// The meters. A reading is the output peak since the last tick in dBFS plus
// kMeterReadingAtFullScale, held to kMeterBottom..kMeterTop: peaks from -3 dBFS
// up pin the meter at the top, and -55 dBFS and below rest at the bottom. The
// VST value is the reading normalised over the scale.
inline constexpr float kMeterBottom = -40.0f;  // dB
inline constexpr float kMeterTop = 12.0f;      // dB; above 0 dB is the red zone
inline constexpr float kMeterReadingAtFullScale = 15.0f;
// Readings at or below this would print as -40.0, the resting meter, so they are shown as "-INF".
inline constexpr float kMeterSilentReading = -39.95f;

constexpr bool meterReadsSilence(float readingDb) { return readingDb <= kMeterSilentReading; }

// The hubs. Each hub publishes a frame; 24 frames span one symmetry period (the
// angle after which the hub looks the same again). Cassette hubs use frames
// 0..23 over 60 degrees, reel hubs frames 24..47 over 120 degrees, so the frame
// also tells which hub to draw. Frames count up as the tape plays and stand
// still while it does not.
struct HubLook {
    std::int32_t firstFrame;
    double symmetryDegrees;
};
inline constexpr std::int32_t kHubFramesPerLook = 24;
inline constexpr HubLook kCassetteHub{0, 60.0};
inline constexpr HubLook kReelHub{kHubFramesPerLook, 120.0};
inline constexpr std::int32_t kHubFrameCount = 2 * kHubFramesPerLook;
inline constexpr std::int32_t kLastHubFrame = kHubFrameCount - 1;

// The counter: right-hub revolutions, 000..999 then round again, as three
// digits (kCounterUnits, kCounterTens, kCounterHundreds).
inline constexpr std::int32_t kCounterDigitCount = 3;
inline constexpr std::int32_t kLastCounterDigit = 9;

// The engine updates the face once per tick of processed audio (25 a second)
// and publishes only the values that changed.
inline constexpr double kFaceTickSeconds = 0.04;

// ---- The parameters ----

struct PublishedParameter {
    const char* id;    // names the value in saved state and is the LV2 port symbol; never changes
    const char* name;  // shown to the user
    PublishedKind kind;
    const char* unit;  // kDecibelUnit, kPercentUnit or ""
    float minimum;     // plain values
    float maximum;
    float defaultValue;
    bool output;  // written by the engine and read by hosts, never set by them
    Designation designation;
    const char* const* choices;  // a Choice's names, maximum + 1 of them; otherwise null
};

inline constexpr std::array<PublishedParameter, kParameterCount> kPublishedParameters = {{
    // id, name, kind, unit, minimum, maximum, default, output, designation, choices
    {"volume", "Volume", PublishedKind::Decibels, kDecibelUnit, -24.0f, 12.0f, 0.0f, false, Designation::None, nullptr},
    {"drive", "Drive", PublishedKind::Decibels, kDecibelUnit, -12.0f, 18.0f, 0.0f, false, Designation::None, nullptr},
    {"tape", "Tape", PublishedKind::Choice, "", 0.0f, 2.0f, 1.0f, false, Designation::None, kTapeNames.data()},
    {"power", "Power", PublishedKind::Toggle, "", 0.0f, 1.0f, 1.0f, false, Designation::Enable, nullptr},
    {"levell", "Level L", PublishedKind::MeterReading, kDecibelUnit, kMeterBottom, kMeterTop, kMeterBottom, true,
     Designation::None, nullptr},
    {"levelr", "Level R", PublishedKind::MeterReading, kDecibelUnit, kMeterBottom, kMeterTop, kMeterBottom, true,
     Designation::None, nullptr},
    {"hubl", "Hub L", PublishedKind::HubFrame, "", 0.0f, kLastHubFrame, 0.0f, true, Designation::None, nullptr},
    {"hubr", "Hub R", PublishedKind::HubFrame, "", 0.0f, kLastHubFrame, 0.0f, true, Designation::None, nullptr},
    {"count1", "Counter 1", PublishedKind::CounterDigit, "", 0.0f, kLastCounterDigit, 0.0f, true, Designation::None,
     nullptr},
    {"count10", "Counter 10", PublishedKind::CounterDigit, "", 0.0f, kLastCounterDigit, 0.0f, true,
     Designation::None, nullptr},
    {"count100", "Counter 100", PublishedKind::CounterDigit, "", 0.0f, kLastCounterDigit, 0.0f, true,
     Designation::None, nullptr},
    // The tape's share of the output, the rest the input as late as the tape
    // on average; 100 is the machine alone, as before the control existed.
    {"mix", "Mix", PublishedKind::Percent, kPercentUnit, 0.0f, 100.0f, 100.0f, false, Designation::None, nullptr},
    // The machine's character, in shares of what the real class of machine
    // has: its tape hiss (0, none, as before the control existed) and its wow
    // and flutter (100, the machine as it always ran). 200 is a worn tape.
    {"hiss", "Hiss", PublishedKind::Percent, kPercentUnit, 0.0f, 200.0f, 0.0f, false, Designation::None, nullptr},
    {"flutter", "Wow & Flutter", PublishedKind::Percent, kPercentUnit, 0.0f, 200.0f, 100.0f, false, Designation::None,
     nullptr},
}};

constexpr const PublishedParameter& publishedParameter(std::int32_t index) {
    return kPublishedParameters[static_cast<std::size_t>(index)];
}

// Hub frames and counter digits count whole numbers from 0 to their maximum.
constexpr bool countsWholeNumbers(PublishedKind kind) {
    return kind == PublishedKind::HubFrame || kind == PublishedKind::CounterDigit;
}

// ---- How generated control pages group and order the inputs ----

// Hosts that draw their own pages of controls (a few at a time) group them and
// show the most used first. Keyed by id rather than held in the table above, so
// that a new input parameter needs no entry: it lands in the Output group at
// kUnplacedDisplayPriority, after the placed ones and before the power switch.
enum class ControlGroup : std::int32_t { Tape, Character, Output };

struct ControlPlacement {
    const char* id;
    ControlGroup group;
    std::int32_t displayPriority;  // higher comes first
};

inline constexpr std::int32_t kUnplacedDisplayPriority = 5;
inline constexpr std::array<ControlPlacement, 6> kControlPlacements = {{
    {"tape", ControlGroup::Tape, 10},
    {"drive", ControlGroup::Tape, 9},
    {"volume", ControlGroup::Output, 8},
    {"hiss", ControlGroup::Character, 4},
    {"flutter", ControlGroup::Character, 3},
    // The host's bypass, which pedal hosts give a footswitch of its own.
    {"power", ControlGroup::Output, 0},
}};

constexpr bool sameId(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr ControlPlacement controlPlacement(const PublishedParameter& p) {
    for (const ControlPlacement& placement : kControlPlacements)
        if (sameId(placement.id, p.id)) return placement;
    return {p.id, ControlGroup::Output, kUnplacedDisplayPriority};
}

// Hub frames and counter digits only animate a drawn machine; as numbers on a
// generated page they mean nothing. The meters read as levels and stay.
constexpr bool onlyForDrawnFaces(PublishedKind kind) { return countsWholeNumbers(kind); }

// ---- The plug-in's value texts, for anything that shows a value as the plug-in does ----

// A level control: "+6.0 dB". Returns what snprintf returns.
inline int printDecibels(char* text, std::size_t size, float db) {
    return std::snprintf(text, size, "%+.1f dB", static_cast<double>(db));
}

// A share: "50 %".
inline int printPercent(char* text, std::size_t size, float percent) {
    return std::snprintf(text, size, "%.0f %%", static_cast<double>(percent));
}

// A meter reading: "-INF" at the bottom of the scale, otherwise "+10.1".
inline int printMeterReading(char* text, std::size_t size, float readingDb) {
    if (meterReadsSilence(readingDb)) return std::snprintf(text, size, "-INF");
    return std::snprintf(text, size, "%+.1f", static_cast<double>(readingDb));
}

// ---- What the table promises, checked where it is written ----

namespace published_checks {

constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// An LV2 port symbol, which the ids also serve as: a C identifier.
constexpr bool isPortSymbol(const char* id) {
    if (id == nullptr || !isLetter(id[0])) return false;
    for (const char* c = id; *c != '\0'; ++c)
        if (!isLetter(*c) && !(*c >= '0' && *c <= '9')) return false;
    return true;
}

constexpr bool isDisplay(PublishedKind kind) {
    return kind == PublishedKind::MeterReading || countsWholeNumbers(kind);
}

constexpr bool holdsTogether() {
    std::int32_t enables = 0;
    for (const PublishedParameter& p : kPublishedParameters) {
        if (!isPortSymbol(p.id) || p.output != isDisplay(p.kind)) return false;
        if (!(p.minimum < p.maximum) || p.defaultValue < p.minimum || p.defaultValue > p.maximum) return false;
        if (countsWholeNumbers(p.kind) && p.minimum != 0.0f) return false;
        if (p.designation == Designation::Enable) ++enables;
    }
    return enables == 1 && publishedParameter(kPower).designation == Designation::Enable;
}

constexpr bool placementsNameInputs() {
    for (const ControlPlacement& placement : kControlPlacements) {
        bool found = false;
        for (const PublishedParameter& p : kPublishedParameters)
            if (sameId(p.id, placement.id) && !p.output) found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace published_checks

static_assert(published_checks::holdsTogether(),
              "every id is a port symbol, outputs are the displays, defaults lie in range, one enable");
static_assert(published_checks::placementsNameInputs(), "every placed control is an input parameter");
static_assert(publishedParameter(kTape).maximum + 1.0f == static_cast<float>(kTapeNames.size()),
              "one name for each position of the tape choice");
static_assert(publishedParameter(kCounterUnits + kCounterDigitCount - 1).kind == PublishedKind::CounterDigit &&
                  publishedParameter(kHubLeft).kind == PublishedKind::HubFrame &&
                  publishedParameter(kHubRight).kind == PublishedKind::HubFrame &&
                  publishedParameter(kLevelLeft).kind == PublishedKind::MeterReading &&
                  publishedParameter(kLevelRight).kind == PublishedKind::MeterReading &&
                  publishedParameter(kMix).kind == PublishedKind::Percent &&
                  publishedParameter(kHiss).kind == PublishedKind::Percent &&
                  publishedParameter(kFlutter).kind == PublishedKind::Percent,
              "the indices name the rows they stand for");

}  // namespace ferrowind
