// Paint-root costs on a stand-in for the editor: a 240 × 360 content panel holding 4 windowed
// panels and 60 window-less controls (some translucent, some overlapping), painted through one
// paint list. Measures a full paint, the paint of one small invalidated control, and a rebuild of
// the paint list.
//
// Run from the optimised build, headless: DISPLAY= build/bench/controls_bench
#include <benchmark/benchmark.h>

#include "controls/base/paint_root.h"
#include "controls/base/quick_graphic_control.h"
#include "controls/panels/wp_control.h"
#include "forms/application.h"
#include "forms/form.h"
#include "render/dib.h"
#include "winsys/paint.h"

#include <memory>

namespace {

// A control that fills its clip the way simple vector controls do.
class Filler : public TQuickGraphicControl {
public:
    Filler(TComponent* owner, TWinControl* parent, TRect bounds, TPixelColor colour, int alpha)
        : TQuickGraphicControl(owner), FColour(colour) {
        FPaintAlpha = alpha;
        SetTransparent(alpha < 256);
        SetBoundsRect(bounds);
        SetParent(parent);
    }
    void Paint() override {
        TDIB* dib = QuickCanvas()->DIB;
        TRect r = dib->GetClip();
        if (!dib->ClipRect(r)) return;
        dib->FillRectAlpha(r, FColour, 256);
        dib->FillRectAlpha(Rect(2, 2, Width() - 2, Height() - 2), FColour ^ 0x00303030u, 200);
    }

private:
    TPixelColor FColour;
};

struct Editor {
    TOwned<TForm> form = MakeOwned<TForm>(nullptr);
    TWPControlForm* content = nullptr;
    Filler* small = nullptr;

    Editor() {
        form->SetBounds(100, 100, 240, 360);
        content = new TWPControlForm(form.get());
        content->SetBounds(0, 0, 240, 360);
        content->SetColor(0x00543F3C);
        content->SetParent(form.get());
        // Four windowed panels, like the lower panel of the editor.
        TWPControl* panels[4];
        for (int i = 0; i < 4; ++i) {
            panels[i] = new TWPControl(form.get());
            panels[i]->SetBounds((i % 2) * 120, 240 + (i / 2) * 60, 120, 60);
            panels[i]->SetColor(0x003E3F38 + 0x10 * i);
            panels[i]->SetParent(content);
        }
        // 60 window-less controls: 36 on the content (a 6 × 6 grid of knobs and labels, every
        // third one translucent and overlapping its neighbour), 24 spread over the panels.
        for (int i = 0; i < 36; ++i) {
            const int x = 4 + (i % 6) * 38, y = 4 + (i / 6) * 38;
            const bool translucent = i % 3 == 0;
            auto* f = new Filler(form.get(), content, Bounds(x, y, translucent ? 44 : 34, 34),
                                 0xFF203040u + 0x000A0000u * static_cast<std::uint32_t>(i),
                                 translucent ? 160 : 256);
            if (i == 14) small = f;
        }
        for (int i = 0; i < 24; ++i)
            new Filler(form.get(), panels[i % 4], Bounds(4 + (i / 4) * 19, 8, 16, 40), 0xFF808080u,
                       i % 2 ? 256 : 128);
        form->Show();
        Application->ProcessMessages();
    }
    void PaintNow() { winsys::update_window(content->WindowHandle()); }
};

Editor& TheEditor() {
    static Editor editor;
    return editor;
}

void BM_FullPaint(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        e.content->Invalidate();
        e.PaintNow();
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

void BM_SmallControlPaint(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        e.small->Invalidate();
        e.PaintNow();
    }
}
BENCHMARK(BM_SmallControlPaint)->Unit(benchmark::kMicrosecond);

void BM_PaintListRebuild(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        InvalidatePaintList(e.content);
        EnsurePaintList(e.content);
    }
}
BENCHMARK(BM_PaintListRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
