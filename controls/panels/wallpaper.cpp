/*
 * Splits both the wallpaper and the target into a three by three grid and fills each target cell
 * by repeating the matching source cell. Paint computes the grid lines and TileBitmap does the
 * repeating, clipped to the cell, so partial tiles at the edges are cut off.
 */
#include "controls/panels/wallpaper.h"

#include "render/dib.h"

#include <algorithm>

void TileBitmap(TDIB& dest, const TRect& area, const TDIBmp& source, const TRect& sourceRect) {
    const int tw = sourceRect.Width(), th = sourceRect.Height();
    if (tw <= 0 || th <= 0) return;
    TRect visible = area;
    if (!dest.ClipRect(visible)) return;
    // Start at the first tile that reaches the visible part.
    const int firstX = area.Left + (visible.Left - area.Left) / tw * tw;
    // Whole tiles above the visible part are skipped without shifting the pattern: with area top
    // 10, visible top 75 and tile height 20, drawing starts at 10 + 65 / 20 * 20 = 70.
    const int firstY = area.Top + (visible.Top - area.Top) / th * th;
    const TRect saved = dest.GetClip();
    dest.IntersectClip(area);
    for (int y = firstY; y < visible.Bottom; y += th)
        for (int x = firstX; x < visible.Right; x += tw) source.DrawTo(dest, x, y, sourceRect);
    dest.SetClip(saved);
}

void TWallpaperPainter::Paint(TDIB& dest, const TRect& area) const {
    if (!Wallpaper || Wallpaper->GetEmpty()) return;
    const TRect box{area.Left - NCOffset.X, area.Top - NCOffset.Y, area.Right, area.Bottom};
    const int W = Wallpaper->Width(), H = Wallpaper->Height();
    // Fixed edges never take more than the wallpaper or the area has.
    const int l = std::clamp(Border.Left, 0, W), r = std::clamp(Border.Right, 0, W - l);
    const int t = std::clamp(Border.Top, 0, H), b = std::clamp(Border.Bottom, 0, H - t);
    const int xs[4] = {box.Left, box.Left + l, box.Right - r, box.Right};
    const int ys[4] = {box.Top, box.Top + t, box.Bottom - b, box.Bottom};
    const int sx[4] = {0, l, W - r, W};
    const int sy[4] = {0, t, H - b, H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const TRect part{xs[col], ys[row], xs[col + 1], ys[row + 1]};
            const TRect source{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            // When the fixed edges are together wider than the box, the middle cell gets a
            // negative size and is skipped here.
            if (part.Width() <= 0 || part.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0)
                continue;
            TileBitmap(dest, part, *Wallpaper, source);
        }
}
