// The VST 2.4 binary interface, as far as this plug-in and its tools use it.
//
// Written from the published facts of the interface: record layouts with the
// platform's natural C alignment, the opcodes and the flag values. The static
// assertions at the end pin every record size and the effect record's offsets,
// so a layout slip on any target (x86_64, aarch64, armhf) fails the build.
#pragma once

#include <cstddef>
#include <cstdint>

struct AEffect;

using VstIntPtr = std::intptr_t;

extern "C" {
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    std::int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          std::int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, std::int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, std::int32_t index);
using VstPluginMainProc = AEffect* (*)(audioMasterCallback host);
}

struct AEffect {
    std::int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // deprecated accumulating call; always null here
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

constexpr std::int32_t kEffectMagic = 0x56737450;  // 'VstP'

// AEffect::flags
constexpr std::int32_t effFlagsHasEditor = 1;
constexpr std::int32_t effFlagsCanReplacing = 16;
constexpr std::int32_t effFlagsProgramChunks = 32;
constexpr std::int32_t effFlagsIsSynth = 256;
constexpr std::int32_t effFlagsNoSoundInStop = 512;
constexpr std::int32_t effFlagsCanDoubleReplacing = 4096;

// Requests from the plug-in to the host.
enum AudioMasterOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
};

// Requests from the host to the plug-in (dispatcher opcodes).
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

constexpr std::int32_t kVstVersion = 2400;

constexpr std::int32_t kPlugCategEffect = 1;
constexpr std::int32_t kPlugCategSynth = 2;

constexpr std::int32_t kVstProcessPrecision32 = 0;
constexpr std::int32_t kVstProcessPrecision64 = 1;

// Text limits of the dispatcher's string answers (characters, NUL not counted).
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 31;
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;

// VstTimeInfo::flags
constexpr std::int32_t kVstTransportChanged = 1;
constexpr std::int32_t kVstTransportPlaying = 2;
constexpr std::int32_t kVstTransportCycleActive = 4;
constexpr std::int32_t kVstTransportRecording = 8;
constexpr std::int32_t kVstNanosValid = 256;
constexpr std::int32_t kVstPpqPosValid = 512;
constexpr std::int32_t kVstTempoValid = 1024;
constexpr std::int32_t kVstBarsValid = 2048;
constexpr std::int32_t kVstCyclePosValid = 4096;
constexpr std::int32_t kVstTimeSigValid = 8192;
constexpr std::int32_t kVstSmpteValid = 16384;
constexpr std::int32_t kVstClockValid = 32768;

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

constexpr std::int32_t kVstMidiType = 1;
constexpr std::int32_t kVstSysExType = 6;

struct VstEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];
    std::int8_t detune;
    std::uint8_t noteOffVelocity;
    std::uint8_t reserved1;
    std::uint8_t reserved2;
};

// Declared with two entries; whoever builds a list allocates room for all it passes.
struct VstEvents {
    std::int32_t numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

constexpr std::int32_t kVstPinIsActive = 1;
constexpr std::int32_t kVstPinIsStereo = 2;

struct VstPinProperties {
    char label[64];
    std::int32_t flags;
    std::int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

constexpr std::int32_t kVstParameterIsSwitch = 1;
constexpr std::int32_t kVstParameterUsesIntegerMinMax = 2;
constexpr std::int32_t kVstParameterUsesFloatStep = 4;
constexpr std::int32_t kVstParameterUsesIntStep = 8;

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    std::int32_t flags;
    std::int32_t minInteger;
    std::int32_t maxInteger;
    std::int32_t stepInteger;
    std::int32_t largeStepInteger;
    char shortLabel[8];
    std::int16_t displayIndex;
    std::int16_t category;
    std::int16_t numParametersInCategory;
    std::int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

// Four-character codes (unique IDs, preset magics): first character in the most significant byte.
constexpr std::int32_t vstFourCharCode(char a, char b, char c, char d) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                     (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert(sizeof(VstEvent) == 32, "VstEvent layout");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties layout");

namespace vst24_layout {
constexpr bool k64 = sizeof(void*) == 8;
constexpr std::size_t at(std::size_t offset64, std::size_t offset32) { return k64 ? offset64 : offset32; }
}  // namespace vst24_layout

static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "only 32- and 64-bit targets");
static_assert(sizeof(AEffect) == vst24_layout::at(192, 144), "AEffect size");
static_assert(offsetof(AEffect, magic) == 0, "AEffect::magic");
static_assert(offsetof(AEffect, dispatcher) == vst24_layout::at(8, 4), "AEffect::dispatcher");
static_assert(offsetof(AEffect, process) == vst24_layout::at(16, 8), "AEffect::process");
static_assert(offsetof(AEffect, setParameter) == vst24_layout::at(24, 12), "AEffect::setParameter");
static_assert(offsetof(AEffect, getParameter) == vst24_layout::at(32, 16), "AEffect::getParameter");
static_assert(offsetof(AEffect, numPrograms) == vst24_layout::at(40, 20), "AEffect::numPrograms");
static_assert(offsetof(AEffect, numParams) == vst24_layout::at(44, 24), "AEffect::numParams");
static_assert(offsetof(AEffect, numInputs) == vst24_layout::at(48, 28), "AEffect::numInputs");
static_assert(offsetof(AEffect, numOutputs) == vst24_layout::at(52, 32), "AEffect::numOutputs");
static_assert(offsetof(AEffect, flags) == vst24_layout::at(56, 36), "AEffect::flags");
static_assert(offsetof(AEffect, resvd1) == vst24_layout::at(64, 40), "AEffect::resvd1");
static_assert(offsetof(AEffect, resvd2) == vst24_layout::at(72, 44), "AEffect::resvd2");
static_assert(offsetof(AEffect, initialDelay) == vst24_layout::at(80, 48), "AEffect::initialDelay");
static_assert(offsetof(AEffect, realQualities) == vst24_layout::at(84, 52), "AEffect::realQualities");
static_assert(offsetof(AEffect, offQualities) == vst24_layout::at(88, 56), "AEffect::offQualities");
static_assert(offsetof(AEffect, ioRatio) == vst24_layout::at(92, 60), "AEffect::ioRatio");
static_assert(offsetof(AEffect, object) == vst24_layout::at(96, 64), "AEffect::object");
static_assert(offsetof(AEffect, user) == vst24_layout::at(104, 68), "AEffect::user");
static_assert(offsetof(AEffect, uniqueID) == vst24_layout::at(112, 72), "AEffect::uniqueID");
static_assert(offsetof(AEffect, version) == vst24_layout::at(116, 76), "AEffect::version");
static_assert(offsetof(AEffect, processReplacing) == vst24_layout::at(120, 80), "AEffect::processReplacing");
static_assert(offsetof(AEffect, processDoubleReplacing) == vst24_layout::at(128, 84),
              "AEffect::processDoubleReplacing");
static_assert(offsetof(AEffect, future) == vst24_layout::at(136, 88), "AEffect::future");
