// A black 32-bit surface and readers for what the primitives left in it.
#pragma once

#include "render/dib.h"

#include <cstdint>
#include <memory>

inline std::unique_ptr<TDIB> BlackSurface(int w, int h) {
    auto dib = std::make_unique<TDIB>(w, h, 32, true);
    dib->FillRectAlpha(dib->Bounds(), 0, 256);
    return dib;
}

// The byte a coverage leaves when white is blended over black: 255 * coverage / 256, rounded down.
constexpr int ByteOf(int coverage) {
    return 255 * coverage / 256;
}

inline int Blue(const TDIB& dib, int x, int y) {
    return static_cast<int>(dib.Pixels(x, y) & 0xFF);
}
inline int AlphaAt(const TDIB& dib, int x, int y) {
    return static_cast<int>(dib.Pixels(x, y) >> 24);
}

inline int CountNonZero(const TDIB& dib) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) n += dib.Pixels(x, y) != 0;
    return n;
}

inline bool SamePixels(const TDIB& a, const TDIB& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixels(x, y) != b.Pixels(x, y)) return false;
    return true;
}
