/*
 * Serialises the state block to little-endian bytes and parses it back, field by field in the same
 * order. Both directions go through small helpers that shift bytes, so the layout depends on
 * neither struct padding nor the machine's byte order. ReadXYState takes whatever arrives, while
 * IsWholeXYState checks a buffer's version and exact length but not its other values.
 */
#include "plugin/xy_state.h"

#include <cstring>

namespace {

void WriteBytes(TPlugStream& Stream, const void* Data, std::size_t Count) {
    if (Count > 0) Stream.Write(Data, static_cast<uint32_t>(Count), nullptr);
}

void WriteInt32(TPlugStream& Stream, int32_t Value) {
    const auto u = static_cast<uint32_t>(Value);
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    WriteBytes(Stream, bytes, 4);
}

// The buffer is cleared first: what the stream does not deliver stays zero.
void ReadBytes(TPlugStream& Stream, void* Buffer, std::size_t Count) {
    std::memset(Buffer, 0, Count);
    if (Count > 0) Stream.Read(Buffer, static_cast<uint32_t>(Count), nullptr);
}

uint8_t ReadUInt8(TPlugStream& Stream) {
    uint8_t b;
    ReadBytes(Stream, &b, 1);
    return b;
}

int32_t ReadInt32(TPlugStream& Stream) {
    uint8_t b[4];
    ReadBytes(Stream, b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

} // namespace

void WriteXYState(TPlugStream& Stream, const TXYStateBlock& Block) {
    WriteInt32(Stream, Block.Version);
    for (int32_t p : Block.Params) WriteInt32(Stream, p);
    WriteBytes(Stream, &Block.Page, 1);
    // A 300-byte name is written as length 300 & 0xFF = 44 followed by 44 bytes, so count and
    // bytes agree and the device field stays where the reader looks.
    const auto n = static_cast<uint8_t>(Block.SkinName.size() & 0xFF);
    WriteBytes(Stream, &n, 1);
    WriteBytes(Stream, Block.SkinName.data(), n);
    WriteInt32(Stream, Block.JoyDevice);
    for (int32_t s : Block.JoySettings) WriteInt32(Stream, s);
}

TXYStateBlock ReadXYState(TPlugStream& Stream) {
    TXYStateBlock block;
    block.Version = ReadInt32(Stream);
    for (int32_t& p : block.Params) p = ReadInt32(Stream);
    block.Page = ReadUInt8(Stream);
    const uint8_t n = ReadUInt8(Stream);
    block.SkinName.assign(n, '\0');
    ReadBytes(Stream, block.SkinName.data(), n);
    // A version 1 byte of 0 becomes -1. An undelivered version reads as 0 and takes this path too,
    // so an empty stream yields -1.
    block.JoyDevice = block.Version < 2 ? ReadUInt8(Stream) - 1 : ReadInt32(Stream);
    for (int32_t& s : block.JoySettings) s = ReadInt32(Stream);
    return block;
}

bool IsWholeXYState(const uint8_t* Data, std::size_t Size) {
    // Version, parameters, page and name length come first in both versions.
    constexpr std::size_t Head = 46;
    if (!Data || Size < Head) return false;
    const int32_t version = static_cast<int32_t>(uint32_t(Data[0]) | uint32_t(Data[1]) << 8 |
                                                 uint32_t(Data[2]) << 16 | uint32_t(Data[3]) << 24);
    if (version != 1 && version != 2) return false;
    const std::size_t device_bytes = version < 2 ? 1 : 4;
    // Data[45] is the name length, after 4 + 40 + 1 bytes. A version 2 block with a 5-byte name
    // needs 46 + 5 + 4 + 20 = 75 bytes.
    return Size == Head + Data[45] + device_bytes + 5 * 4;
}
