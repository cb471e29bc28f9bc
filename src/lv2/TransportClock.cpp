#include "lv2/TransportClock.h"

#include <cmath>

#include "lv2/AtomWalk.h"

namespace ferrowind::lv2 {

namespace {

// A number atom of any of the four numeric types, as a double. The atom's
// body has been checked to lie within its size.
bool readNumber(const LV2_Atom& atom, const Urids& urids, double& out) {
    const void* body = &atom + 1;
    if (atom.type == urids.atomInt && atom.size >= sizeof(std::int32_t)) {
        out = *static_cast<const std::int32_t*>(body);
    } else if (atom.type == urids.atomLong && atom.size >= sizeof(std::int64_t)) {
        out = static_cast<double>(*static_cast<const std::int64_t*>(body));
    } else if (atom.type == urids.atomFloat && atom.size >= sizeof(float)) {
        out = *static_cast<const float*>(body);
    } else if (atom.type == urids.atomDouble && atom.size >= sizeof(double)) {
        out = *static_cast<const double*>(body);
    } else {
        return false;
    }
    return std::isfinite(out);
}

}  // namespace

void TransportClock::reset(double sampleRate) {
    info = VstTimeInfo{};
    info.tempo = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    known = false;
    rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 44100.0;
    info.sampleRate = rate;
    speed = 0.0;
}

void TransportClock::readSequence(const LV2_Atom_Sequence* sequence, const Urids& urids) {
    if (sequence == nullptr || urids.timePosition == 0) return;
    forEachEvent(*sequence, [&](const LV2_Atom_Event& event) {
        const LV2_Atom& atom = event.body;
        if (atom.type != urids.atomObject && atom.type != urids.atomBlank) return;
        if (atom.size < sizeof(LV2_Atom_Object_Body)) return;
        const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
        if (object.body.otype != urids.timePosition) return;
        readPosition(object.body, atom.size, urids);
        move(-static_cast<double>(event.time.frames));
    });
}

void TransportClock::readPosition(const LV2_Atom_Object_Body& body, std::uint32_t size, const Urids& urids) {
    double frame = NAN, bar = NAN, barBeat = NAN, beatsPerBar = NAN, beatUnit = NAN, tempo = NAN;
    forEachProperty(body, size, [&](const LV2_Atom_Property_Body& property) {
        double value = 0.0;
        if (!readNumber(property.value, urids, value)) return;
        const LV2_URID key = property.key;
        if (key == urids.timeFrame) frame = value;
        else if (key == urids.timeSpeed) speed = value;
        else if (key == urids.timeBar) bar = value;
        else if (key == urids.timeBarBeat) barBeat = value;
        else if (key == urids.timeBeatsPerBar) beatsPerBar = value;
        else if (key == urids.timeBeatUnit) beatUnit = value;
        else if (key == urids.timeBeatsPerMinute) tempo = value;
    });
    known = true;
    if (speed != 0.0) {
        info.flags |= kVstTransportPlaying;
    } else {
        info.flags &= ~kVstTransportPlaying;
    }
    if (!std::isnan(frame)) info.samplePos = frame;
    if (tempo > 0.0) {
        info.tempo = tempo;
        info.flags |= kVstTempoValid;
    }
    if (beatsPerBar >= 1.0 && beatUnit >= 1.0) {
        info.timeSigNumerator = static_cast<std::int32_t>(std::fmin(beatsPerBar, 64.0));
        info.timeSigDenominator = static_cast<std::int32_t>(std::fmin(beatUnit, 64.0));
        info.flags |= kVstTimeSigValid;
    }
    // Quarter notes need the time signature, this one's or an earlier one's.
    if (!std::isnan(bar) && !std::isnan(barBeat) && (info.flags & kVstTimeSigValid) != 0) {
        const double quartersPerBeat = 4.0 / info.timeSigDenominator;
        info.ppqPos = (bar * info.timeSigNumerator + barBeat) * quartersPerBeat;
        info.flags |= kVstPpqPosValid | kVstBarsValid;
        updateBarStart();
    }
}

void TransportClock::move(double frames) {
    if (!known || speed == 0.0) return;
    info.samplePos += frames * speed;
    if ((info.flags & kVstPpqPosValid) != 0 && (info.flags & kVstTempoValid) != 0) {
        info.ppqPos += frames * speed * info.tempo / (60.0 * rate);
        updateBarStart();
    }
}

void TransportClock::updateBarStart() {
    if ((info.flags & kVstTimeSigValid) == 0) return;
    const double barLength = info.timeSigNumerator * 4.0 / info.timeSigDenominator;
    info.barStartPos = std::floor(info.ppqPos / barLength) * barLength;
}

}  // namespace ferrowind::lv2
