// The record a host reads to learn what the library offers. Its layout is fixed byte for byte:
// packed, 160 bytes, pointers at the unaligned offsets 4 and 12.
#pragma once

#include <cstdint>

#include "plugin/binary_interface.h"

#pragma pack(push, 1)
struct TPlugInfo {
    int32_t InterfaceVersion;
    const char* LongName;
    const char* ShortName;
    int32_t Flags;
    int32_t NumParams;
    int32_t DefaultPolyphony;
    int32_t NumOutputs;
    int32_t NumOutputVoices;
    uint8_t Reserved[120];
};
#pragma pack(pop)

static_assert(sizeof(TPlugInfo) == irSize);

// The X-Y controller's record, a constant of the library.
extern const TPlugInfo VornexXYInfo;
