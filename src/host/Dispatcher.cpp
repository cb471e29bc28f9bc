/*
 * Routes each host opcode to the instance behind the record. Text requests copy into the host's
 * buffer within the VST length limits, chunk requests go through saveState and loadState, setup
 * calls change rate or block size (both force a new prepare) or activate, and identity questions
 * are read from fields. dispatch finds the instance through the record and turns any exception
 * into 0. effClose destroys the record and the instance together, so neither may be touched
 * afterwards.
 */
#include "host/Dispatcher.h"

#include <string>

#include "framework/Plugin.h"
#include "host/CanDo.h"
#include "host/EffectRecord.h"
#include "host/HostText.h"
#include "host/PinProperties.h"

namespace kesto::vst {

namespace {

constexpr std::int32_t kMidiChannels = 16;
constexpr const char* kDefaultProgramName = "Default";

// Name of program index; a plug-in without programs has one, "Default".
// Null for an index outside the list.
const char* programName(const Plugin& plugin, std::int32_t index) {
    // With no programs, only index 0 has a name, matching the single program the record reports
    // for such a plug-in.
    if (plugin.programs.empty()) return index == 0 ? kDefaultProgramName : nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= plugin.programs.size()) return nullptr;
    return plugin.programs[static_cast<std::size_t>(index)].name.c_str();
}

// Opcodes 6, 7 and 8: a parameter's unit, display text or name.
VstIntPtr parameterText(const Plugin& plugin, std::int32_t opcode, std::int32_t index, void* ptr) {
    // The answer is 0 in every case; only the copied text carries the result.
    if (!plugin.isParameterIndex(index) || ptr == nullptr) return 0;
    auto* out = static_cast<char*>(ptr);
    const Parameter& parameter = plugin.parameter(index);
    switch (opcode) {
        case effGetParamLabel:
            copyText(out, parameter.unit.c_str(), kVstMaxParamStrLen);
            break;
        case effGetParamDisplay:
            copyText(out, plugin.parameterText(index).c_str(), kVstMaxParamStrLen);
            break;
        // Only effGetParamName reaches this branch, since dispatchToPlugin sends just the three
        // text opcodes here.
        default:
            copyText(out, parameter.name.c_str(), kVstMaxParamStrLen);
            break;
    }
    return 0;
}

VstIntPtr getChunk(Plugin& plugin, void* ptr) {
    if (ptr == nullptr) return 0;
    // The host gets a pointer into the instance's own buffer. It stays usable until the buffer is
    // next changed, as the next saveState does. A failed save hands over size 0.
    const std::vector<std::uint8_t>& chunk = plugin.saveState();
    *static_cast<const void**>(ptr) = chunk.data();
    return static_cast<VstIntPtr>(chunk.size());
}

VstIntPtr setChunk(Plugin& plugin, void* ptr, VstIntPtr size) {
    // A negative byte count would read as an enormous size_t.
    if (ptr == nullptr || size < 0) return 0;
    // loadState answers false for a bad header or a chunk cut short, though the entries read
    // before the cut stay applied.
    return plugin.loadState(static_cast<const std::uint8_t*>(ptr), static_cast<std::size_t>(size)) ? 1 : 0;
}

VstIntPtr stringToParameter(Plugin& plugin, std::int32_t index, void* ptr) {
    if (!plugin.isParameterIndex(index) || ptr == nullptr) return 0;
    return plugin.setParameterFromText(index, static_cast<const char*>(ptr)) ? 1 : 0;
}

VstIntPtr dispatchToPlugin(AEffect* effect, Plugin& plugin, std::int32_t opcode, std::int32_t index,
                           VstIntPtr value, void* ptr, float opt) {
    auto* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effClose:
            // The instance and the record are freed here; nothing after this may use plugin or
            // effect.
            destroyEffectRecord(effect);
            return 0;

        // Programs
        case effSetProgram:
            // value carries the index. An out-of-range index is ignored: with 3 programs, value 3
            // leaves currentProgram as it was.
            plugin.setProgram(static_cast<std::int32_t>(value));
            return 0;
        case effGetProgram:
            return plugin.currentProgram;
        case effGetProgramName: {
            const char* name = programName(plugin, plugin.currentProgram);
            // A missing name is copied as empty text rather than leaving the host's buffer as it
            // was.
            copyText(text, name != nullptr ? name : "", kVstMaxProgNameLen);
            return 0;
        }
        case effGetProgramNameIndexed: {
            const char* name = programName(plugin, index);
            // Answers 1 only when the index names a program: with no programs, index 1 answers 0
            // and writes nothing.
            if (name == nullptr) return 0;
            copyText(text, name, kVstMaxProgNameLen);
            return 1;
        }

        // Parameters
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
            return parameterText(plugin, opcode, index, ptr);
        case effCanBeAutomated:
            return plugin.canBeAutomated(index);
        case effString2Parameter:
            return stringToParameter(plugin, index, ptr);
        case effGetParameterProperties:
            return plugin.getParameterProperties(index, static_cast<VstParameterProperties*>(ptr));

        // Processing setup
        case effSetSampleRate:
            // The host sends the rate in opt as a float. setSampleRate clears prepared, so the
            // next activate or block prepares again.
            plugin.setSampleRate(static_cast<double>(opt));
            return 0;
        case effSetBlockSize:
            // A non-positive size is kept as given; the frame then prepares with the block's own
            // sample count.
            plugin.setBlockSize(static_cast<std::int32_t>(value));
            return 0;
        case effMainsChanged:
            // Only switching on prepares and resets. activate's result is dropped, and a failed
            // prepare is retried by the next block.
            if (value != 0) plugin.activate();
            return 0;
        case effSetProcessPrecision:
            // Only 32-bit processing is accepted, matching the one float processReplacing callback
            // installed.
            return value == kVstProcessPrecision32 ? 1 : 0;
        case effProcessEvents:
            return plugin.queueEvents(static_cast<const VstEvents*>(ptr));

        // State
        case effGetChunk:
            // index is not looked at, so bank and program requests both carry the whole state.
            return getChunk(plugin, ptr);  // bank and program alike
        case effSetChunk:
            return setChunk(plugin, ptr, value);

        // Identity and capabilities
        case effGetInputProperties:
            return fillPinProperties(static_cast<VstPinProperties*>(ptr), "In", index, plugin.numInputs) ? 1 : 0;
        case effGetOutputProperties:
            return fillPinProperties(static_cast<VstPinProperties*>(ptr), "Out", index, plugin.numOutputs) ? 1 : 0;
        case effGetPlugCategory:
            return plugin.isSynth ? kPlugCategSynth : kPlugCategEffect;
        case effGetEffectName:
            copyText(text, plugin.effectName, kVstMaxEffectNameLen);
            return 1;
        case effGetVendorString:
            copyText(text, plugin.vendorName, kVstMaxVendorStrLen);
            return 1;
        case effGetProductString:
            // The product string reuses the effect name.
            copyText(text, plugin.effectName, kVstMaxProductStrLen);
            return 1;
        case effGetVendorVersion:
            return plugin.version;
        case effCanDo:
            return canDoAnswer(plugin, static_cast<const char*>(ptr));
        case effGetTailSize:
            return plugin.tailSize;
        case effGetVstVersion:
            return kVstVersion;
        case effGetNumMidiInputChannels:
            // Same rule as the canDo answer: a synth or MIDI receiver reports all 16 channels.
            return plugin.isSynth || plugin.receivesMidi ? kMidiChannels : 0;
        case effGetNumMidiOutputChannels:
            return plugin.sendsMidi ? kMidiChannels : 0;

        // effOpen, program renaming, the editor calls, bypass, speaker
        // arrangement, start/stop and everything unknown.
        default:
            return 0;
    }
}

}  // namespace

VstIntPtr dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr,
                   float opt) {
    Plugin* plugin = pluginOf(effect);
    // A null record or a record without an instance answers 0 before any opcode is looked at.
    if (plugin == nullptr) return 0;
    try {
        return dispatchToPlugin(effect, *plugin, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;  // e.g. no memory for the chunk or a display text
    }
}

}  // namespace kesto::vst
