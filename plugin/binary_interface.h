// The binary interface between a host and the plug-in library, in one place for both sides: the
// codes and flags that travel through the entry points, the slot positions and field offsets of
// the plug-in object, the information record's offsets, the records that commands point to, and
// what the plug-in sees of its host (the host object with its operation table and window field,
// and the sequential stream the state travels on). The plug-in (plugin/), the host side (host/)
// and xyhost use these names; a number of the interface written anywhere else is a fault.
//
// Slot positions and field offsets are fixed, so unused slots keep their places.
#pragma once

#include <cstddef>
#include <cstdint>

// Codes a host sends through HostCommand (slot 1).
enum : int32_t {
    hcEditor = 0,           // value: the editor's parent window, 0 hides the editor
    hcRedrawFlags = 1,      // value: redraw flags (rf...)
    hcResetMotion = 2,      // the point jumps to its target and the outputs are sent again
    hcEditorGeometry = 5,   // index: int32[4] editor sizes, value: int32[3] record, [1] the height
    hcNoEffect = 12,        // answered 0, changes nothing
    hcTiming = 14,          // value: a TTimingRecord
    hcPopupNavigation = 23, // index: navigation code, value: amount
    hcPreview = 35,         // value: the host's preview buffer record
};

// Flags of command hcRedrawFlags.
enum : int32_t {
    rfSuppressRedraw = 0x10,
};

// Flags of ParamValue (slot 6).
enum : int32_t {
    pfSet = 0x01,
    pfGet = 0x02,
    pfHint = 0x04,
    pfEditor = 0x10,
    pfScaled = 0x20,
};

// The full range of a parameter value with pfScaled, and of an output value.
constexpr int32_t ScaledRange = 65536;

// The X-Y controller's parameters as a host numbers them (the information record says how many).
enum : int32_t {
    piXLevel = 0,
    piXMin = 1,
    piXMax = 2,
    piXTension = 3,
    piYLevel = 4,
    piYMin = 5,
    piYMax = 6,
    piYTension = 7,
    piSpeed = 8,
    piAcceleration = 9,
};

// Sections of QueryName (slot 4).
enum : int32_t {
    qsParamName = 0,
    qsOutputName = 7,
};

// Events of HostEvent (slot 5).
enum : int32_t {
    heEventValue = 1,
};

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
    hdSideList0 = 72, // the host code of side list kind 0
    hdSideList1 = 73, // and of kind 1
};

// Slot positions of the plug-in object's table; the ones between are placeholders answering 0.
enum : int {
    psDestroyPlugin = 0,
    psHostCommand = 1,
    psEmptyHook = 2,
    psSaveLoadState = 3,
    psQueryName = 4,
    psHostEvent = 5,
    psParamValue = 6,
    psTickStep = 14,
    psFixedSlots = 20, // slots 0..19 are the interface; the framework's own follow
};

// Byte offsets of the plug-in object's fields.
enum : size_t {
    poHostTag = 8,
    poInfo = 16,
    poEditorHandle = 24,
    poReserved = 32, // up to poHost, never written
    poHost = 168,
    poSize = 176,
};

// Byte offsets of the information record (packed, 160 bytes).
enum : size_t {
    irInterfaceVersion = 0,
    irLongName = 4,
    irShortName = 12,
    irFlags = 20,
    irNumParams = 24,
    irDefaultPolyphony = 28,
    irNumOutputs = 32,
    irNumOutputVoices = 36,
    irReserved = 40,
    irSize = 160,
};

// What command hcTiming points to: the plug-in reads the ticks per quarter note at byte 8.
struct TTimingRecord {
    double BeatsPerMinute;
    int32_t TicksPerQuarter;
    int32_t Reserved;
};
static_assert(offsetof(TTimingRecord, TicksPerQuarter) == 8);

// What command hcPreview points to: the host's buffer for the editor's preview, 24-bit pixels
// (blue, green, red) in rows of exactly 3 x RenderedWidth bytes, the bottom row first.
struct TPreviewRecord {
    uint8_t* Pixels;
    int32_t MaxWidth;
    int32_t MaxHeight;
    int32_t Unused;
    int32_t RenderedWidth; // 0 on entry
    int32_t RenderedHeight;
};
static_assert(offsetof(TPreviewRecord, RenderedWidth) == 20 &&
              offsetof(TPreviewRecord, RenderedHeight) == 24);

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
