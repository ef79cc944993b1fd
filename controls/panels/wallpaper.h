// Lays a wallpaper bitmap out over a rectangle as a nine-part frame: the Border widths of the
// wallpaper stay fixed at the edges and corners, the middle parts are repeated to fill. An empty
// Border tiles the whole wallpaper.
#pragma once

#include "util/geometry.h"

class TDIB;
class TDIBmp;

struct TWallpaperPainter {
    const TDIBmp* Wallpaper = nullptr; // not owned
    TRect Border;                      // widths: left, top, right, bottom
    TPoint NCOffset;                   // where the non-client border starts, drawn outside the client

    // Draws into dest over `area` (dest coordinates), within dest's clip.
    void Paint(TDIB& dest, const TRect& area) const;
};

// Repeats the source rectangle of `source` over `area` of dest, within dest's clip.
void TileBitmap(TDIB& dest, const TRect& area, const TDIBmp& source, const TRect& sourceRect);
