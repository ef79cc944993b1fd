// Surfaces and metrics for the frame painters' tests.
#pragma once

#include "controls/frames/btn_frame.h"
#include "display/disp_metrics.h"
#include "render/dib.h"

#include <memory>

namespace frames_test {

// A surface filled with one pixel colour.
inline std::unique_ptr<TDIB> Surface(int w, int h, TPixelColor fill = 0) {
    auto dib = std::make_unique<TDIB>(w, h, 32, true);
    // Full alpha is 256 here, not 255, so the surface holds exactly the given colour. CountChanged
    // depends on that exact match.
    dib->FillRectAlpha(dib->Bounds(), fill, 256);
    return dib;
}

inline TDispMetrics MetricsAt(int ppi) {
    TDispMetrics m;
    m.SetPPI(ppi, ppi);
    return m;
}

inline TBtnFrameDesc Desc(TBtnFrameStyle style, float l, float t, float r, float b,
                          TQuickBorderStyleEx border = 0, float amount = 0,
                          const TDispMetrics* metrics = nullptr) {
    // The three colours are fixed because tests compare against their numbers: the fade tests, for
    // instance, expect a blue of 140 from Color.
    TBtnFrameDesc d;
    d.Style = style;
    d.Rect = {l, t, r, b};
    d.Border = border;
    d.Amount = amount;
    d.Metrics = metrics;
    d.Color = RGB(90, 110, 140);
    d.BackColor = RGB(40, 40, 44);
    d.ExtraColor = RGB(200, 120, 40);
    return d;
}

// Even a difference of one level in one channel counts, so a result of 0 means the surface is
// untouched.
inline int CountChanged(const TDIB& dib, TPixelColor background) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) n += dib.Pixels(x, y) != background;
    return n;
}

} // namespace frames_test
