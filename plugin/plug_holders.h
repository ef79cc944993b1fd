// Host data that an instance keeps for the host's sake; nothing in the X-Y controller uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/binary_interface.h"

class TNativeVornexPlug;

// Keeps the pointer the host hands out for its path manager.
class TPathManagerWrapper {
public:
    explicit TPathManagerWrapper(intptr_t HostPointer) : FHostPointer(HostPointer) {}
    intptr_t HostPointer() const { return FHostPointer; }

private:
    intptr_t FHostPointer;
};

struct TRegisteredSideIO {
    intptr_t HostData = 0;
};

// Side inputs or outputs an instance registered with the host; kind 0 and 1 map to host codes
// hdSideList0 and hdSideList1.
class TRegisteredSideIOList {
public:
    TRegisteredSideIOList(TNativeVornexPlug* Owner, int32_t Kind)
        : FOwner(Owner), FKind(Kind), FHostCode(Kind == 0   ? hdSideList0
                                                : Kind == 1 ? hdSideList1
                                                            : -1) {}

    TNativeVornexPlug* Owner() const { return FOwner; }
    int32_t Kind() const { return FKind; }
    int32_t HostCode() const { return FHostCode; }
    std::vector<TRegisteredSideIO>& Entries() { return FEntries; }
    const std::vector<TRegisteredSideIO>& Entries() const { return FEntries; }

private:
    TNativeVornexPlug* FOwner;
    int32_t FKind;
    int32_t FHostCode;
    std::vector<TRegisteredSideIO> FEntries;
};

// The sample-rate context every instance carries; the X-Y controller renders no audio.
class TAudioRenderer {
public:
    explicit TAudioRenderer(int32_t SampleRate) : FSampleRate(SampleRate) {}
    int32_t SampleRate() const { return FSampleRate; }

private:
    int32_t FSampleRate;
};
