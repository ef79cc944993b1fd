// Fills, frames, gradients and whole-rectangle pixel arithmetic.
#include "render/dib.h"
#include "render/row_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Clamps instead of wrapping, so sums and differences of bytes can be worked out in signed 32 bits
// first: 200 + 100 gives 255 and 10 - 20 gives 0.
inline std::uint8_t Sat(std::int32_t v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Nearest with halves to even for |v| < 2^22, without a library call: adding 1.5 * 2^23 leaves
// no fraction bits, so the addition itself rounds in the default mode.
inline float RoundHalfEven(float v) {
    // Floats from 2^23 to 2^24 are spaced exactly 1 apart, and the factor 1.5 keeps the sum in
    // that range for negative v too. So 2.5 becomes 2 and 3.5 becomes 4.
    const float shifted = v + 12582912.0f;
    return shifted - 12582912.0f;
}

inline std::uint32_t* Row32(const TDIB& dib, std::int32_t x, std::int32_t y) {
    return reinterpret_cast<std::uint32_t*>(dib.PixelAddress(x, y));
}

} // namespace

// Alpha runs from 0 (nothing drawn) to 256 (full strength), and the result depends on FPixelMode.
// 32-bit images go through rowops except in single-channel mode, which shares the byte loop at the
// end with 24 bits. The frame and border methods below draw through here.
void TDIB::FillRectAlpha(const TRect& rect, TPixelColor colour, std::int32_t alpha) {
    TRect r = rect;
    if (alpha <= 0 || GetEmpty() || !ClipRect(r) || FBitCount < 24) return;
    // Comes after the early exits, so a fill that draws nothing leaves shared pixels alone, and
    // before any pixel address is taken.
    Unshare();
    alpha = std::min(alpha, 256);
    const std::size_t w = static_cast<std::size_t>(r.Width());
    if (FBitCount == 32 && FPixelMode != pmChannel) {
        std::uint32_t c = colour;
        // Adding and subtracting need only the scaled colour, so it is worked out once here: a
        // byte of 200 at alpha 128 becomes 200 * 128 >> 8 = 100. Copy mode keeps the colour
        // unscaled, because its row routine takes alpha as well.
        if (FPixelMode != pmCopy && alpha < 256) {
            c = 0;
            for (int i = 0; i < 32; i += 8)
                c |= ((((colour >> i) & 0xFF) * static_cast<std::uint32_t>(alpha)) >> 8) << i;
        }
        if (FPixelMode == pmCopy) {
            const auto rows = static_cast<std::size_t>(r.Height());
            if (alpha >= 256)
                rowops::FillRect32(PixelAddress(r.Left, r.Top), FStride, w, rows, c);
            else
                rowops::FillAlphaRect32(PixelAddress(r.Left, r.Top), FStride, w, rows, c, alpha);
            return;
        }
        for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
            std::uint32_t* row = Row32(*this, r.Left, y);
            if (FPixelMode == pmAdd)
                rowops::AddSat32(row, w, c);
            else
                rowops::SubSat32(row, w, c);
        }
        return;
    }
    // 24 bits and single-channel mode: the same rules byte by byte.
    const std::int32_t bpp = FBytesPerPixel;
    // The loop covers one byte per pixel in channel mode and all bytes otherwise.
    const std::int32_t first = FPixelMode == pmChannel ? FChannel : 0;
    const std::int32_t last = FPixelMode == pmChannel ? FChannel + 1 : bpp;
    // Channel 3 does not exist in a 24-bit pixel, so there is nothing to write.
    if (first >= bpp) return;
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = PixelAddress(r.Left, y);
        for (std::size_t x = 0; x < w; ++x, p += bpp) {
            for (std::int32_t i = first; i < last; ++i) {
                const std::uint32_t c = (colour >> (8 * i)) & 0xFF;
                switch (FPixelMode) {
                case pmAdd:
                    p[i] = Sat(p[i] + static_cast<std::int32_t>(c * a >> 8));
                    break;
                case pmSubtract:
                    p[i] = Sat(p[i] - static_cast<std::int32_t>(c * a >> 8));
                    break;
                default:
                    // The two weights add up to 256, so the result stays within a byte without
                    // clamping: 100 under 200 at alpha 128 gives (100 * 128 + 200 * 128) >> 8 =
                    // 150.
                    p[i] = alpha >= 256 ? static_cast<std::uint8_t>(c)
                                        : static_cast<std::uint8_t>((p[i] * (256 - a) + c * a) >> 8);
                    break;
                }
            }
        }
    }
}

// Draws one row from right-exclusive limits in a colour with fractional bytes. The fraction is
// spread over neighbouring pixels by an ordered 4 by 4 pattern, so slow gradients show no bands.
// Because the pattern repeats every four pixels, four dithered pixels are prepared and then reused
// along the row.
void TDIB::DitherRow(std::int32_t left, std::int32_t right, std::int32_t y, const float colour[4],
                     std::int32_t alpha) {
    if (alpha <= 0 || FBitCount < 24 || y < FClip.Top || y >= FClip.Bottom) return;
    left = std::max(left, FClip.Left);
    right = std::min(right, FClip.Right);
    if (left >= right) return;
    Unshare();
    alpha = std::min(alpha, 256);
    // Together with the e / 16 below, these quarter steps give the sixteen offsets from 0 to
    // 15/16, each once in a 4 by 4 block.
    static constexpr float kThreshold[4] = {0.25f, 0.0f, 0.75f, 0.5f};
    const std::int32_t px = FPatternPhase[0], py = FPatternPhase[1];
    // block[x & 3] holds the dithered bytes of every pixel x of this row.
    std::uint8_t block[4][4];
    for (int i = 0; i < 4; ++i) {
        // Each byte of a pixel gets another e, so the colour channels do not all use the same
        // offset at one pixel. The mask also keeps negative differences in range: -1 & 3 is 3.
        const int e = (i + y - py) & 3;
        // Taking off almost a half turns the rounding below into roughly a floor of value plus
        // offset. A value of 100.3 with e = 0 gives 100, 100, 101, 100 for the four thresholds in
        // order. Alpha is already multiplied in here, so the modes below use the bytes as they
        // are.
        const float base =
            colour[i] * static_cast<float>(alpha) / 256.0f + static_cast<float>(e) / 16.0f - 0.49999997f;
        for (int x = 0; x < 4; ++x) {
            const float v = RoundHalfEven(base + kThreshold[(x + 2 * e - px) & 3]);
            block[x][i] = Sat(static_cast<std::int32_t>(v));
        }
    }
    const std::int32_t bpp = FBytesPerPixel;
    std::uint8_t* p = PixelAddress(left, y);
    if (bpp == 4 && FPixelMode == pmCopy && alpha >= 256) {
        // Opaque copy: the four-pixel block repeats along the row.
        std::uint32_t pattern[4];
        // Rotates the block so that pattern[0] belongs to the pixel at left; left = 6 starts with
        // block[2].
        for (int x = 0; x < 4; ++x) std::memcpy(&pattern[x], block[(left + x) & 3], 4);
        rowops::FillPattern32(reinterpret_cast<std::uint32_t*>(p), static_cast<std::size_t>(right - left),
                              pattern);
        return;
    }
    // Only the old pixel still needs its weight, since the block holds colour times alpha.
    const std::uint32_t inv = static_cast<std::uint32_t>(256 - alpha);
    const std::int32_t first = FPixelMode == pmChannel ? FChannel : 0;
    // With channel 3 on a 24-bit image, first and last are both 3 and the loop writes nothing.
    const std::int32_t last = FPixelMode == pmChannel ? std::min<std::int32_t>(FChannel + 1, bpp) : bpp;
    for (std::int32_t x = left; x < right; ++x, p += bpp) {
        // Indexed by the coordinate and not by the distance from left, so a row drawn in several
        // clipped pieces keeps one continuous pattern.
        const std::uint8_t* b = block[x & 3];
        for (std::int32_t i = first; i < last; ++i) {
            switch (FPixelMode) {
            case pmAdd:
                p[i] = Sat(p[i] + b[i]);
                break;
            case pmSubtract:
                p[i] = Sat(p[i] - b[i]);
                break;
            default:
                // An old byte of 200 at alpha 64 keeps 200 * 192 >> 8 = 150, and a colour byte of
                // 100 adds 25, giving 175.
                p[i] = alpha >= 256 ? b[i] : Sat(static_cast<std::int32_t>((p[i] * inv) >> 8) + b[i]);
                break;
            }
        }
    }
}

// Vertical gradient from colour1 at the top to colour2 at the bottom, one DitherRow per visible
// row. DitherRow also rejects depths below 24 bits. Flag 1 leaves out the pure end colours, flag 2
// squares the position, and flag 4 keeps the current pattern phase.
void TDIB::GradientRect(const TRect& rect, TPixelColor colour1, TPixelColor colour2, std::int32_t alpha,
                        std::uint32_t flags) {
    TRect r = rect;
    if (alpha <= 0 || GetEmpty() || !ClipRect(r)) return;
    // Without flag 4 the dither pattern is tied to the corner of the unclipped rectangle, so
    // clipping does not shift it.
    if (!(flags & 4)) SetPatternPhase(rect.Left, rect.Top);
    // Height and position come from rect, not from the clipped r; otherwise a partly hidden
    // gradient would be squeezed into its visible part.
    const std::int32_t h = rect.Height();
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        // For a height of 3, flag 1 gives 1/4, 2/4, 3/4, and without it the rows get 0, 1/2, 1. A
        // single row without the flag uses divisor 1 instead of 0 and shows colour1.
        double t = (flags & 1) ? static_cast<double>(y - rect.Top + 1) / (h + 1)
                               : static_cast<double>(y - rect.Top) / (h < 2 ? 1 : h - 1);
        // Squaring keeps both ends in place but stays near colour1 for longer: halfway down, t is
        // 0.25.
        if (flags & 2) t *= t;
        float c[4];
        for (int i = 0; i < 4; ++i) {
            const double a = (colour1 >> (8 * i)) & 0xFF, b = (colour2 >> (8 * i)) & 0xFF;
            c[i] = static_cast<float>(a + (b - a) * t);
        }
        DitherRow(r.Left, r.Right, y, c, alpha);
    }
}

void TDIB::FrameRect(const TRect& rect, TPixelColor topLeft, TPixelColor bottomRight, std::int32_t alpha) {
    const TRect& r = rect;
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // Each pixel belongs to one side, so translucent frames blend once; a frame one pixel high
    // or wide has no bottom row or right column of its own.
    const std::int32_t right = r.Width() > 1 ? r.Right - 1 : r.Right;
    const std::int32_t bottom = r.Height() > 1 ? r.Bottom - 1 : r.Bottom;
    // In a 4 by 3 frame the top row takes 3 pixels, the left column 1, the right column 3 and the
    // bottom row 3, which is the whole outline of 10. The top right and bottom left corners
    // therefore get the bottomRight colour.
    FillRectAlpha(TRect{r.Left, r.Top, right, r.Top + 1}, topLeft, alpha);
    FillRectAlpha(TRect{r.Left, r.Top + 1, r.Left + 1, bottom}, topLeft, alpha);
    if (r.Width() > 1) FillRectAlpha(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight, alpha);
    if (r.Height() > 1) FillRectAlpha(TRect{r.Left, r.Bottom - 1, right, r.Bottom}, bottomRight, alpha);
}

void TDIB::FillBorder(const TRect& rect, TPixelColor colour, std::int32_t alpha, std::int32_t width) {
    const TRect& r = rect;
    if (width <= 0 || r.Width() <= 0 || r.Height() <= 0) return;
    const std::int32_t top = std::min(width, r.Height());
    // The far side gets only what the near side left over, so thick borders never overlap: a
    // height of 3 with width 2 gives 2 rows on top and 1 at the bottom.
    const std::int32_t bottom = std::min(width, r.Height() - top);
    const std::int32_t left = std::min(width, r.Width());
    const std::int32_t right = std::min(width, r.Width() - left);
    FillRectAlpha(TRect{r.Left, r.Top, r.Right, r.Top + top}, colour, alpha);
    FillRectAlpha(TRect{r.Left, r.Bottom - bottom, r.Right, r.Bottom}, colour, alpha);
    // The side strips run only between the top and bottom strips, so translucent corners are
    // blended once.
    FillRectAlpha(TRect{r.Left, r.Top + top, r.Left + left, r.Bottom - bottom}, colour, alpha);
    FillRectAlpha(TRect{r.Right - right, r.Top + top, r.Right, r.Bottom - bottom}, colour, alpha);
}

void TDIB::FillFramed(const TRect& rect, TPixelColor frame, TPixelColor inner, std::int32_t alpha,
                      std::int32_t width) {
    FillBorder(rect, frame, alpha, width);
    // A negative width draws no border, and the inner fill must then cover the rectangle itself
    // without growing beyond it.
    const std::int32_t w = std::max(width, 0);
    FillRectAlpha(TRect{rect.Left + w, rect.Top + w, rect.Right - w, rect.Bottom - w}, inner, alpha);
}

// Adds amount to the first three bytes of each pixel, or subtracts it when negative, whatever the
// pixel mode. The fourth byte of a 32-bit pixel keeps its value.
void TDIB::Lighten(const TRect& rect, std::int32_t amount) {
    TRect r = rect;
    if (amount == 0 || GetEmpty() || !ClipRect(r) || FBitCount < 24) return;
    Unshare();
    const std::int32_t grey = std::clamp(std::abs(amount), 0, 255);
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = PixelAddress(r.Left, y);
        for (std::int32_t x = r.Left; x < r.Right; ++x, p += FBytesPerPixel)
            for (int i = 0; i < 3; ++i) p[i] = Sat(amount > 0 ? p[i] + grey : p[i] - grey);
    }
}

void TDIB::Darken(const TRect& rect, std::int32_t amount) {
    Lighten(rect, -amount);
}

void TDIB::MultiplyRect(const TRect& rect, float factor) {
    TRect r = rect;
    if (GetEmpty() || !ClipRect(r) || FBitCount < 24) return;
    Unshare();
    // Fixed point with 8 fraction bits: 1.5 becomes 384, and a byte of 100 becomes 100 * 384 >> 8
    // = 150. The upper limit of 256 makes f at most 65536, so the product with 255 still fits in
    // 32 bits.
    const std::int32_t f = static_cast<std::int32_t>(std::lround(std::clamp(factor, 0.0f, 256.0f) * 256.0f));
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = PixelAddress(r.Left, y);
        const std::size_t n = static_cast<std::size_t>(r.Width()) * FBytesPerPixel;
        // Runs over all bytes of the row, so the fourth byte of 32-bit pixels is scaled too.
        for (std::size_t i = 0; i < n; ++i) p[i] = Sat((p[i] * f) >> 8);
    }
}

void TDIB::PremultiplyRect(const TRect& rect) {
    TRect r = rect;
    if (GetEmpty() || !ClipRect(r) || FBitCount != 32) return;
    Unshare();
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = PixelAddress(r.Left, y);
        for (std::int32_t x = r.Left; x < r.Right; ++x, p += 4) {
            const std::uint32_t a = p[3];
            // Full alpha would give back the same bytes, so skipping saves only time.
            if (a == 255) continue;
            // Adding 127 rounds to the nearest value: 100 at alpha 130 is 13000 / 255 = 50.98 and
            // becomes 51, not 50. Alpha 0 clears the colour, which cannot be recovered afterwards.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>((p[i] * a + 127) / 255);
        }
    }
}

void TDIB::Unpremultiply(const TRect& rect) {
    TRect r = rect;
    if (GetEmpty() || !ClipRect(r) || FBitCount != 32) return;
    Unshare();
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = PixelAddress(r.Left, y);
        for (std::int32_t x = r.Left; x < r.Right; ++x, p += 4) {
            const std::uint32_t a = p[3];
            // Alpha 0 would divide by zero, and alpha 255 changes nothing.
            if (a == 0 || a == 255) continue;
            // Colour bytes larger than alpha would exceed 255, hence the limit. A byte of 51 at
            // alpha 130 returns to 51 * 255 / 130 = 100.
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, p[i] * 255u / a));
        }
    }
}

// Moving average of 2r + 1 pixels; samples beyond the rectangle repeat its edge pixel.
void TDIB::BoxBlur(const TRect& rect, std::int32_t radiusX, std::int32_t radiusY) {
    TRect r = rect;
    if (GetEmpty() || !ClipRect(r) || FBitCount < 24) return;
    Unshare();
    const std::int32_t bpp = FBytesPerPixel;
    // Blurs one row or column of n pixels that lie step bytes apart, so the same code serves both
    // directions. A radius of 0 or less skips that direction.
    auto pass = [bpp](std::uint8_t* base, std::int64_t step, std::int32_t n, std::int32_t radius,
                      std::vector<std::uint8_t>& line) {
        if (radius <= 0 || n <= 1) return;
        radius = std::min(radius, 1 << 20);
        // The averages overwrite the image while later windows still need the old values, so they
        // are read from this copy.
        line.resize(static_cast<std::size_t>(n) * bpp);
        for (std::int32_t i = 0; i < n; ++i)
            std::memcpy(&line[static_cast<std::size_t>(i) * bpp], base + i * step, bpp);
        const std::int64_t window = 2 * static_cast<std::int64_t>(radius) + 1;
        for (std::int32_t c = 0; c < bpp; ++c) {
            auto at = [&](std::int64_t i) -> std::int64_t {
                return line[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, n - 1)) * bpp + c];
            };
            std::int64_t sum = 0;
            // Only the first window is summed in full; after that one sample enters and one leaves
            // per pixel, whatever the radius. With radius 1 the bytes 10, 40, 70 give sums of 60,
            // 120, 180 and results of 20, 40, 60.
            for (std::int64_t k = -radius; k <= radius; ++k) sum += at(k);
            for (std::int32_t i = 0; i < n; ++i) {
                base[i * step + c] = static_cast<std::uint8_t>((sum + window / 2) / window);
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    std::vector<std::uint8_t> line;
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
        pass(PixelAddress(r.Left, y), bpp, r.Width(), radiusX, line);
    // The columns are averaged over the finished rows, which together makes a rectangular window.
    // The line buffer is shared by all passes to save allocations.
    for (std::int32_t x = r.Left; x < r.Right; ++x)
        pass(PixelAddress(x, r.Top), FStride, r.Height(), radiusY, line);
}

bool TDIB::IsEmptyRow(std::int32_t y) const {
    // Rows outside the image count as empty. Coordinates are relative to the origin, so the first
    // row is -FOriginY.
    if (GetEmpty() || y < -FOriginY || y >= FHeight - FOriginY) return true;
    const std::uint8_t* p = PixelAddress(-FOriginX, y);
    const std::size_t n = static_cast<std::size_t>(FWidth) * FBytesPerPixel;
    // Every byte must be zero; a pixel with colour left under zero alpha is not empty.
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

bool TDIB::IsEmptyColumn(std::int32_t x) const {
    if (GetEmpty() || x < -FOriginX || x >= FWidth - FOriginX) return true;
    for (std::int32_t y = -FOriginY; y < FHeight - FOriginY; ++y) {
        const std::uint8_t* p = PixelAddress(x, y);
        for (std::int32_t i = 0; i < FBytesPerPixel; ++i)
            if (p[i]) return false;
    }
    return true;
}

void TDIB::Trim() {
    if (GetEmpty() || FBitCount != 32) return;
    // The four limits below count from the image corner, while the row and column tests take
    // origin-based coordinates, hence the subtractions.
    const std::int32_t ox = FOriginX, oy = FOriginY;
    std::int32_t top = 0, bottom = FHeight, left = 0, right = FWidth;
    while (top < bottom && IsEmptyRow(top - oy)) ++top;
    if (top == bottom) {
        // Nothing but empty pixels: the image stays, and nothing was removed.
        FTrimLeft = 0;
        FTrimTop = 0;
        return;
    }
    while (bottom > top && IsEmptyRow(bottom - 1 - oy)) --bottom;
    while (left < right && IsEmptyColumn(left - ox)) ++left;
    while (right > left && IsEmptyColumn(right - 1 - ox)) --right;
    FTrimLeft = left;
    FTrimTop = top;
    if (left == 0 && top == 0 && right == FWidth && bottom == FHeight) return;
    // Negative margins crop: a width of 10 with left 2 and right 7 passes -2 and -3 and leaves 5
    // columns.
    Grow(-left, -top, right - FWidth, bottom - FHeight, 0, 0);
}

void TDIB::Grow(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                std::int32_t mode, TPixelColor colour) {
    if (GetEmpty() || FBitCount < 8) return;
    // Summed in 64 bits so that large margins cannot overflow; the limits below then make the
    // casts back to 32 bits exact.
    const std::int64_t nw = static_cast<std::int64_t>(FWidth) + left + right;
    const std::int64_t nh = static_cast<std::int64_t>(FHeight) + top + bottom;
    if (nw < 1 || nh < 1 || nw > (1 << 30) || nh > (1 << 30)) return;
    TDIB out(static_cast<std::int32_t>(nw), static_cast<std::int32_t>(nh), FBitCount, MemoryOnly());
    out.SetPalette(Palette().data(), PaletteCount());
    // Packed 16-bit pixels keep meaning what they meant.
    out.FImage->Format = FImage->Format;
    out.FImage->Masks = FImage->Masks;
    out.RefreshFields();
    const std::int32_t bpp = FBytesPerPixel;
    const std::uint8_t* src = PixelAddress(-FOriginX, -FOriginY);
    // Old pixels at their place, cropped where margins are negative.
    const std::int32_t sx0 = std::max(0, -left), sy0 = std::max(0, -top);
    // Source columns that land inside the new width. With a width of 10 and margins -2 and -3, nw
    // is 5 and columns 2 to 6 are taken.
    const std::int32_t sx1 = std::min(FWidth, static_cast<std::int32_t>(nw) - left);
    const std::int32_t sy1 = std::min(FHeight, static_cast<std::int32_t>(nh) - top);
    for (std::int32_t y = sy0; y < sy1; ++y)
        std::memcpy(out.PixelAddress(sx0 + left, y + top),
                    src + y * FStride + static_cast<std::int64_t>(sx0) * bpp,
                    static_cast<std::size_t>(sx1 - sx0) * bpp);
    // Margins.
    const std::int32_t ix0 = std::max(0, left), iy0 = std::max(0, top);
    const std::int32_t ix1 = std::min<std::int32_t>(static_cast<std::int32_t>(nw), FWidth + left);
    const std::int32_t iy1 = std::min<std::int32_t>(static_cast<std::int32_t>(nh), FHeight + top);
    if (ix0 >= ix1 || iy0 >= iy1) {
        // Nothing of the old image is left; mode 1 has nothing to repeat.
        if (mode == 0 && FBitCount >= 24) out.FillRectAlpha(out.Bounds(), colour, 256);
    } else {
        for (std::int32_t y = 0; y < nh; ++y) {
            const bool inside = y >= iy0 && y < iy1;
            for (std::int32_t x = 0; x < nw; ++x) {
                if (inside && x >= ix0 && x < ix1) {
                    // Jumps over the old pixels of this row; the loop's own increment then
                    // continues at ix1, the first column of the right margin.
                    x = ix1 - 1;
                    continue;
                }
                std::uint8_t* d = out.PixelAddress(x, y);
                if (mode == 1) {
                    // The nearest old pixel lies inside the area already copied, so reading from
                    // out never picks up an unfinished margin.
                    const std::int32_t cx = std::clamp(x, ix0, ix1 - 1), cy = std::clamp(y, iy0, iy1 - 1);
                    std::memcpy(d, out.PixelAddress(cx, cy), bpp);
                } else {
                    // Takes the low bytes of colour on a little-endian machine, so it must be a
                    // palette index at 8 bits and a packed value at 16.
                    std::memcpy(d, &colour, bpp);
                }
            }
        }
    }
    out.FPPI = FPPI;
    // Comes last, because src points into the old pixels until the copy is done.
    ReplaceWith(out);
}
