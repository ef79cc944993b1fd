// The per-pixel operation table: get, set and blend for every depth and pixel mode.
#include "render/dib.h"

#include <algorithm>
#include <cstring>

namespace {

// Alpha 256, not 255, is full strength, so that dividing by a shift of 8 is exact at both ends.
inline std::int32_t ClampAlpha(std::int32_t alpha) {
    return std::clamp(alpha, 0, 256);
}

inline std::uint8_t Saturate(std::int32_t v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// d + scale(s - d): the high half of (diff * 16) * (alpha * 16), i.e. floor(diff * alpha / 256).
inline std::uint8_t BlendByte(std::uint8_t d, std::uint8_t s, std::int32_t alpha) {
    // The shift rounds towards minus infinity: 200 towards 100 at alpha 128 is 200 + (-12800 >> 8)
    // = 150, and a falling value never gets stuck, since even -1 >> 8 is -1.
    return Saturate(d + ((static_cast<std::int32_t>(s) - d) * alpha >> 8));
}

inline std::uint8_t ChannelBlendByte(std::uint8_t c, std::uint8_t v, std::int32_t alpha) {
    // Subtracts a step rounded up, which equals BlendByte's rounding down of the negative step.
    // For c = 10, v = 5 and alpha 128, (640 + 255) >> 8 = 3 and the result is 7.
    return Saturate(c - ((alpha * (static_cast<std::int32_t>(c) - v) + 255) >> 8));
}

} // namespace

// Static functions that share one signature per operation, so a TDIB can hold pointers to them.
// SetPixelMode picks the set once for depth and mode, and no call has to test the mode for each
// pixel. Depths below 24 bits have their own set, which ignores the mode.
struct TPixelOps {
    static std::uint8_t* At(const TDIB& dib, std::int32_t x, std::int32_t y) {
        return dib.PixelAddress(x, y);
    }

    // 32 and 24 bits: Bytes colour bytes per pixel, all treated alike.
    template <int Bytes>
    static TPixelColor Get(const TDIB& dib, std::int32_t x, std::int32_t y) {
        const std::uint8_t* p = At(dib, x, y);
        if constexpr (Bytes == 4) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        } else {
            // The first byte in memory becomes the lowest, and the fourth is 0: bytes 1, 2, 3 read
            // as 0x030201.
            return static_cast<TPixelColor>(p[0] | p[1] << 8 | p[2] << 16);
        }
    }

    template <int Bytes>
    static void SetCopy(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c) {
        // Copies the low bytes of c on a little-endian machine; with 3 bytes the next pixel stays
        // untouched.
        std::memcpy(At(dib, x, y), &c, Bytes);
    }

    template <int Bytes>
    static void BlendCopy(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        alpha = ClampAlpha(alpha);
        std::uint8_t* p = At(dib, x, y);
        for (int i = 0; i < Bytes; ++i)
            p[i] = BlendByte(p[i], static_cast<std::uint8_t>(c >> (8 * i)), alpha);
    }

    template <int Bytes>
    static void SetAdd(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c) {
        std::uint8_t* p = At(dib, x, y);
        for (int i = 0; i < Bytes; ++i)
            p[i] = Saturate(p[i] + static_cast<std::int32_t>((c >> (8 * i)) & 0xFF));
    }

    template <int Bytes>
    static void BlendAdd(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        alpha = ClampAlpha(alpha);
        std::uint8_t* p = At(dib, x, y);
        // The colour is scaled before it is added, as in TDIB::FillRectAlpha: 200 at alpha 128
        // adds 100.
        for (int i = 0; i < Bytes; ++i)
            p[i] = Saturate(p[i] + (static_cast<std::int32_t>((c >> (8 * i)) & 0xFF) * alpha >> 8));
    }

    template <int Bytes>
    static void SetSubtract(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c) {
        std::uint8_t* p = At(dib, x, y);
        for (int i = 0; i < Bytes; ++i)
            p[i] = Saturate(p[i] - static_cast<std::int32_t>((c >> (8 * i)) & 0xFF));
    }

    template <int Bytes>
    static void BlendSubtract(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        alpha = ClampAlpha(alpha);
        std::uint8_t* p = At(dib, x, y);
        for (int i = 0; i < Bytes; ++i)
            p[i] = Saturate(p[i] - (static_cast<std::int32_t>((c >> (8 * i)) & 0xFF) * alpha >> 8));
    }

    template <int Bytes>
    static void SetChannel(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c) {
        const int ch = dib.Channel();
        // Channel 3 is missing from 24-bit pixels, so the call does nothing there.
        if (ch >= Bytes) return;
        // The new value comes from the same byte position in c: channel 2 with 0xFF0000 writes
        // 0xFF.
        At(dib, x, y)[ch] = static_cast<std::uint8_t>(c >> (8 * ch));
    }

    template <int Bytes>
    static void BlendChannel(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        const int ch = dib.Channel();
        if (ch >= Bytes) return;
        std::uint8_t* p = At(dib, x, y) + ch;
        *p = ChannelBlendByte(*p, static_cast<std::uint8_t>(c >> (8 * ch)), ClampAlpha(alpha));
    }

    // Depths below 24 bits serve loading and palette work: raw indices or packed values.
    static std::uint32_t RawGet(const TDIB& dib, std::int32_t x, std::int32_t y) {
        const std::uint8_t* row = dib.ScanLine(y);
        switch (dib.BitCount()) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            // Even x sits in the high half of the byte, odd x in the low half.
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        case 8:
            return row[x];
        default:
            // 16-bit pixels are stored low byte first, and SetLow writes them in the same order.
            return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        }
    }

    // Returns a colour, while SetLow below expects a raw index or packed value. What is read here
    // must not be written back without conversion; RawGet gives the matching value.
    static TPixelColor GetLow(const TDIB& dib, std::int32_t x, std::int32_t y) {
        const std::uint32_t raw = RawGet(dib, x, y);
        if (dib.BitCount() == 16) return dib.Format().Unpack(raw);
        return dib.Palette()[raw & 0xFF] & 0xFFFFFF;
    }

    static void SetLow(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c) {
        std::uint8_t* row = dib.ScanLine(y);
        switch (dib.BitCount()) {
        case 1: {
            // Mirrors the bit order in RawGet: x = 10 gives 0x80 >> 2 = 0x20.
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<std::uint8_t>((c & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
            break;
        }
        case 4: {
            std::uint8_t& b = row[x >> 1];
            // Two pixels share the byte, so the neighbour's half is masked and kept.
            b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (c & 0xF))
                        : static_cast<std::uint8_t>((b & 0x0F) | (c & 0xF) << 4);
            break;
        }
        case 8:
            row[x] = static_cast<std::uint8_t>(c);
            break;
        default:
            row[2 * x] = static_cast<std::uint8_t>(c);
            row[2 * x + 1] = static_cast<std::uint8_t>(c >> 8);
            break;
        }
    }

    static void BlendLow(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        // Palette indices cannot be mixed like colours, so anything below full alpha leaves the
        // pixel as it is.
        if (alpha >= 256) SetLow(dib, x, y, c);
    }

    template <int Bytes>
    static void Install(TDIB& dib, TPixelMode mode) {
        // Reading does not depend on the mode; channel mode still returns the whole pixel. Each
        // entry also stores the address of this dib, so it belongs to that one object.
        dib.FGetPixel = {&Get<Bytes>, &dib};
        switch (mode) {
        case pmAdd:
            dib.FSetPixel = {&SetAdd<Bytes>, &dib};
            dib.FBlendPixel = {&BlendAdd<Bytes>, &dib};
            break;
        case pmSubtract:
            dib.FSetPixel = {&SetSubtract<Bytes>, &dib};
            dib.FBlendPixel = {&BlendSubtract<Bytes>, &dib};
            break;
        case pmChannel:
            dib.FSetPixel = {&SetChannel<Bytes>, &dib};
            dib.FBlendPixel = {&BlendChannel<Bytes>, &dib};
            break;
        default:
            dib.FSetPixel = {&SetCopy<Bytes>, &dib};
            dib.FBlendPixel = {&BlendCopy<Bytes>, &dib};
            break;
        }
    }

    static void InstallLow(TDIB& dib) {
        dib.FGetPixel = {&GetLow, &dib};
        dib.FSetPixel = {&SetLow, &dib};
        dib.FBlendPixel = {&BlendLow, &dib};
    }
};

// The choice depends on FBitCount as well as the mode, so it has to be made again when the depth
// changes.
void TDIB::SetPixelMode(TPixelMode mode, std::int32_t channel) {
    // Values beyond the last mode fall back to plain copying.
    if (mode > pmChannel) mode = pmCopy;
    FPixelMode = mode;
    // The mask keeps the channel within 0 to 3, so 5 becomes 1; the channel functions and fills
    // rely on it not being negative.
    FChannel = static_cast<std::uint8_t>(channel & 3);
    switch (FBitCount) {
    case 32:
        TPixelOps::Install<4>(*this, mode);
        break;
    case 24:
        TPixelOps::Install<3>(*this, mode);
        break;
    default:
        TPixelOps::InstallLow(*this);
        break;
    }
}

std::uint32_t TDIB::RawPixel(std::int32_t x, std::int32_t y) const {
    // At 24 and 32 bits the stored value is the colour itself; below that FGetPixel would
    // translate it through the palette or format, so RawGet is called instead.
    if (FBitCount >= 24) return FGetPixel.Proc(*this, x, y);
    return TPixelOps::RawGet(*this, x, y);
}
