// The 32-bit drawing surface every control paints into, and its image-strip variant.
//
// A TDIB owns (or shares, copy-on-write) a top-down pixel image and adds a clip rectangle, a
// drawing origin and a per-pixel operation mode. Use:
//   1. create it sized (TDIB(w, h)) or load it (LoadFromFile);
//   2. set the clip and the origin, pick the pixel mode (SetPixelMode);
//   3. draw: fills, copies and blends here, anti-aliased shapes through the pixel slots;
//   4. copy the finished surface to its destination (CopyTo, AlphaBlendTo, or a window blit).
// Coordinates of every drawing call are relative to the drawing origin; the clip rectangle is
// kept in the same coordinates. Colours are pixel colours (0xAARRGGBB, memory order B G R A).
#pragma once

#include "util/colour.h"
#include "util/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TDIB;
class TScratchLease;
namespace winsys {
struct PixelTarget;
}

// Raised for a malformed or unsupported image ("DIB is invalid", "Invalid DIB").
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the pixel memory of an image cannot be made ("DIB cannot be made").
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packed-pixel layout of 16-bit (and, nominally, deeper) images: masks, bit counts, the
// position of each channel and the shift back from 8 bits (8 - count).
struct TPixelFormat {
    std::uint32_t RMask = 0, GMask = 0, BMask = 0;
    std::int32_t RCount = 0, GCount = 0, BCount = 0;
    std::int32_t RShift = 0, GShift = 0, BShift = 0;
    std::int32_t RLoss = 0, GLoss = 0, BLoss = 0;

    // Blue at bit 0, green above it, red on top.
    static TPixelFormat FromCounts(int red, int green, int blue);
    // Counts and positions recovered from masks (for bit-field images).
    static TPixelFormat FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    // Packed pixel to 0x00RRGGBB, replicating high bits into the low ones.
    std::uint32_t Unpack(std::uint32_t packed) const;
    std::uint32_t Pack(std::uint32_t rgb) const;
    friend bool operator==(const TPixelFormat&, const TPixelFormat&) = default;
};
static_assert(sizeof(TPixelFormat) == 48);

// The platform's bitmap info header (40 bytes; the three bit-field masks follow it when present).
struct TBitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(TBitmapInfoHeader) == 40);

// Reference-counted image shared between surfaces until one of them changes it.
// Memory-only images are a plain heap block; the others are what the window-system layer blits.
struct TDIBSharedImage {
    TBitmapInfoHeader Header;             // written with a negative height (top-down)
    std::array<std::uint32_t, 3> Masks{}; // bit-field masks (header size 52 when used)
    std::int32_t BitCount = 0;
    std::array<std::uint32_t, 256> Palette{}; // entries B, G, R, 0
    std::int32_t PaletteCount = 0;
    TPixelFormat Format;
    std::unique_ptr<std::uint8_t[]> Memory;
    std::int64_t Stride = 0;
    std::size_t ImageSize = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool PaletteChanged = false;
    bool MemoryOnly = false;
    std::uintptr_t PaletteHandle = 0; // from the palette manager, made on demand

    TDIBSharedImage() = default;
    TDIBSharedImage(const TDIBSharedImage&) = delete;
    TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;
    ~TDIBSharedImage();

    std::uint8_t* Bits() const { return Memory.get(); }
    static std::int64_t StrideFor(std::int32_t width, std::int32_t bitCount) {
        return ((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4;
    }
};

// Per-pixel operations of a surface: plain function pointers bound to the surface they work
// on, so that primitives call them without virtual dispatch. Coordinates are origin-relative
// and unclipped; callers clip.
using TGetPixelProc = TPixelColor (*)(const TDIB& dib, std::int32_t x, std::int32_t y);
using TSetPixelProc = void (*)(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor colour);
using TBlendPixelProc = void (*)(TDIB& dib, std::int32_t x, std::int32_t y, TPixelColor colour,
                                 std::int32_t alpha);

struct TGetPixelSlot {
    TGetPixelProc Proc = nullptr;
    TDIB* Dib = nullptr;
};
struct TSetPixelSlot {
    TSetPixelProc Proc = nullptr;
    TDIB* Dib = nullptr;
};
struct TBlendPixelSlot {
    TBlendPixelProc Proc = nullptr;
    TDIB* Dib = nullptr;
};

// Pixel operation modes of SetPixelMode.
enum TPixelMode : std::uint8_t { pmCopy = 0, pmAdd = 1, pmSubtract = 2, pmChannel = 3 };

// Interpolation flags of Rescale and StretchTo.
constexpr std::uint32_t rsNearest = 1;             // nearest neighbour
constexpr std::uint32_t rsNoSupersample = 2;       // Lanczos even when shrinking
constexpr std::uint32_t rsKeepFactors = 4;         // keep the factors given instead of new / old size
constexpr std::uint32_t rsResamplerMask = 0x30000; // passed on to the resampler

// Hook for the vector engine bound to a surface (created on first use by the vector drawing
// code). The surface keeps it in step: clip and origin changes are reported, and it is
// destroyed whenever the pixel memory changes.
class TDIBEngineLink {
public:
    virtual ~TDIBEngineLink() = default;
    virtual void ClipChanged(const TDIB& dib) = 0;
    virtual void OriginMoved(const TDIB& dib, std::int32_t dx, std::int32_t dy, bool moveTransform) = 0;
};

class TDIB {
public:
    // Empty surface sharing the one empty image, 96 pixels per inch.
    TDIB();
    // New image; sizes below 1 become 1; palette from the default colour table; format 8-8-8.
    TDIB(std::int32_t width, std::int32_t height, std::int32_t bitCount = 32, bool memoryOnly = false);
    TDIB(const TDIB&) = delete;
    TDIB& operator=(const TDIB&) = delete;
    virtual ~TDIB();

    // Wraps memory the surface does not own; nothing is freed on destruction.
    static std::unique_ptr<TDIB> CreateOver(void* memory, std::int32_t width, std::int32_t height,
                                            std::int64_t stride, std::int32_t bitCount = 32);
    // Same size, depth and memory kind as source; copies the pixels when asked.
    static std::unique_ptr<TDIB> CreateCopy(const TDIB& source, bool copyPixels);

    void SetSize(std::int32_t width, std::int32_t height, std::int32_t bitCount);
    void SetWidth(std::int32_t width) { SetSize(width, FHeight, FBitCount ? FBitCount : 32); }
    void SetHeight(std::int32_t height) { SetSize(FWidth, height, FBitCount ? FBitCount : 32); }

    // Scratch surfaces from the global pool, owned by it: ScratchSurface lends one (sizes of at
    // least 1; the surface may be larger, its clip is the size asked for) until the lease goes or
    // is released, so that a throw while drawing gives it back too; FreeScratchPool destroys them
    // all (display changes, unload), and a lease that outlives that gives back nothing.
    static TScratchLease ScratchSurface(std::int32_t width, std::int32_t height, bool memoryOnly);
    static void FreeScratchPool();
    static std::size_t ScratchPoolSize();

    // Framework graphic interface.
    virtual void Assign(const TDIB* source);
    bool GetEmpty() const { return FWidth <= 0 || FHeight <= 0; }
    std::int32_t GetWidth() const { return FWidth; }
    std::int32_t GetHeight() const { return FHeight; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    std::int32_t BitCount() const { return FBitCount; }
    std::int32_t BytesPerPixel() const { return FBytesPerPixel; }
    std::int64_t Stride() const { return FStride; }
    const TPixelFormat& Format() const { return FFormat; }
    bool MemoryOnly() const { return FImage->MemoryOnly; }
    bool IsExternal() const { return FExternal; }
    const TDIBSharedImage& Image() const { return *FImage; }
    bool SharesImageWith(const TDIB& other) const { return FImage == other.FImage; }

    // Palette of images up to 8 bits (entries 0x00RRGGBB in memory order B G R 0).
    const std::array<std::uint32_t, 256>& Palette() const { return FImage->Palette; }
    std::int32_t PaletteCount() const { return FImage->PaletteCount; }
    void SetPalette(const std::uint32_t* entries, std::int32_t count);
    // Index of the palette entry closest to a colour (images up to 8 bits).
    std::uint8_t NearestPaletteIndex(TPixelColor colour) const;
    // Handle of the image's colour table (shared with equal tables); 0 above 8 bits.
    std::uintptr_t GetPalette() const;

    // Geometry and clipping (origin coordinates).
    TRect Bounds() const { return TRect{0, 0, FWidth, FHeight}; }
    void SetClip(const TRect& rect);
    bool IntersectClip(const TRect& rect);
    TRect GetClip() const { return FClip; }
    void ResetClip();
    bool ClipRect(TRect& rect) const;
    bool RectVisible(const TRect& rect) const;
    void MoveOrigin(std::int32_t dx, std::int32_t dy, std::uint32_t flags = 0);
    std::int32_t OriginX() const { return FOriginX; }
    std::int32_t OriginY() const { return FOriginY; }

    // Row Y and pixel (X, Y) relative to the origin. Writers call Unshare first.
    std::uint8_t* ScanLine(std::int32_t y) const { return FBits + static_cast<std::int64_t>(y) * FStride; }
    std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y) const {
        return ScanLine(y) + static_cast<std::int64_t>(x) * FBytesPerPixel;
    }
    std::uint8_t* Bits() const { return FBits; }
    // Gives the surface a private image before its pixels change (copy-on-write).
    void Unshare();
    // The cheap test in front of Unshare, for per-pixel writers.
    void UnshareBeforeWrite() {
        if (!FExternal && FImage.use_count() > 1) Unshare();
    }

    // Pixel operations.
    void SetPixelMode(TPixelMode mode, std::int32_t channel = 0);
    TPixelMode PixelMode() const { return FPixelMode; }
    std::int32_t Channel() const { return FChannel; }
    TPixelColor Pixels(std::int32_t x, std::int32_t y) const { return FGetPixel.Proc(*FGetPixel.Dib, x, y); }
    TPixelColor GetPixel(std::int32_t x, std::int32_t y) const {
        return FGetPixel.Proc(*FGetPixel.Dib, x, y);
    }
    // The writing slots make the image private first: the anti-aliased primitives write through
    // nothing else.
    void SetPixel(std::int32_t x, std::int32_t y, TPixelColor c) {
        UnshareBeforeWrite();
        FSetPixel.Proc(*FSetPixel.Dib, x, y, c);
    }
    void BlendPixel(std::int32_t x, std::int32_t y, TPixelColor c, std::int32_t alpha) {
        UnshareBeforeWrite();
        FBlendPixel.Proc(*FBlendPixel.Dib, x, y, c, alpha);
    }
    // Raw stored value: palette index, packed 16-bit value or the pixel colour.
    std::uint32_t RawPixel(std::int32_t x, std::int32_t y) const;
    const TGetPixelSlot& GetPixelSlot() const { return FGetPixel; }
    const TSetPixelSlot& SetPixelSlot() const { return FSetPixel; }
    const TBlendPixelSlot& BlendPixelSlot() const { return FBlendPixel; }

    // Density the image was made for.
    std::int32_t PPI() const { return FPPI; }
    void SetStoredPPI(std::int32_t ppi) { FPPI = ppi; }
    bool PremultiplyOnLoad() const { return FPremultiplyOnLoad; }
    void SetPremultiplyOnLoad(bool on) { FPremultiplyOnLoad = on; }

    // Pattern phase of dithered fills (x, y), anchored by GradientRect unless it keeps it.
    std::uint8_t PatternPhaseX() const { return FPatternPhase[0]; }
    std::uint8_t PatternPhaseY() const { return FPatternPhase[1]; }
    void SetPatternPhase(std::int32_t x, std::int32_t y) {
        FPatternPhase[0] = static_cast<std::uint8_t>(x & 3);
        FPatternPhase[1] = static_cast<std::uint8_t>(y & 3);
    }

    // Fills and frames (clipped; alpha 0..256, values >= 256 opaque).
    void FillRectAlpha(const TRect& rect, TPixelColor colour, std::int32_t alpha = 256);
    void GradientRect(const TRect& rect, TPixelColor colour1, TPixelColor colour2, std::int32_t alpha = 256,
                      std::uint32_t flags = 0);
    // One dithered row fill of a float colour (channels 0..255 in memory order B G R A).
    void DitherRow(std::int32_t left, std::int32_t right, std::int32_t y, const float colour[4],
                   std::int32_t alpha);
    void FrameRect(const TRect& rect, TPixelColor topLeft, TPixelColor bottomRight, std::int32_t alpha = 256);
    void FillBorder(const TRect& rect, TPixelColor colour, std::int32_t alpha, std::int32_t width);
    void FillFramed(const TRect& rect, TPixelColor frame, TPixelColor inner, std::int32_t alpha,
                    std::int32_t width);
    void Darken(const TRect& rect, std::int32_t amount);
    void Lighten(const TRect& rect, std::int32_t amount);
    void MultiplyRect(const TRect& rect, float factor);
    void PremultiplyRect(const TRect& rect);
    void Unpremultiply(const TRect& rect);
    void BoxBlur(const TRect& rect, std::int32_t radiusX, std::int32_t radiusY);
    bool IsEmptyRow(std::int32_t y) const;
    bool IsEmptyColumn(std::int32_t x) const;
    void Trim();
    std::int32_t TrimLeft() const { return FTrimLeft; }
    std::int32_t TrimTop() const { return FTrimTop; }
    void Grow(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t mode,
              TPixelColor colour);

    // Copies and blends: source rectangle in this surface's coordinates, destination point in
    // the destination's; both clipped against the destination's clip.
    void CopyTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect) const;
    void CopyChannelTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                       std::int32_t channel) const;
    void BlendTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                 std::int32_t alpha) const;
    void AlphaBlendTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect,
                      std::int32_t alpha = 256) const;
    // Resampled copy of a rectangle of source into destRect of this surface.
    void StretchTo(const TDIB& source, const TRect& destRect, const TRect& sourceRect, double fx, double fy,
                   std::uint32_t flags);

    // Resizes the image by the factors (see rsNearest and friends).
    virtual void Rescale(double fx, double fy, std::uint32_t flags);

    // Loading and saving. Bad files raise EInvalidGraphic.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromStream(std::istream& stream);
    void SaveToStream(std::ostream& stream) const;
    void LoadFromMemory(const std::uint8_t* data, std::size_t size); // a bitmap file in memory
    void LoadPNG(const std::uint8_t* data, std::size_t size);
    void LoadTGA(const std::uint8_t* data, std::size_t size);
    void SavePNG(std::ostream& stream) const;
    // Packed device-independent bitmap (clipboard format 8): info header, colour table, pixels.
    std::vector<std::uint8_t> SaveToClipboardFormat() const;
    void LoadFromClipboardFormat(const std::uint8_t* data, std::size_t size);

    // The window system's side: a paint target stands for the device context.
    // Copies a source rectangle to (x, y) of the target (target coordinates, its clip applies).
    void DrawToDC(const winsys::PixelTarget& target, std::int32_t x, std::int32_t y,
                  const TRect& sourceRect) const;
    // Stretches the whole image into rect of the target.
    void Draw(const winsys::PixelTarget& target, const TRect& rect) const;
    // Clipboard transfer in the device-independent bitmap format (number 8).
    static constexpr std::uint32_t ClipboardFormat = 8;
    bool SaveToClipboard() const;
    // False when the clipboard holds no bitmap; a bad one raises EInvalidGraphic.
    bool LoadFromClipboard();

    // Converts the image to another depth in place (palette and format applied).
    void ConvertTo(std::int32_t bitCount);

    // Engine hook (see TDIBEngineLink).
    TDIBEngineLink* EngineLink() const { return FEngine.get(); }
    void SetEngineLink(std::unique_ptr<TDIBEngineLink> engine) { FEngine = std::move(engine); }

    // Raised after the image changes size or content as a whole (assign, load, rescale ...).
    std::function<void(TDIB&)> OnChange;

protected:
    void Changed();
    // Takes a new image (or the empty one) and refreshes every cached field.
    void AttachImage(std::shared_ptr<TDIBSharedImage> image);
    void RefreshFields();
    static std::shared_ptr<TDIBSharedImage> NewImage(std::int32_t width, std::int32_t height,
                                                     std::int32_t bitCount, bool memoryOnly);
    static std::shared_ptr<TDIBSharedImage> EmptyImage();
    void LoadBitmapData(const std::uint8_t* data, std::size_t size, bool hasFileHeader);
    // Takes over the image of another surface (and its density).
    void ReplaceWith(TDIB& loaded, bool notify = true);
    // Frame layout used by Rescale: a plain image is one frame.
    virtual std::int32_t RescaleFrameCount() const { return 1; }
    virtual std::int32_t RescaleFrameWidth() const { return FWidth; }
    virtual std::int32_t RescaleFrameStart(std::int32_t frame) const { return frame * FWidth; }

private:
    friend struct TPixelOps;
    friend struct TDIBScratchPool;

    std::shared_ptr<TDIBSharedImage> FImage;
    std::uint8_t* FBits = nullptr; // pixel at the drawing origin
    std::unique_ptr<TDIBEngineLink> FEngine;
    std::int32_t FOriginX = 0;
    std::int32_t FOriginY = 0;
    std::int32_t FBitCount = 0;
    std::int32_t FBytesPerPixel = 0;
    std::int64_t FStride = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TPixelFormat FFormat;
    std::int32_t FPPI = 96;
    TPixelMode FPixelMode = pmCopy;
    std::uint8_t FChannel = 0;
    bool FPremultiplyOnLoad = true;
    std::uint8_t FPatternPhase[2] = {0, 0};
    TRect FClip;
    std::int32_t FTrimLeft = 0;
    std::int32_t FTrimTop = 0;
    bool FExternal = false;
    std::uint8_t* FExternalBits = nullptr;
    TGetPixelSlot FGetPixel;
    TSetPixelSlot FSetPixel;
    TBlendPixelSlot FBlendPixel;
};

enum TDIBmpDrawMode : std::uint8_t { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// An image strip: OWCount equal frames side by side (negative: frames of -OWCount pixels).
// A scratch surface on loan from the pool; move-only, empty once moved from or released.
class TScratchLease {
public:
    TScratchLease() = default;
    TScratchLease(TScratchLease&& other) noexcept
        : FSurface(std::exchange(other.FSurface, nullptr)), FGeneration(other.FGeneration) {}
    TScratchLease& operator=(TScratchLease&& other) noexcept {
        if (this != &other) {
            Release();
            FSurface = std::exchange(other.FSurface, nullptr);
            FGeneration = other.FGeneration;
        }
        return *this;
    }
    ~TScratchLease() { Release(); }

    TDIB* Get() const { return FSurface; }
    TDIB* operator->() const { return FSurface; }
    TDIB& operator*() const { return *FSurface; }
    explicit operator bool() const { return FSurface != nullptr; }

    // Gives the surface back now.
    void Release() noexcept;

private:
    friend class TDIB;
    TScratchLease(TDIB* surface, std::uint64_t generation) : FSurface(surface), FGeneration(generation) {}

    TDIB* FSurface = nullptr;
    std::uint64_t FGeneration = 0; // the pool's, when lent: a pool freed since owes nothing
};

class TDIBmp : public TDIB {
public:
    using TDIB::TDIB;

    std::int32_t OWCount() const { return FOWCount; }
    void SetOWCount(std::int32_t count);
    TDIBmpDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDIBmpDrawMode mode) { FDrawMode = mode; }

    std::int32_t FrameWidth() const;
    std::int32_t FrameStart(std::int32_t frame) const;
    std::int32_t FrameCount() const;

    // Rescales for a display density (below 96 counts as 96).
    void SetPPI(std::int32_t ppi, std::uint32_t flags = 0);
    void Rescale(double fx, double fy, std::uint32_t flags) override;
    void Assign(const TDIB* source) override;

    // Per-pixel alpha over for dmAlphaBlend between 32-bit surfaces; otherwise CopyTo.
    void DrawTo(TDIB& dest, std::int32_t x, std::int32_t y, const TRect& sourceRect) const;

protected:
    std::int32_t RescaleFrameCount() const override;
    std::int32_t RescaleFrameWidth() const override { return FrameWidth(); }
    std::int32_t RescaleFrameStart(std::int32_t frame) const override { return FrameStart(frame); }

private:
    std::int32_t FOWCount = 1;
    TDIBmpDrawMode FDrawMode = dmNormal;
};

// Source-over of one premultiplied pixel: per byte min(255, s + ((d + 1) * (255 - sA)) >> 8).
inline std::uint32_t SourceOverPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t inv = 255 - (s >> 24);
    std::uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t v = ((s >> shift) & 0xFF) + ((((d >> shift) & 0xFF) + 1) * inv >> 8);
        r |= (v > 255 ? 255 : v) << shift;
    }
    return r;
}

// (i / 256)^1.4 * 255 for i = 0..256.
const std::array<float, 257>& PowerTable14();
