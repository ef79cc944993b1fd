// The plug-in's two outputs as MIDI controller messages on the atom sequence a host reads: values
// on 0..65536 scaled to 0..127, or to 0..16383 sent as a coarse and a fine controller (n, n + 32).
#pragma once

#include <lv2/atom/atom.h>

#include <cstdint>

namespace lv2xy {

// What the controller ports say. 14-bit mode applies to controllers 0..31, which have a fine half;
// a higher controller number sends 7-bit values.
struct ControllerMap {
    int32_t Channel = 1; // 1..16
    int32_t Controller[2] = {16, 17};
    bool FourteenBit = false;

    bool Fine(int Axis) const { return FourteenBit && Controller[Axis] < 32; }
    bool operator==(const ControllerMap&) const = default;
};

// An output value (0..65536, anything else taken as the nearest end) on the 7-bit or 14-bit scale.
int32_t ScaledOutput(intptr_t Value, bool Fine);

// Appends events to an output sequence within the capacity the host gave it.
class SequenceWriter {
public:
    // Starts an empty sequence of frame-timed events; the host's atom size is its capacity. A null
    // sequence takes no events.
    void begin(LV2_Atom_Sequence* sequence, uint32_t sequence_type);
    // One MIDI message of 1..3 bytes; false when the sequence is full.
    bool append(uint32_t frame, uint32_t type, const uint8_t* message, uint32_t size);
    // Room for `count` more messages of up to 3 bytes.
    bool has_room(uint32_t count) const;

private:
    LV2_Atom_Sequence* sequence_ = nullptr;
    uint32_t capacity_ = 0;
};

// Sends the controller messages for one axis's value at a frame, when its scaled value differs
// from the last one sent; a message that does not fit is tried again on the next value.
class ControllerSender {
public:
    // The next value of each axis is sent whatever it is (after activation or a new mapping).
    void forget() { last_[0] = last_[1] = -1; }
    void send(SequenceWriter& out, uint32_t midi_event_type, const ControllerMap& map, int axis,
              uint32_t frame, intptr_t value);
    int32_t last(int axis) const { return last_[axis]; }

private:
    int32_t last_[2] = {-1, -1};
};

} // namespace lv2xy
