// Headless fixtures for the quick controls: a form with a paint root, test controls that paint a
// pattern that depends on their own coordinates (so a wrong origin or clip shows in the pixels),
// and helpers to pump messages and read pixels back.
#pragma once

#include "controls/base/quick_custom_control.h"
#include "controls/base/quick_graphic_control.h"
#include "forms/application.h"
#include "forms/form.h"
#include "render/dib.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"
#include "winsys/paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace controls_test {

// The pattern every test control paints: its base colour varied by its own coordinates.
inline TPixelColor Pattern(TPixelColor base, int x, int y) {
    return 0xFF000000u | ((base ^ static_cast<std::uint32_t>((x * 7 + y * 13) & 0x3F)) & 0x00FFFFFFu);
}

// Fills the bitmap's clip within (0, 0, w, h) with the pattern.
inline void FillPattern(TDIB& dib, int w, int h, TPixelColor base) {
    TRect r = dib.GetClip();
    if (!dib.ClipRect(r)) return;
    r = winsys::intersect_rects(r, Rect(0, 0, w, h));
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            *reinterpret_cast<std::uint32_t*>(dib.PixelAddress(x, y)) = Pattern(base, x, y);
}

// A quick control of the given kind that paints the pattern and counts its paints.
template <class Control>
class PatternControl : public Control {
public:
    PatternControl(TComponent* owner, TWinControl* parent, TRect bounds, TPixelColor base, int alpha = 256)
        : Control(owner), Base(base) {
        this->FPaintAlpha = alpha;
        this->SetBoundsRect(bounds);
        this->SetParent(parent);
    }
    void Paint() override {
        ++Paints;
        FillPattern(*this->QuickCanvas()->DIB, this->Width(), this->Height(), Base);
    }
    TPixelColor Base;
    int Paints = 0;
};

using TestBox = PatternControl<TQuickGraphicControl>;
using TestPanel = PatternControl<TQuickCustomControl>;

class QuickTest : public ::testing::Test {
protected:
    void SetUp() override {
        winsys::set_clock(&clock);
        Pump();
    }
    void TearDown() override {
        Pump();
        winsys::set_clock(nullptr);
    }
    void Pump() { Application->ProcessMessages(); }
    winsys::ManualClock clock;
};

// A form at (100, 100), 300 x 200, holding a pattern panel that is the paint root; MakeRootForm
// builds it, TearDown frees it before the queue is pumped for the last time.
class RootFormTest : public QuickTest {
protected:
    void MakeRootForm(TRect rootBounds, TPixelColor base) {
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        root = new TestPanel(form.get(), form.get(), rootBounds, base);
        root->SetPaintRoot(true);
    }
    void TearDown() override {
        form.reset();
        QuickTest::TearDown();
    }
    TOwned<TForm> form;
    TestPanel* root = nullptr;
};

// The pixels of a window as last painted, one row after the other.
inline std::vector<std::uint32_t> WindowPixels(TWinControl* control) {
    return winsys::headless::window_pixels(control->WindowHandle());
}

inline winsys::Region UpdateRegion(TWinControl* control) {
    winsys::Region r;
    winsys::get_update_region(control->WindowHandle(), r);
    return r;
}

} // namespace controls_test
