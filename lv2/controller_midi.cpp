/*
 * Turns axis values into MIDI control changes and appends them to a host's atom sequence.
 * SequenceWriter::begin has to run first on each buffer, as it reads the capacity out of the size
 * field that it then overwrites. ControllerSender::send skips a value whose scaled form equals the
 * last one sent for that axis.
 */
#include "lv2/controller_midi.h"

#include <algorithm>
#include <cstring>

namespace lv2xy {

namespace {
constexpr uint8_t ControlChange = 0xB0;
constexpr uint32_t MessageEventSize = sizeof(LV2_Atom_Event) + 8; // 3 bytes, padded
} // namespace

// Adding half the divisor rounds to the nearest step: 32768 gives (32768 * 127 + 32768) / 65536 =
// 64, or 8192 when fine, and 65536 gives exactly the top.
int32_t ScaledOutput(intptr_t Value, bool Fine) {
    const int64_t v = std::clamp<int64_t>(Value, 0, 65536);
    const int64_t top = Fine ? 16383 : 127;
    return static_cast<int32_t>((v * top + 32768) / 65536);
}

void SequenceWriter::begin(LV2_Atom_Sequence* sequence, uint32_t sequence_type) {
    sequence_ = sequence;
    capacity_ = 0;
    if (!sequence_) return;
    capacity_ = sequence_->atom.size;
    sequence_->atom.type = sequence_type;
    if (capacity_ < sizeof(LV2_Atom_Sequence_Body)) {
        // Too small even for an empty sequence: it stays an empty atom.
        sequence_->atom.size = 0;
        // With no sequence, has_room and append refuse everything until the next begin.
        sequence_ = nullptr;
        return;
    }
    sequence_->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence_->body.unit = 0; // frames
    sequence_->body.pad = 0;
}

bool SequenceWriter::has_room(uint32_t count) const {
    return sequence_ && capacity_ - sequence_->atom.size >= uint64_t{count} * MessageEventSize;
}

bool SequenceWriter::append(uint32_t frame, uint32_t type, const uint8_t* message, uint32_t size) {
    if (size == 0 || size > 3 || !has_room(1)) return false;
    // Written as bytes: the host's buffer may be only 4-byte aligned.
    uint8_t* at = reinterpret_cast<uint8_t*>(sequence_) + sizeof(LV2_Atom) + sequence_->atom.size;
    LV2_Atom_Event header{};
    header.time.frames = frame;
    header.body.type = type;
    header.body.size = size;
    std::memcpy(at, &header, sizeof header);
    std::memset(at + sizeof header, 0, 8);
    std::memcpy(at + sizeof header, message, size);
    sequence_->atom.size += MessageEventSize;
    return true;
}

void ControllerSender::send(SequenceWriter& out, uint32_t midi_event_type, const ControllerMap& map, int axis,
                            uint32_t frame, intptr_t value) {
    const bool fine = map.Fine(axis);
    const int32_t scaled = ScaledOutput(value, fine);
    if (scaled == last_[axis]) return;
    // Channel 1 becomes 0 in the low four bits, and 16 becomes 15.
    const auto status = static_cast<uint8_t>(ControlChange | ((map.Channel - 1) & 0x0F));
    const auto controller = static_cast<uint8_t>(map.Controller[axis] & 0x7F);
    // Both halves go out or neither does. last_ is left alone here, so the same value is tried
    // again on the next call.
    if (!out.has_room(fine ? 2 : 1)) return;
    if (fine) {
        // The 14-bit value is split into 7-bit halves: 8193 gives 64 and 1, the low one on the
        // controller numbered 32 higher.
        const uint8_t coarse[3] = {status, controller, static_cast<uint8_t>(scaled >> 7)};
        const uint8_t low[3] = {status, static_cast<uint8_t>(controller + 32),
                                static_cast<uint8_t>(scaled & 0x7F)};
        out.append(frame, midi_event_type, coarse, 3);
        out.append(frame, midi_event_type, low, 3);
    } else {
        const uint8_t message[3] = {status, controller, static_cast<uint8_t>(scaled)};
        out.append(frame, midi_event_type, message, 3);
    }
    last_[axis] = scaled;
}

} // namespace lv2xy
