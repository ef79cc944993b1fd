// Integer points, sizes and rectangles shared by every layer. Rectangles are right and bottom
// exclusive, with the field order and widths of the platform's rectangle record.
#pragma once

#include <cstdint>

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return TRect{left, top, right, bottom};
}

constexpr TRect Bounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    return TRect{left, top, left + width, top + height};
}

// ---- Rectangle helpers ------------------------------------------------------------------------

constexpr std::int32_t RectWidth(const TRect& R) {
    return R.Right - R.Left;
}
constexpr std::int32_t RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}
constexpr bool IsRectEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// Strict: rectangles whose edges only touch do not overlap (right and bottom are exclusive).
constexpr bool RectsOverlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

constexpr void OffsetRect(TRect& R, std::int32_t DX, std::int32_t DY) {
    R.Left += DX, R.Right += DX, R.Top += DY, R.Bottom += DY;
}

// Grows every side outwards by DX and DY (shrinks for negative values).
constexpr void InflateRect(TRect& R, std::int32_t DX, std::int32_t DY) {
    R.Left -= DX, R.Right += DX, R.Top -= DY, R.Bottom += DY;
}

// Docking: on entry DX and DY are the snap distances. When a vertical edge of Moving lies within
// DX of a vertical edge of Target (left or right against left or right), Moving shifts by the
// nearest such gap and DX returns that shift; otherwise DX returns 0. The same for DY with the
// horizontal edges.
void SnapRect(TRect& Moving, const TRect& Target, std::int32_t& DX, std::int32_t& DY);
