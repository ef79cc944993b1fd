// The canvas of every quick control. During a paint it carries the shared off-screen bitmap
// (DIB) that all controls of a paint root draw into; outside a paint DIB is null. It also owns
// the paint list of a windowed quick control, keeps a copy of the owner's quick flags and the
// display metrics that apply to the owner.
#pragma once

#include "controls/base/paint_list.h"
#include "controls/base/quick_flags.h"
#include "forms/canvas.h"

#include <cstdint>
#include <memory>

class TDIB;
class TDispMetrics;

// Bit of TQuickControlCanvasEx::State: the owner is painting its overlay entry.
inline constexpr std::uint8_t qcsOverlay = 0x01;

class TQuickControlCanvasEx : public TControlCanvas {
public:
    explicit TQuickControlCanvasEx(TControl* owner);
    ~TQuickControlCanvasEx() override;

    TDIB* DIB = nullptr; // the shared bitmap while a paint runs; not owned
    TQuickFlags QuickFlags = 0;
    std::uint8_t State = 0;

    // The paint list, created on first request.
    TQuickPaintList& PaintList();
    TQuickPaintList* PaintListIfAny() const { return FPaintList.get(); }

    TDispMetrics* Metrics() const { return FMetrics; }
    void SetMetrics(TDispMetrics* metrics) { FMetrics = metrics; }

    // Hands the bitmap to the owner's drawing; unless qfKeepCanvasHandle the plain canvas
    // drawing goes to the same pixels, at the bitmap's origin and within its clip.
    void Attach(TDIB* dib);
    void Detach();

private:
    std::unique_ptr<TQuickPaintList> FPaintList;
    TDispMetrics* FMetrics = nullptr;
    winsys::PixelTarget FTarget;
};

// Stores the metrics in the quick canvas of the control and of all its descendants.
void SetDisplayMetrics(TControl* control, TDispMetrics* metrics);

// A pixel target over a 32-bit bitmap: (0, 0) at the bitmap's origin, clipped to its clip.
winsys::PixelTarget TargetOverDIB(const TDIB& dib);
