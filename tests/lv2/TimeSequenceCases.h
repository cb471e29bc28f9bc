// Time port sequences as raw bytes: one well-formed time:Position and the
// malformed ones a buggy sequencer, a damaged session or a hostile host can
// send, each exactly as long as its header declares (a reader that strays past
// its sizes reads past the buffer). The fuzz target replays the same bytes.
//
// The Position is the one hosts send, cut to two float properties: speed 1
// and 120 beats per minute, a 56-byte object in a 72-byte event.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "lv2/atom/atom.h"
#include "lv2/time/time.h"
#include "lv2/urid/urid.h"

namespace lv2test {

// The URIDs the bytes are written with, from the host's map.
struct SequenceKeys {
    LV2_URID sequence, object, floatType, position, speed, beatsPerMinute;

    static SequenceKeys mapped(LV2_URID_Map* map) {
        auto id = [map](const char* uri) { return map->map(map->handle, uri); };
        return {id(LV2_ATOM__Sequence), id(LV2_ATOM__Object),      id(LV2_ATOM__Float),
                id(LV2_TIME__Position), id(LV2_TIME__speed),       id(LV2_TIME__beatsPerMinute)};
    }
};

class SequenceBytes {
public:
    SequenceBytes& word(std::uint32_t w) { return put(&w, 4); }
    SequenceBytes& frames(std::int64_t f) { return put(&f, 8); }
    SequenceBytes& number(float f) { return put(&f, 4).word(0); }  // padded to 8

    // A float property; its value's size as given (4 when well-formed).
    SequenceBytes& property(const SequenceKeys& k, LV2_URID key, float value, std::uint32_t valueSize = 4) {
        return word(key).word(0).word(valueSize).word(k.floatType).number(value);
    }
    // The Position event's header and object body (56 bytes when well-formed).
    SequenceBytes& positionHead(const SequenceKeys& k, std::uint32_t objectSize = 56) {
        return frames(0).word(objectSize).word(k.object).word(0).word(k.position);
    }
    SequenceBytes& position(const SequenceKeys& k) {
        return positionHead(k).property(k, k.speed, 1.0f).property(k, k.beatsPerMinute, 120.0f);
    }

    // The sequence header declaring every byte added so far as its body.
    std::vector<std::uint8_t> sequence(const SequenceKeys& k) const {
        SequenceBytes whole;
        whole.word(static_cast<std::uint32_t>(sizeof(LV2_Atom_Sequence_Body) + body.size())).word(k.sequence);
        whole.word(0).word(0);  // unit: frames
        whole.body.insert(whole.body.end(), body.begin(), body.end());
        return whole.body;
    }

private:
    SequenceBytes& put(const void* data, std::size_t n) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        body.insert(body.end(), bytes, bytes + n);
        return *this;
    }
    std::vector<std::uint8_t> body;
};

struct SequenceCase {
    const char* name;
    bool positionRead;  // whether a correct reader takes a position from it
    std::vector<std::uint8_t> (*bytes)(const SequenceKeys&);
};

// Names a case in test output instead of its bytes.
inline void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

inline std::vector<std::uint8_t> eventBodySized(const SequenceKeys& k, std::uint32_t size) {
    return SequenceBytes()
        .positionHead(k, size)
        .property(k, k.speed, 1.0f)
        .property(k, k.beatsPerMinute, 120.0f)
        .sequence(k);
}

inline const SequenceCase kTimeSequenceCases[] = {
    {"WellFormedPosition", true, [](const SequenceKeys& k) { return SequenceBytes().position(k).sequence(k); }},
    {"PropertyValueSizeFFFFFFF0", true,
     [](const SequenceKeys& k) {
         return SequenceBytes()
             .positionHead(k)
             .property(k, k.speed, 1.0f)
             .property(k, k.beatsPerMinute, 120.0f, 0xFFFFFFF0u)
             .sequence(k);
     }},
    {"EventBodySizeFFFFFFF0", false, [](const SequenceKeys& k) { return eventBodySized(k, 0xFFFFFFF0u); }},
    {"EventBodySizeFFFFFFFF", false, [](const SequenceKeys& k) { return eventBodySized(k, 0xFFFFFFFFu); }},
    {"EventBodySize4096", false, [](const SequenceKeys& k) { return eventBodySized(k, 4096u); }},
    {"EndsEightBytesIntoAnEventHeader", true,
     [](const SequenceKeys& k) { return SequenceBytes().position(k).frames(0).sequence(k); }},
    {"ObjectEndsEightBytesIntoAPropertyHeader", true,
     [](const SequenceKeys& k) {
         return SequenceBytes().positionHead(k, 40).property(k, k.speed, 1.0f).word(k.beatsPerMinute).word(0).sequence(k);
     }},
};

}  // namespace lv2test
