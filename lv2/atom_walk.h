// Walking the atoms a host hands in without trusting their size fields: every event and property
// is checked to lie inside its container before it is read, so a malformed sequence ends the walk
// instead of leading the reader outside the buffer.
#pragma once

#include <lv2/atom/atom.h>

#include <cstdint>

namespace lv2xy {

inline uint64_t PaddedSize(uint32_t size) {
    return (uint64_t{size} + 7) & ~uint64_t{7};
}

// on_event(const LV2_Atom_Event&) for each whole event of the sequence, in stored order.
template <class F>
void ForEachEvent(const LV2_Atom_Sequence* sequence, F&& on_event) {
    if (!sequence || sequence->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence->body);
    const uint64_t size = sequence->atom.size;
    uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (size - offset >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + offset);
        if (event->body.size > size - offset - sizeof(LV2_Atom_Event)) return;
        on_event(*event);
        offset += sizeof(LV2_Atom_Event) + PaddedSize(event->body.size);
        if (offset > size) return;
    }
}

// on_property(const LV2_Atom_Property_Body&) for each whole property of an object atom.
template <class F>
void ForEachProperty(const LV2_Atom& object, F&& on_property) {
    if (object.size < sizeof(LV2_Atom_Object_Body)) return;
    const auto* body = reinterpret_cast<const uint8_t*>(&object + 1);
    const uint64_t size = object.size;
    uint64_t offset = sizeof(LV2_Atom_Object_Body);
    while (size - offset >= sizeof(LV2_Atom_Property_Body)) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(body + offset);
        if (property->value.size > size - offset - sizeof(LV2_Atom_Property_Body)) return;
        on_property(*property);
        offset += sizeof(LV2_Atom_Property_Body) + PaddedSize(property->value.size);
        if (offset > size) return;
    }
}

struct NumberTypes {
    uint32_t Float, Double, Int, Long;
};

// The value of a number atom of any of the four types; false for anything else or a body too
// short for its type.
inline bool AtomNumber(const LV2_Atom& atom, const NumberTypes& types, double& value) {
    const void* body = &atom + 1;
    if (atom.type == types.Float && atom.size >= sizeof(float))
        value = *static_cast<const float*>(body);
    else if (atom.type == types.Double && atom.size >= sizeof(double))
        value = *static_cast<const double*>(body);
    else if (atom.type == types.Int && atom.size >= sizeof(int32_t))
        value = *static_cast<const int32_t*>(body);
    else if (atom.type == types.Long && atom.size >= sizeof(int64_t))
        value = static_cast<double>(*static_cast<const int64_t*>(body));
    else
        return false;
    return true;
}

} // namespace lv2xy
