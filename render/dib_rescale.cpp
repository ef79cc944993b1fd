// Resizing: Rescale (whole image or strip frame by frame), StretchTo and depth conversion.
#include "render/dib.h"
#include "render/resample.h"
#include "util/int_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Describes a span of columns over the full height of the image; a negative width means all
// columns. PixelAddress takes drawing coordinates, so passing the negated origin lands on the
// image corner. The view only borrows the pixels, so the surface must outlive it.
resample::TImageView View(const TDIB& dib, std::int32_t left = 0, std::int32_t width = -1) {
    // Views are in image coordinates, independent of the drawing origin.
    std::uint8_t* base = dib.PixelAddress(-dib.OriginX(), -dib.OriginY());
    return {base + static_cast<std::int64_t>(left) * dib.BytesPerPixel(), width < 0 ? dib.Width() : width,
            dib.Height(), dib.Stride()};
}

} // namespace

// Compares the three low bytes by squared difference, so the top byte of the colour plays no part.
// The strict comparison lets the lowest index win a tie, and an empty palette yields 0.
std::uint8_t TDIB::NearestPaletteIndex(TPixelColor colour) const {
    std::int32_t best = 0;
    std::int32_t bestDistance = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t i = 0; i < PaletteCount(); ++i) {
        std::int32_t d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::int32_t diff = static_cast<std::int32_t>((Palette()[i] >> shift) & 0xFF) -
                                      static_cast<std::int32_t>((colour >> shift) & 0xFF);
            d += diff * diff;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Builds a second surface pixel by pixel and swaps it in at the end. An empty surface or an
// unchanged depth returns at once.
void TDIB::ConvertTo(std::int32_t bitCount) {
    if (GetEmpty() || bitCount == FBitCount) return;
    TDIB out(FWidth, FHeight, bitCount, MemoryOnly());
    const bool indexedIn = FBitCount <= 8;
    // Must come before the loop, which either copies indices into this palette or searches it for
    // the nearest colour.
    if (bitCount <= 8 && indexedIn) out.SetPalette(Palette().data(), PaletteCount());
    const std::int32_t ox = FOriginX, oy = FOriginY;
    for (std::int32_t y = 0; y < FHeight; ++y) {
        for (std::int32_t x = 0; x < FWidth; ++x) {
            // The getter works relative to the drawing origin, hence the subtraction; RawPixel
            // below needs the same shift. A 24-bit 0x112233 going to 32 bits becomes 0xFF112233,
            // fully opaque. Indices are kept when the new depth can number the whole palette: 16
            // entries fit 4 bits, while 256 entries go through the nearest-colour search.
            const TPixelColor c = FGetPixel.Proc(*this, x - ox, y - oy);
            TPixelColor v;
            if (bitCount == 32)
                v = FBitCount == 32 ? c : (c | 0xFF000000u);
            else if (bitCount == 24)
                v = c & 0xFFFFFF;
            else if (bitCount == 16)
                v = out.Format().Pack(c & 0xFFFFFF);
            else if (indexedIn && (1 << bitCount) >= PaletteCount())
                v = RawPixel(x - ox, y - oy);
            else
                v = out.NearestPaletteIndex(c);
            out.SetPixel(x, y, v);
        }
    }
    out.FPPI = FPPI;
    ReplaceWith(out, false);
}

void TDIB::Rescale(double fx, double fy, std::uint32_t flags) {
    // Written as negated comparisons so that NaN factors are turned away too.
    if (GetEmpty() || !(fx > 0) || !(fy > 0)) return;
    const bool nearest = (flags & rsNearest) != 0;
    // Nearest sampling moves whole pixels, so palette indices survive it but need at least a byte
    // each. The other kernels mix channel values and need 24 bits or more; the surface stays at
    // that depth afterwards.
    if (nearest ? FBitCount < 8 : FBitCount < 24) ConvertTo(24);
    // One shrinking axis is enough to choose Area: factors 0.5 and 2 have a minimum of 0.5.
    const resample::TKernel kernel = nearest ? resample::TKernel::Nearest
                                     : !(flags & rsNoSupersample) && std::min(fx, fy) < 1
                                         ? resample::TKernel::Area
                                         : resample::TKernel::Lanczos;
    const std::int32_t frames = std::max(RescaleFrameCount(), 1);
    const std::int32_t frameWidth = frames > 1 ? RescaleFrameWidth() : FWidth;
    // The frame is rounded before it is multiplied, so all new frames are equally wide: three
    // frames of 34 at factor 1.5 become 51 each, 153 in total.
    const std::int32_t newFrameWidth = std::max(Round(frameWidth * fx), 1);
    const std::int64_t wantWidth = static_cast<std::int64_t>(newFrameWidth) * frames;
    const std::int32_t newHeight = std::max(Round(FHeight * fy), 1);
    // The product is held in 64 bits so that this test sees the true width before it is narrowed.
    if (wantWidth > std::numeric_limits<std::int32_t>::max()) throw EOutOfResources("DIB cannot be made");
    const std::int32_t newWidth = static_cast<std::int32_t>(wantWidth);

    TDIB out(newWidth, newHeight, FBitCount, MemoryOnly());
    out.SetPalette(Palette().data(), PaletteCount());
    // The bit count alone does not settle the channel layout, so format and masks are carried
    // over, and the fields are refreshed after that.
    out.FImage->Format = FImage->Format;
    out.FImage->Masks = FImage->Masks;
    out.RefreshFields();
    const bool keep = (flags & rsKeepFactors) != 0;
    const std::uint32_t extra = flags & rsResamplerMask;
    if (frames < 2 || nearest) {
        // Without rsKeepFactors the factor follows the rounded size: width 10 at 0.33 gives 3
        // pixels and a factor of 0.3.
        const double ffx = keep ? fx : static_cast<double>(newWidth) / FWidth;
        const double ffy = keep ? fy : static_cast<double>(newHeight) / FHeight;
        resample::Resample(View(*this), View(out), FBytesPerPixel, ffx, ffy, kernel, extra);
    } else {
        // Frame by frame, so that neighbouring frames never bleed into each other.
        for (std::int32_t i = 0; i < frames; ++i) {
            // Source frames may differ in width. Starts of 0, 34 and 67 in a 100-pixel strip give
            // 34, 33 and 33 columns, each stretched by its own factor to the same new width. The
            // last frame runs to the image edge.
            const std::int32_t start = std::clamp(RescaleFrameStart(i), 0, FWidth);
            const std::int32_t end =
                i + 1 < frames ? std::clamp(RescaleFrameStart(i + 1), start, FWidth) : FWidth;
            // An empty frame would divide by zero below.
            if (end <= start) continue;
            const double ffx = keep ? fx : static_cast<double>(newFrameWidth) / (end - start);
            const double ffy = keep ? fy : static_cast<double>(newHeight) / FHeight;
            resample::Resample(View(*this, start, end - start), View(out, i * newFrameWidth, newFrameWidth),
                               FBytesPerPixel, ffx, ffy, kernel, extra);
        }
    }
    out.FPPI = FPPI;
    ReplaceWith(out);
}

void TDIB::StretchTo(const TDIB& source, const TRect& destRect, const TRect& sourceRect, double fx, double fy,
                     std::uint32_t flags) {
    if (GetEmpty() || source.GetEmpty() || FBitCount < 24) return;
    // Source rectangle in source image coordinates, limited to the image.
    TRect src{sourceRect.Left + source.FOriginX, sourceRect.Top + source.FOriginY,
              sourceRect.Right + source.FOriginX, sourceRect.Bottom + source.FOriginY};
    // Clipping the source does not shrink the destination: if 80 of 100 columns remain, those 80
    // fill the whole destination width.
    src = TRect{std::max(src.Left, 0), std::max(src.Top, 0), std::min(src.Right, source.FWidth),
                std::min(src.Bottom, source.FHeight)};
    const std::int32_t dw = destRect.Width(), dh = destRect.Height();
    if (src.Width() <= 0 || src.Height() <= 0 || dw <= 0 || dh <= 0) return;
    // Only a test for anything to draw; the clipped copy is not used further, and the full
    // rectangle is resampled.
    TRect visible = destRect;
    if (!ClipRect(visible)) return;

    // Owns the converted copy until resampling is done, since the view points into it. The source
    // itself keeps its depth.
    std::unique_ptr<TDIB> converted;
    const TDIB* from = &source;
    if (source.FBitCount != FBitCount) {
        converted = CreateCopy(source, true);
        converted->ConvertTo(FBitCount);
        from = converted.get();
    }
    const bool nearest = (flags & rsNearest) != 0;
    const bool keep = (flags & rsKeepFactors) != 0;
    const double ffx = keep && fx > 0 ? fx : static_cast<double>(dw) / src.Width();
    const double ffy = keep && fy > 0 ? fy : static_cast<double>(dh) / src.Height();
    const resample::TKernel kernel = nearest ? resample::TKernel::Nearest
                                     : !(flags & rsNoSupersample) && std::min(ffx, ffy) < 1
                                         ? resample::TKernel::Area
                                         : resample::TKernel::Lanczos;
    // Resampling into a separate surface keeps the source pixels intact while they are read, even
    // when source and destination are the same surface.
    TDIB tmp(dw, dh, FBitCount, true);
    resample::TImageView sv = View(*from, src.Left, src.Width());
    // View offsets columns only, so the top row is added here.
    sv.Bits += static_cast<std::int64_t>(src.Top) * sv.Stride;
    sv.Height = src.Height();
    resample::Resample(sv, View(tmp), FBytesPerPixel, ffx, ffy, kernel, flags & rsResamplerMask);
    tmp.CopyTo(*this, destRect.Left, destRect.Top, tmp.Bounds());
}
