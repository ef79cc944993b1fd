// Image strips: frame geometry, density scaling and drawing by draw mode.
#include "render/dib.h"
#include "util/int_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void TDIBmp::SetOWCount(std::int32_t count) {
    if (count == FOWCount) return;
    FOWCount = count;
    Changed();
}

// A count of 0 would divide by zero; it reads as a single frame.
std::int32_t TDIBmp::FrameWidth() const {
    if (FOWCount > 0) return Round(static_cast<double>(Width()) / FOWCount + 0.49999997);
    if (FOWCount < 0) return -FOWCount;
    return Width();
}

std::int32_t TDIBmp::FrameStart(std::int32_t frame) const {
    if (frame <= 0) return -frame;
    if (FOWCount > 0) return Round(static_cast<double>(frame) * Width() / FOWCount + 0.49999997);
    if (FOWCount < 0) return frame * -FOWCount;
    return 0;
}

std::int32_t TDIBmp::FrameCount() const {
    if (FOWCount > 0) return FOWCount;
    if (FOWCount < 0) return Width() / -FOWCount;
    return 1;
}

std::int32_t TDIBmp::RescaleFrameCount() const {
    return std::max(FrameCount(), 1);
}

void TDIBmp::SetPPI(std::int32_t ppi, std::uint32_t flags) {
    ppi = std::max(ppi, 96);
    if (ppi == PPI()) return;
    const double factor = static_cast<double>(ppi) / std::max(PPI(), 96);
    Rescale(factor, factor, flags);
    SetStoredPPI(ppi);
}

void TDIBmp::Rescale(double fx, double fy, std::uint32_t flags) {
    const std::int32_t frames = FrameCount();
    TDIB::Rescale(fx, fy, flags);
    // A strip counted in pixels keeps its frame count at the new frame width.
    if (FOWCount < 0 && frames > 0) FOWCount = -std::max(Width() / frames, 1);
}

void TDIBmp::Assign(const TDIB* source) {
    if (const auto* strip = dynamic_cast<const TDIBmp*>(source)) {
        FOWCount = strip->FOWCount;
        FDrawMode = strip->FDrawMode;
    }
    TDIB::Assign(source);
}

void TDIBmp::DrawTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect) const {
    if (FDrawMode == dmAlphaBlend && BitCount() == 32 && dest.BitCount() == 32)
        AlphaBlendTo(dest, x, y, sourceRect, 256);
    else
        CopyTo(dest, x, y, sourceRect);
}
