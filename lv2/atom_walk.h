// Walking the atoms a host hands in without trusting their size fields: every event and property
// is checked to lie inside its container before it is read, so a malformed sequence ends the walk
// instead of leading the reader outside the buffer.
//
// Hosts do not always align their buffers to 8 bytes (jalv's and Ardour's sequences start 4 bytes
// off), so 64-bit fields are copied out rather than read in place, and no event is accessed
// through a pointer to its 8-byte-aligned type.
#pragma once

#include <lv2/atom/atom.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lv2xy {

inline uint64_t PaddedSize(uint32_t size) {
    return (uint64_t{size} + 7) & ~uint64_t{7};
}

// on_event(int64_t frames, const LV2_Atom& body) for each whole event of the sequence, in stored
// order. The event header holds a 64-bit time, so it is copied, never read in place.
template <class F>
void ForEachEvent(const LV2_Atom_Sequence* sequence, F&& on_event) {
    if (!sequence || sequence->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence->body);
    const uint64_t size = sequence->atom.size;
    uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (size - offset >= sizeof(LV2_Atom_Event)) {
        LV2_Atom_Event header;
        std::memcpy(&header, body + offset, sizeof header);
        if (header.body.size > size - offset - sizeof(LV2_Atom_Event)) return;
        on_event(header.time.frames,
                 *reinterpret_cast<const LV2_Atom*>(body + offset + offsetof(LV2_Atom_Event, body)));
        offset += sizeof(LV2_Atom_Event) + PaddedSize(header.body.size);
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

// A value of type T at any address.
template <class T>
T Unaligned(const void* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct NumberTypes {
    uint32_t Float, Double, Int, Long;
};

// The value of a number atom of any of the four types; false for anything else or a body too
// short for its type.
inline bool AtomNumber(const LV2_Atom& atom, const NumberTypes& types, double& value) {
    const void* body = &atom + 1;
    if (atom.type == types.Float && atom.size >= sizeof(float))
        value = Unaligned<float>(body);
    else if (atom.type == types.Double && atom.size >= sizeof(double))
        value = Unaligned<double>(body);
    else if (atom.type == types.Int && atom.size >= sizeof(int32_t))
        value = Unaligned<int32_t>(body);
    else if (atom.type == types.Long && atom.size >= sizeof(int64_t))
        value = static_cast<double>(Unaligned<int64_t>(body));
    else
        return false;
    return true;
}

} // namespace lv2xy
