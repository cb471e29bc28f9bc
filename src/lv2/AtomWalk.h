// Walks the events of an atom sequence and the properties of an object body
// strictly within the bytes their headers declare.
//
// The sizes inside come from the host and may be anything: a header or a body
// that does not fit in what remains ends the walk there. Every check subtracts
// from what remains instead of adding sizes, and the step to the next item is
// counted in 64 bits, so no size can wrap a sum or a pointer, on 32-bit targets
// either. Items are 8-byte aligned, each header followed by its body padded to 8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lv2/atom/atom.h"

namespace ferrowind::lv2 {

namespace atomwalk {

// Calls visit(header) for each item of `remaining` bytes at `at` whose header
// and `bodySize(header)` bytes of body lie inside them.
template <typename Header, typename BodySize, typename Visit>
void eachItem(const std::uint8_t* at, std::uint32_t remaining, BodySize bodySize, Visit visit) {
    constexpr std::uint32_t kHeader = sizeof(Header);
    while (remaining >= kHeader) {
        const auto* header = reinterpret_cast<const Header*>(at);
        const std::uint32_t body = bodySize(*header);
        if (body > remaining - kHeader) return;
        visit(*header);
        const std::uint64_t step = kHeader + ((std::uint64_t{body} + 7u) & ~std::uint64_t{7u});
        if (step >= remaining) return;
        at += static_cast<std::size_t>(step);
        remaining -= static_cast<std::uint32_t>(step);
    }
}

}  // namespace atomwalk

// Calls visit(const LV2_Atom_Event&) for each event of the sequence that lies
// wholly inside the size its header declares; stops at the first that does not.
template <typename Visit>
void forEachEvent(const LV2_Atom_Sequence& sequence, Visit visit) {
    const std::uint32_t size = sequence.atom.size;
    if (size < sizeof(LV2_Atom_Sequence_Body)) return;
    const auto* events = reinterpret_cast<const std::uint8_t*>(&sequence.body) + sizeof(LV2_Atom_Sequence_Body);
    atomwalk::eachItem<LV2_Atom_Event>(
        events, size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Sequence_Body)),
        [](const LV2_Atom_Event& event) { return event.body.size; }, visit);
}

// Calls visit(const LV2_Atom_Property_Body&) for each property of an object
// body of `size` bytes (its id and type included) that lies wholly inside
// them; stops at the first that does not.
template <typename Visit>
void forEachProperty(const LV2_Atom_Object_Body& object, std::uint32_t size, Visit visit) {
    if (size < sizeof(LV2_Atom_Object_Body)) return;
    const auto* properties = reinterpret_cast<const std::uint8_t*>(&object) + sizeof(LV2_Atom_Object_Body);
    atomwalk::eachItem<LV2_Atom_Property_Body>(
        properties, size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Object_Body)),
        [](const LV2_Atom_Property_Body& property) { return property.value.size; }, visit);
}

}  // namespace ferrowind::lv2
