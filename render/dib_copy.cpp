// Copies and blends between surfaces.
#include "render/dib.h"
#include "render/row_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// Clips a copy of sourceRect (source origin coordinates) to destination point (x, y): first to
// the source image, then to the destination clip; the source rectangle shrinks with it.
bool ClipCopy(const TDIB& src, const TDIB& dst, std::int32_t& x, std::int32_t& y, TRect& sr) {
    if (src.GetEmpty() || dst.GetEmpty()) return false;
    const TRect image{-src.OriginX(), -src.OriginY(), src.Width() - src.OriginX(),
                      src.Height() - src.OriginY()};
    auto shrink = [&](std::int32_t& s, std::int32_t& d, std::int32_t limitS, std::int32_t limitD) {
        const std::int32_t cut = std::max(limitS - s, limitD - d);
        if (cut > 0) {
            s += cut;
            d += cut;
        }
    };
    shrink(sr.Left, x, image.Left, dst.GetClip().Left);
    shrink(sr.Top, y, image.Top, dst.GetClip().Top);
    sr.Right = std::min({sr.Right, image.Right, sr.Left + (dst.GetClip().Right - x)});
    sr.Bottom = std::min({sr.Bottom, image.Bottom, sr.Top + (dst.GetClip().Bottom - y)});
    return sr.Left < sr.Right && sr.Top < sr.Bottom;
}

// Stores a colour into a pixel of any depth (palette images take the nearest entry).
void StoreColour(TDIB& dst, std::int32_t x, std::int32_t y, TPixelColor c) {
    std::uint8_t* p = dst.PixelAddress(x, y);
    switch (dst.BitCount()) {
    case 32:
        std::memcpy(p, &c, 4);
        break;
    case 24:
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        break;
    case 16: {
        const std::uint32_t v = dst.Format().Pack(c & 0xFFFFFF);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    default: {
        // Palette depths store raw indices whatever the pixel mode.
        dst.SetPixel(x, y, dst.NearestPaletteIndex(c));
        break;
    }
    }
}

// Position of a pixel in memory in bits, so that depths below a byte compare too.
std::int64_t BitAddress(const TDIB& dib, std::int32_t x, std::int32_t y) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(dib.ScanLine(y))) * 8 +
           static_cast<std::int64_t>(x) * dib.BitCount();
}

// True when the rows of sr in src and those they are copied to at (x, y) of dst overlap in memory.
bool OverlapInMemory(const TDIB& src, const TDIB& dst, const TRect& sr, std::int32_t x, std::int32_t y) {
    const std::int32_t last = sr.Height() - 1;
    return BitAddress(src, sr.Left, sr.Top) < BitAddress(dst, x + sr.Width(), y + last) &&
           BitAddress(dst, x, y) < BitAddress(src, sr.Right, sr.Top + last);
}

} // namespace

void TDIB::CopyTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect) const {
    TRect sr = sourceRect;
    if (!ClipCopy(*this, dest, x, y, sr)) return;
    dest.Unshare();
    const std::int32_t w = sr.Width();
    const std::int32_t sb = FBitCount, db = dest.FBitCount;
    // Source and destination may be the same memory (one image, or surfaces wrapped over the
    // same block): when the destination lies after the source, walk the rows bottom-up (and the
    // pixels of a row right to left) so that nothing is read after it was overwritten.
    const bool backwards =
        BitAddress(*this, sr.Left, sr.Top) < BitAddress(dest, x, y) && OverlapInMemory(*this, dest, sr, x, y);
    for (std::int32_t k = 0; k < sr.Height(); ++k) {
        const std::int32_t row = backwards ? sr.Height() - 1 - k : k;
        const std::uint8_t* s = PixelAddress(sr.Left, sr.Top + row);
        std::uint8_t* d = dest.PixelAddress(x, y + row);
        if (sb == db && sb >= 8) {
            std::memmove(d, s, static_cast<std::size_t>(w) * FBytesPerPixel);
        } else if (sb == 32 && db == 24) {
            for (std::int32_t i = 0; i < w; ++i) std::memcpy(d + 3 * i, s + 4 * i, 3);
        } else if (sb == 24 && db == 32) {
            for (std::int32_t i = 0; i < w; ++i) {
                std::memcpy(d + 4 * i, s + 3 * i, 3);
                d[4 * i + 3] = 255;
            }
        } else if (sb == db) {
            // 1 and 4 bits: pixel by pixel (palette depths store raw indices).
            for (std::int32_t j = 0; j < w; ++j) {
                const std::int32_t i = backwards ? w - 1 - j : j;
                dest.SetPixel(x + i, y + row, RawPixel(sr.Left + i, sr.Top + row));
            }
        } else {
            // Across depths the colours are converted (palette lookup, unpacking, nearest entry).
            for (std::int32_t i = 0; i < w; ++i) {
                TPixelColor c = GetPixel(sr.Left + i, sr.Top + row);
                if (db == 32 && sb < 32) c |= 0xFF000000u;
                StoreColour(dest, x + i, y + row, c);
            }
        }
    }
}

void TDIB::CopyChannelTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                         std::int32_t channel) const {
    TRect sr = sourceRect;
    if (channel < 0 || channel >= std::min(FBytesPerPixel, dest.FBytesPerPixel) || FBitCount < 24 ||
        dest.FBitCount < 24 || !ClipCopy(*this, dest, x, y, sr))
        return;
    dest.Unshare();
    for (std::int32_t row = 0; row < sr.Height(); ++row) {
        const std::uint8_t* s = PixelAddress(sr.Left, sr.Top + row) + channel;
        std::uint8_t* d = dest.PixelAddress(x, y + row) + channel;
        for (std::int32_t i = 0; i < sr.Width(); ++i) d[i * dest.FBytesPerPixel] = s[i * FBytesPerPixel];
    }
}

void TDIB::BlendTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                   std::int32_t alpha) const {
    TRect sr = sourceRect;
    if (alpha <= 0 || dest.FBitCount < 24 || !ClipCopy(*this, dest, x, y, sr)) return;
    if (FBitCount < 24) {
        // Palette and packed images blend by their colours, as an opaque 24-bit image.
        auto colours = CreateCopy(*this, true);
        colours->ConvertTo(24);
        colours->MoveOrigin(FOriginX, FOriginY);
        colours->BlendTo(dest, x, y, sr, alpha);
        return;
    }
    dest.Unshare();
    const std::int32_t a = std::min(alpha, 255);
    const std::int32_t w = sr.Width();
    for (std::int32_t row = 0; row < sr.Height(); ++row) {
        const std::uint8_t* s = PixelAddress(sr.Left, sr.Top + row);
        std::uint8_t* d = dest.PixelAddress(x, y + row);
        if (FBitCount == dest.FBitCount) {
            rowops::Blend255(d, s, static_cast<std::size_t>(w) * FBytesPerPixel, a);
        } else if (FBitCount == 32) {
            // Premultiplied 32-bit source into 24 bits: per-pixel alpha scaled by the constant.
            for (std::int32_t i = 0; i < w; ++i) {
                const std::uint32_t sa = s[4 * i + 3] * static_cast<std::uint32_t>(a) / 255;
                for (int c = 0; c < 3; ++c) {
                    const std::uint32_t v =
                        s[4 * i + c] * static_cast<std::uint32_t>(a) / 255 + d[3 * i + c] * (255 - sa) / 255;
                    d[3 * i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
                }
            }
        } else {
            // 24-bit source counts as opaque.
            for (std::int32_t i = 0; i < w; ++i) {
                rowops::Blend255(d + 4 * i, s + 3 * i, 3, a);
                const std::uint8_t opaque = 255;
                rowops::Blend255(d + 4 * i + 3, &opaque, 1, a);
            }
        }
    }
}

void TDIB::AlphaBlendTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                        std::int32_t alpha) const {
    if (FBitCount != 32 || dest.FBitCount != 32) {
        if (alpha > 0) BlendTo(dest, x, y, sourceRect, alpha);
        return;
    }
    TRect sr = sourceRect;
    if (alpha == 0 || !ClipCopy(*this, dest, x, y, sr)) return;
    dest.Unshare();
    const std::size_t w = static_cast<std::size_t>(sr.Width());
    for (std::int32_t row = 0; row < sr.Height(); ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(PixelAddress(sr.Left, sr.Top + row));
        auto* d = reinterpret_cast<std::uint32_t*>(dest.PixelAddress(x, y + row));
        if (alpha >= 256)
            rowops::SourceOver32(d, s, w);
        else if (alpha > 0)
            rowops::SourceOverScaled32(d, s, w, alpha);
        else
            rowops::Lerp8(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<const std::uint8_t*>(s), w * 4,
                          std::min(-alpha, 256));
    }
}
