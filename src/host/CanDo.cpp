/*
 * Answers a host's capability question by exact string match: MIDI receive and send follow the
 * instance's flags, transport info is always accepted, bypass and offline are refused, and any
 * other text answers 0 (unknown).
 */
#include "host/CanDo.h"

#include <cstring>

#include "framework/Plugin.h"

namespace kesto::vst {

std::int32_t canDoAnswer(const Plugin& plugin, const char* capability) {
    if (capability == nullptr) return 0;
    const auto yesNo = [](bool yes) { return yes ? 1 : -1; };
    const bool takesMidi = plugin.isSynth || plugin.receivesMidi;
    const auto is = [capability](const char* text) { return std::strcmp(capability, text) == 0; };

    if (is("receiveVstEvents") || is("receiveVstMidiEvent")) return yesNo(takesMidi);
    if (is("sendVstEvents") || is("sendVstMidiEvent")) return yesNo(plugin.sendsMidi);
    if (is("receiveVstTimeInfo")) return 1;
    if (is("bypass") || is("offline")) return -1;
    return 0;
}

}  // namespace kesto::vst
