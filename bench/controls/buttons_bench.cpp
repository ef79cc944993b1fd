// One button's paint into the shared bitmap, as a repaint of the paint root does it (the background
// behind the button, then the button): the editor's X/Y select button at rest and during a fade
// tick (the step of the fade and the paint of that frame), with and without a stand-in of the
// editor's own drawing in OnPaint, and, for comparison, a framed button with a caption and the
// joystick check box.
//
// Run from the optimised build, headless: DISPLAY= build/bench/buttons_bench
#include "controls/buttons/quick_btn.h"
#include "controls/buttons/vector_check_box.h"
#include "display/gui_settings.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/disc_aa.h"
#include "text/quick_font.h"
#include "text/quick_text.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr TPixelColor kBack = 0xFF383C43;

// A button whose fade the benchmark steps itself, as the clock's tick would.
template <class Btn>
class Stepped : public Btn {
public:
    using Btn::Btn;
    void Step(double ms) {
        if (StepBtnFade(this->FFade, ms, this->FXAttack(), this->FXRelease(), {}))
            this->FFade.Rising = !this->FFade.Rising;
    }
    void Pose(std::int32_t position) { this->FFade.Position = position; }
};

// The editor's switch drawing over the button (a stand-in with the same shapes and texts).
struct SwitchPaint {
    void Paint(TObject* sender) {
        auto* b = static_cast<TCustomQuickBtn*>(sender);
        TDIB& dib = *b->QuickCanvas()->DIB;
        const float u = 16;
        dib.FillRectAlpha(Rect(1, 8, 16, 19), 0xFF313437, 256);
        for (float y : {1.2f * u, u / 2}) {
            DiscAA(dib, u / 2, y, 0, u / 2, 0xFF313437, 1);
            DiscAA(dib, u / 2, y, 0, 0.45f * u, 0xFF272C2E, 1);
        }
        const float knob = b->Down() ? 1.2f * u : u / 2;
        DiscAA(dib, u / 2, knob, 0, 0.4f * u, 0xFFF4F4F4, 0.8f);
        DiscAA(dib, u / 2, knob, 0.35f * u, 0.4f * u, 0xFFECECEC, 1);
        DrawQuickTextA(dib, *b->QuickFont(), u"X", u + 4, u / 2, 24, 0xFFC1C1C1, 256);
        DrawQuickTextA(dib, *b->QuickFont(), u"Y", u + 4, 1.3 * u, 24, 0xFFC1C1C1, 256);
    }
};

std::unique_ptr<Stepped<TQuickBtn>> XYButton(SwitchPaint* paint) {
    auto b = std::make_unique<Stepped<TQuickBtn>>(nullptr);
    b->SetStyle(FS_VectorTransparent);
    b->SetOptions(tbDirectClick | tbHasDownGlyph | tbTransparent);
    b->SetFXType(FX_Blend);
    b->SetFXAttack(160);
    b->SetFXRelease(160);
    b->SetSpacing(4);
    b->SetTextAlign(ttaLeft);
    b->SetBounds(0, 0, 28, 30);
    b->QuickFont()->SetName("Arial");
    b->QuickFont()->SetHeight(11);
    if (paint) b->OnPaint = TNotifyEvent(paint, &SwitchPaint::Paint);
    return b;
}

template <class Btn>
void Repaint(Btn& b, TDIB& dib) {
    dib.FillRectAlpha(dib.Bounds(), kBack, 256);
    b.PaintTo(dib, 0, 0);
    benchmark::ClobberMemory();
}

void XYAtRest(benchmark::State& state) {
    SwitchPaint paint;
    auto b = XYButton(state.range(0) ? &paint : nullptr);
    TDIB dib(b->Width(), b->Height(), 32, true);
    for (auto _ : state) Repaint(*b, dib);
}

void XYFadeTick(benchmark::State& state) {
    SwitchPaint paint;
    auto b = XYButton(state.range(0) ? &paint : nullptr);
    b->SetDown(true);
    TDIB dib(b->Width(), b->Height(), 32, true);
    for (auto _ : state) {
        b->Step(17); // one frame of the fade
        Repaint(*b, dib);
    }
}

void FramedButtonFadeTick(benchmark::State& state) {
    auto b = std::make_unique<Stepped<TQuickBtn>>(nullptr);
    b->SetStyle(FS_Sober);
    b->SetAllCorners(BC_Rounded_Light);
    b->SetFXType(FX_Blend);
    b->SetOptions(b->Options() & ~tbAutoSize);
    b->SetBounds(0, 0, 64, 22);
    b->SetCaption(u"Play");
    b->QuickFont()->SetName("P_Normal");
    b->SetDown(true);
    TDIB dib(64, 22, 32, true);
    for (auto _ : state) {
        b->Step(17);
        Repaint(*b, dib);
    }
}

void JoystickSwitchFadeTick(benchmark::State& state) {
    auto c = std::make_unique<Stepped<TVectorCheckBox>>(nullptr);
    c->SetStyle(FS_Transparent);
    c->SetOptions(tbDirectClick | tbHasDownGlyph | tbTransparent);
    c->SetTextAlign(ttaRight);
    c->SetFXType(FX_Blend);
    c->SetBounds(0, 0, 23, 14);
    c->SetDown(true);
    TDIB dib(23, 14, 32, true);
    for (auto _ : state) {
        c->Step(17);
        Repaint(*c, dib);
    }
}

const bool setup = [] {
    GuiSettings().FancyAnimations = 0; // the benchmark steps the fade itself
    return true;
}();

BENCHMARK(XYAtRest)->Arg(0)->Arg(1)->ArgName("with_own_paint");
BENCHMARK(XYFadeTick)->Arg(0)->Arg(1)->ArgName("with_own_paint");
BENCHMARK(FramedButtonFadeTick);
BENCHMARK(JoystickSwitchFadeTick);

} // namespace

BENCHMARK_MAIN();
