// The four requests a plug-in sends to its host, in one place.
//
// The entry point asks for the host's version; the processing frame asks for
// the transport once per block and hands over outbound MIDI; the plug-in
// announces parameter values with audioMasterAutomate. Apart from the version
// query, which comes before the record exists, a request goes out only when both
// the host callback and the effect record are set; otherwise it is skipped and
// the caller keeps its default.
#pragma once

#include "host/vst24.h"

namespace kesto::vst {

// What processBlock asks the transport for: ppq position, tempo, bars, cycle, time signature.
constexpr VstIntPtr kTimeInfoRequest =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
static_assert(kTimeInfoRequest == 0x3E00, "time request mask");

// audioMasterVersion with a null effect. A host answering 0 refuses the plug-in;
// without a host callback there is nobody to refuse.
inline bool hostAcceptsPlugin(audioMasterCallback host) {
    return host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) != 0;
}

// audioMasterGetTime; null when there is no host or it has no transport. The
// record belongs to the host and is read only during the current block.
inline const VstTimeInfo* requestTimeInfo(audioMasterCallback host, AEffect* effect) {
    if (host == nullptr || effect == nullptr) return nullptr;
    return reinterpret_cast<const VstTimeInfo*>(host(effect, audioMasterGetTime, 0, kTimeInfoRequest, nullptr, 0.0f));
}

// audioMasterProcessEvents; the host copies the events during the call, its answer means nothing.
inline void sendEventsToHost(audioMasterCallback host, AEffect* effect, VstEvents* events) {
    if (host == nullptr || effect == nullptr) return;
    host(effect, audioMasterProcessEvents, 0, 0, events, 0.0f);
}

// audioMasterAutomate: parameter index with its normalised value as just stored.
inline void announceParameter(audioMasterCallback host, AEffect* effect, std::int32_t index, float normalised) {
    if (host == nullptr || effect == nullptr) return;
    host(effect, audioMasterAutomate, index, 0, nullptr, normalised);
}

}  // namespace kesto::vst
