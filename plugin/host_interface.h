// What the plug-in sees of its host: the host object with its operation table and window field,
// and the sequential stream the state travels on. The host implements both; slot positions and
// field offsets are fixed, so unused slots keep their places.
#pragma once

#include <cstdint>

// Codes the plug-in sends through HostDispatch.
enum : int32_t {
    hdMenuItemPicked = 0,
    hdCreated = 13,
    hdMenuItem = 18,
    hdHostText = 29,
    hdControllerReady = 33,
    hdMainWindow = 46,
    hdIdle = 59,
    hdPathManager = 71,
};

class TVornexHost {
public:
    virtual intptr_t HostDispatch(intptr_t Tag, int32_t Code, intptr_t Index, intptr_t Value) = 0; // 0
    virtual void ParamChanged(intptr_t Tag, int32_t Index, int32_t Value) = 0;                     // 1
    virtual void HintMessage(intptr_t Tag, const char* Text) = 0;                                  // 2
    virtual intptr_t HostReserved3() { return 0; }
    virtual intptr_t HostReserved4() { return 0; }
    virtual intptr_t HostReserved5() { return 0; }
    virtual intptr_t HostReserved6() { return 0; }
    virtual void LockState(intptr_t Tag) = 0;   // 7
    virtual void UnlockState(intptr_t Tag) = 0; // 8
    virtual intptr_t HostReserved9() { return 0; }
    virtual intptr_t HostReserved10() { return 0; }
    virtual intptr_t HostReserved11() { return 0; }
    virtual intptr_t HostReserved12() { return 0; }
    virtual intptr_t HostReserved13() { return 0; }
    virtual intptr_t HostReserved14() { return 0; }
    virtual intptr_t HostReserved15() { return 0; }
    virtual intptr_t HostReserved16() { return 0; }
    virtual intptr_t HostReserved17() { return 0; }
    virtual intptr_t HostReserved18() { return 0; }
    virtual void OutputValue(intptr_t Tag, intptr_t Output, intptr_t Value) = 0; // 19

    intptr_t FHostData = 0;    // offset 8, the host's own
    uintptr_t FMainWindow = 0; // offset 16: the host's main application window

protected:
    ~TVornexHost() = default;
};

static_assert(sizeof(TVornexHost) == 24);

// A COM-style sequential stream: slots 0..2 are the reference-counting interface, 3 reads, 4 writes.
class TPlugStream {
public:
    virtual int32_t QueryInterface(const void* Iid, void** Object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual int32_t Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) = 0;
    virtual int32_t Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) = 0;

protected:
    ~TPlugStream() = default;
};
