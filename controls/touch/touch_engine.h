// Raw multi-touch input turned into touch points grouped by the control under each finger.
//
// The windowed quick controls hand every touch message of their window to the one engine of
// the process (TouchEngine()). The engine keeps one entry per finger, grouped per control, and
// after each message calls DoTouch once on every control whose points changed; during that call
// the control reads its own points through First(), Count() and the point queries (indices 0 ..
// Count() - 1 within its group). A point belongs for its whole life to the control it went down
// on; only controls with csTouch get points. The record DoTouch receives describes the group's
// first point (client coordinates in hundredths of a pixel).
#pragma once

#include "forms/component.h"
#include "util/quick_list.h"
#include "winsys/types.h"

#include <cstdint>

class TControl;
class TWinControl;

// Bits of TTouchPoint::Flags besides the input's own (touch::Move, Down, Up, InRange, Primary).
inline constexpr std::uint32_t tpBeganHere = 1u << 29; // went down here while the control had no point
inline constexpr std::uint32_t tpHandled = 1u << 30;   // delivered once
inline constexpr std::uint32_t tpUnchanged = 1u << 31; // same flags and position as before
inline constexpr std::uint32_t tpInputMask = 0x1F;

struct TTouchPoint {
    TControl* Control;    // not owned; cleared when the control is destroyed
    float StartX, StartY; // client coordinates
    float Work[2];        // free for the control
    std::uint32_t Time;   // of the last input
    std::uint32_t ID;
    std::uint32_t Flags;
    float X, Y;   // current position, client coordinates with the sub-pixel part
    float CX, CY; // contact size, -1 when not given
    std::uint32_t Spare;
};

// What Travel answers besides the distance.
enum class TTouchPhase { tpNone, tpDown, tpMoving, tpUp };
using enum TTouchPhase;

class TTouchEngine : public TComponent {
public:
    explicit TTouchEngine(TComponent* AOwner = nullptr);
    ~TTouchEngine() override;

    // A touch message (count, input handle) that arrived at the window of `window`.
    void HandleTouch(TWinControl* window, std::uint32_t count, winsys::LParam handle);

    // The group of the control being served by DoTouch.
    int First() const { return FFirst; }
    int Count() const { return FCount; }
    // All entries (for inspection); Point(i) is the i-th of the served group.
    int EntryCount() const { return FPoints.Count(); }
    const TTouchPoint& Entry(int index) const {
        return *static_cast<const TTouchPoint*>(FPoints.Items(index));
    }
    TTouchPoint& Point(int index) { return *static_cast<TTouchPoint*>(FPoints.Items(FFirst + index)); }

    bool BeganHere(int index) { return (Point(index).Flags & tpBeganHere) != 0; }
    bool IsDown(int index);
    bool IsUp(int index);
    // On a down point: the current position becomes the start.
    void Take(int index);
    // Current - start, in units of the display's true scale.
    TTouchPhase Travel(int index, float& dx, float& dy);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TTouchPoint* At(int index) const { return static_cast<TTouchPoint*>(FPoints.Items(index)); }
    int FindID(std::uint32_t id) const;
    int LastOf(const TControl* control) const;
    void Watch(TControl* control);
    void Unwatch(TControl* control);
    void DeliveryRound();
    void CleanUp();

    TWinControl* FWindow = nullptr; // receiver of the last message, watched
    TBufList FPoints;
    int FFirst = 0;
    int FCount = 0;
};

// The engine of the process, created on first use.
TTouchEngine& TouchEngine();
