/*
 * Fetches the host's time information for one block and copies it into the process context.
 * readHostTransport asks through the host request layer and passes any answer to applyTimeInfo,
 * which copies only the fields the host's flags mark valid.
 */
#include "framework/HostTransport.h"

#include "host/HostRequests.h"

namespace kesto {

void readHostTransport(const Plugin& plugin, ProcessContext& context) {
    const VstTimeInfo* info = vst::requestTimeInfo(plugin.hostCallback, plugin.effect);
    if (info != nullptr) applyTimeInfo(*info, context);
}

void applyTimeInfo(const VstTimeInfo& info, ProcessContext& context) {
    const std::int32_t flags = info.flags;
    // Sample position and the transport states are taken from every answer; the other fields keep
    // the context's defaults (tempo 120, 4/4) unless their flag is set.
    context.timeInfoValid = true;
    context.samplePosition = info.samplePos;
    context.playing = (flags & kVstTransportPlaying) != 0;
    context.recording = (flags & kVstTransportRecording) != 0;
    context.cycleActive = (flags & kVstTransportCycleActive) != 0;
    context.tempoValid = (flags & kVstTempoValid) != 0;
    context.ppqValid = (flags & kVstPpqPosValid) != 0;
    // tempoValid and ppqValid stay recorded, so process can tell the default tempo of 120 apart
    // from a tempo the host reported.
    if (context.tempoValid) context.tempo = info.tempo;
    if (context.ppqValid) context.ppqPosition = info.ppqPos;
    if ((flags & kVstBarsValid) != 0) context.barStartPosition = info.barStartPos;
    if ((flags & kVstCyclePosValid) != 0) {
        context.cycleStart = info.cycleStartPos;
        context.cycleEnd = info.cycleEndPos;
    }
    if ((flags & kVstTimeSigValid) != 0) {
        context.timeSigNumerator = info.timeSigNumerator;
        context.timeSigDenominator = info.timeSigDenominator;
    }
}

}  // namespace kesto
