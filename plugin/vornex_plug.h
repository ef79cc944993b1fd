// The plug-in object exactly as a host sees it: the first word points to the slot table (this
// class's virtual table, declaration order = slot order), then the fields at fixed offsets.
// Slots 7..13 and 15..19 only hold their positions; a host that calls one gets 0.
// There is deliberately no virtual destructor here: it would take slots of its own.
#pragma once

#include <cstdint>

#include "plugin/binary_interface.h"
#include "plugin/plug_info.h"

class TVornexPlug {
public:
    virtual void DestroyPlugin() noexcept = 0;                                                         // 0
    virtual intptr_t HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept = 0;           // 1
    virtual void EmptyHook() noexcept;                                                                 // 2
    virtual void SaveLoadState(TPlugStream* Stream, int32_t Save) noexcept = 0;                        // 3
    virtual void QueryName(int32_t Section, int32_t Index, intptr_t Value, char* Buffer) noexcept = 0; // 4
    virtual intptr_t HostEvent(int32_t Event, int32_t Value) noexcept = 0;                             // 5
    virtual int32_t ParamValue(int32_t Index, int32_t Value, int32_t Flags) noexcept = 0;              // 6
    virtual intptr_t Unused7() noexcept;
    virtual intptr_t Unused8() noexcept;
    virtual intptr_t Unused9() noexcept;
    virtual intptr_t Unused10() noexcept;
    virtual intptr_t Unused11() noexcept;
    virtual intptr_t Unused12() noexcept;
    virtual intptr_t Unused13() noexcept;
    virtual void TickStep() noexcept = 0; // 14
    virtual intptr_t Unused15() noexcept;
    virtual intptr_t Unused16() noexcept;
    virtual intptr_t Unused17() noexcept;
    virtual intptr_t Unused18() noexcept;
    virtual intptr_t Unused19() noexcept;

    intptr_t FHostTag = 0;                       // 8
    const TPlugInfo* FInfo = nullptr;            // 16
    uintptr_t FEditorHandle = 0;                 // 24
    uint8_t FReserved[poHost - poReserved] = {}; // 32, never touched
    TVornexHost* FHost = nullptr;                // 168

protected:
    TVornexPlug() = default;
    ~TVornexPlug() = default;
    TVornexPlug(const TVornexPlug&) = delete;
    TVornexPlug& operator=(const TVornexPlug&) = delete;
};

static_assert(sizeof(TVornexPlug) == poSize);

// Runs Body and turns anything it throws into Fallback: nothing thrown may reach the host.
template <class R, class F>
R GuardHostEntry(R Fallback, F&& Body) noexcept {
    try {
        return Body();
    } catch (...) {
        return Fallback;
    }
}

template <class F>
void GuardHostEntry(F&& Body) noexcept {
    try {
        Body();
    } catch (...) {}
}
