// Surface core: images, copy-on-write, geometry and clipping, assignment.
#include "render/dib.h"

#include "render/palette_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Largest image the surface will allocate (bytes); anything larger is refused up front.
constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 30;

void DefaultPalette(TDIBSharedImage& image) {
    static constexpr std::uint32_t kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    image.Palette.fill(0);
    switch (image.BitCount) {
    case 1:
        image.Palette[0] = 0x000000;
        image.Palette[1] = 0xFFFFFF;
        image.PaletteCount = 2;
        break;
    case 4:
        std::copy(std::begin(kSixteen), std::end(kSixteen), image.Palette.begin());
        image.PaletteCount = 16;
        break;
    case 8: {
        std::copy(std::begin(kSixteen), std::end(kSixteen), image.Palette.begin());
        int i = 16;
        // A 6 x 6 x 6 colour cube fills entries 16 to 231; the step of 51 makes the top level 5 *
        // 51 = 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    image.Palette[i++] =
                        static_cast<std::uint32_t>((r * 51) << 16 | (g * 51) << 8 | (b * 51));
        // The remaining 24 entries, 232 to 255, are greys from 8 up to 8 + 23 * 10 = 238.
        for (int k = 0; i < 256; ++i, ++k) {
            std::uint32_t v = static_cast<std::uint32_t>(8 + k * 10);
            image.Palette[i] = v << 16 | v << 8 | v;
        }
        image.PaletteCount = 256;
        break;
    }
    default:
        image.PaletteCount = 0;
        break;
    }
}

// Derives the header from the image's other fields, so size, format and palette count must be
// final before the call.
void WriteHeader(TDIBSharedImage& image) {
    image.Header = TBitmapInfoHeader{};
    image.Header.biSize = 40; // the bit-field masks of 16-bit images follow the header
    image.Header.biWidth = image.Width;
    // A negative height marks the rows as stored top-down.
    image.Header.biHeight = -image.Height;
    image.Header.biBitCount = static_cast<std::uint16_t>(image.BitCount);
    // 3 is the bit-fields compression: the channel layout of a 16-bit image is read from the
    // masks.
    image.Header.biCompression = image.BitCount == 16 ? 3 : 0;
    image.Header.biSizeImage = static_cast<std::uint32_t>(image.ImageSize);
    image.Header.biClrUsed = static_cast<std::uint32_t>(image.PaletteCount);
    image.Masks = {image.Format.RMask, image.Format.GMask, image.Format.BMask};
}

} // namespace

const std::array<float, 257>& PowerTable14() {
    // Built once, on the first call. The 257th entry lets an index of 256 (full scale) be looked
    // up without clamping.
    static const std::array<float, 257> table = [] {
        std::array<float, 257> t{};
        for (int i = 0; i <= 256; ++i) t[i] = static_cast<float>(std::pow(i / 256.0, 1.4) * 255.0);
        return t;
    }();
    return table;
}

// ---- pixel format -----------------------------------------------------------------------

TPixelFormat TPixelFormat::FromCounts(int red, int green, int blue) {
    // Counts 5, 5, 5 give shifts 0, 5 and 10 for blue, green and red, masks 0x1F, 0x3E0 and
    // 0x7C00, and a loss of 3 each.
    TPixelFormat f;
    f.BCount = blue;
    f.GCount = green;
    f.RCount = red;
    f.BShift = 0;
    f.GShift = blue;
    f.RShift = green + blue;
    f.BMask = ((1u << blue) - 1) << f.BShift;
    f.GMask = ((1u << green) - 1) << f.GShift;
    f.RMask = ((1u << red) - 1) << f.RShift;
    f.BLoss = 8 - blue;
    f.GLoss = 8 - green;
    f.RLoss = 8 - red;
    return f;
}

TPixelFormat TPixelFormat::FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    // Skips the zero bits below the field, then counts its run of ones: 0xF800 gives shift 11 and
    // count 5.
    auto shape = [](std::uint32_t mask, std::int32_t& shift, std::int32_t& count) {
        shift = 0;
        count = 0;
        // A channel without a mask keeps count 0, which Pack and Unpack treat as absent; the loop
        // below would never end on zero.
        if (mask == 0) return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++count;
        }
        // A field wider than a byte gives its top eight bits.
        if (count > 8) {
            // A ten-bit field at bit 20 becomes shift 22 and count 8, so its two lowest bits are
            // ignored.
            shift += count - 8;
            count = 8;
        }
    };
    TPixelFormat f;
    f.RMask = red;
    f.GMask = green;
    f.BMask = blue;
    shape(red, f.RShift, f.RCount);
    shape(green, f.GShift, f.GCount);
    shape(blue, f.BShift, f.BCount);
    f.RLoss = 8 - f.RCount;
    f.GLoss = 8 - f.GCount;
    f.BLoss = 8 - f.BCount;
    return f;
}

std::uint32_t TPixelFormat::Unpack(std::uint32_t packed) const {
    auto channel = [packed](std::uint32_t mask, std::int32_t shift, std::int32_t count) -> std::uint32_t {
        if (count <= 0) return 0;
        std::uint32_t c = ((packed & mask) >> shift) & ((1u << count) - 1);
        // For a 5-bit value of 31 this gives 0xF8, and one pass of the loop ORs in 0xF8 >> 5 = 7
        // to reach 255. Narrower fields need more passes.
        std::uint32_t v = c << (8 - count);
        // Replicate the high bits into the low ones so that full scale maps to 255.
        for (int filled = count; filled < 8; filled += count) v |= v >> count;
        return v & 0xFF;
    };
    return channel(RMask, RShift, RCount) << 16 | channel(GMask, GShift, GCount) << 8 |
           channel(BMask, BShift, BCount);
}

std::uint32_t TPixelFormat::Pack(std::uint32_t rgb) const {
    auto channel = [](std::uint32_t v, std::int32_t shift, std::int32_t count) -> std::uint32_t {
        if (count <= 0) return 0;
        // Low bits are cut, not rounded, so a value widened by Unpack packs back to the same field
        // bits: 16 in 5 bits becomes 0x84, and 0x84 >> 3 is 16 again.
        return (v >> (8 - count)) << shift;
    };
    return channel((rgb >> 16) & 0xFF, RShift, RCount) | channel((rgb >> 8) & 0xFF, GShift, GCount) |
           channel(rgb & 0xFF, BShift, BCount);
}

// ---- images -----------------------------------------------------------------------------

TDIBSharedImage::~TDIBSharedImage() {
    if (PaletteHandle) PaletteManager().Release(PaletteHandle);
}

// The handle is cached in the image, not the surface, so surfaces sharing an image share its
// handle. It is exchanged for a new one only after PaletteChanged has been set.
std::uintptr_t TDIB::GetPalette() const {
    TDIBSharedImage& image = *FImage;
    if (FBitCount > 8 || image.PaletteCount <= 0) return 0;
    if (image.PaletteHandle && !image.PaletteChanged) return image.PaletteHandle;
    if (image.PaletteHandle) PaletteManager().Release(image.PaletteHandle);
    image.PaletteHandle = PaletteManager().Acquire(image.Palette.data(), image.PaletteCount);
    image.PaletteChanged = false;
    return image.PaletteHandle;
}

std::shared_ptr<TDIBSharedImage> TDIB::EmptyImage() {
    // SetSize recognises this image by pointer, so there must be just one. The static reference
    // also keeps its use count above 1 while a surface holds it.
    static const std::shared_ptr<TDIBSharedImage> empty = [] {
        auto image = std::make_shared<TDIBSharedImage>();
        image->MemoryOnly = true;
        return image;
    }();
    return empty;
}

std::shared_ptr<TDIBSharedImage> TDIB::NewImage(std::int32_t width, std::int32_t height,
                                                std::int32_t bitCount, bool memoryOnly) {
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        throw EInvalidGraphic("DIB is invalid");
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::int64_t stride = TDIBSharedImage::StrideFor(width, bitCount);
    // Dividing the limit avoids computing stride * height before it is known to fit. At 32 bits,
    // 16384 x 16384 has stride 65536 and just passes; 32768 x 32768 has stride 131072 against a
    // limit of 32768 and is refused.
    if (stride > kMaxImageBytes / height) throw EOutOfResources("DIB cannot be made");
    auto image = std::make_shared<TDIBSharedImage>();
    image->BitCount = bitCount;
    image->Width = width;
    image->Height = height;
    image->Stride = stride;
    image->ImageSize = static_cast<std::size_t>(stride * height);
    image->MemoryOnly = memoryOnly;
    image->Format = bitCount == 16 ? TPixelFormat::FromCounts(5, 5, 5) : TPixelFormat::FromCounts(8, 8, 8);
    DefaultPalette(*image);
    // The trailing parentheses zero the pixels. The non-throwing new lets a failed allocation be
    // reported as EOutOfResources.
    image->Memory.reset(new (std::nothrow) std::uint8_t[image->ImageSize]());
    if (!image->Memory) throw EOutOfResources("DIB cannot be made");
    WriteHeader(*image);
    return image;
}

TDIB::TDIB() {
    AttachImage(EmptyImage());
    SetPixelMode(pmCopy);
}

TDIB::TDIB(std::int32_t width, std::int32_t height, std::int32_t bitCount, bool memoryOnly) {
    AttachImage(NewImage(width, height, bitCount, memoryOnly));
    SetPixelMode(pmCopy);
}

TDIB::~TDIB() = default;

std::unique_ptr<TDIB> TDIB::CreateOver(void* memory, std::int32_t width, std::int32_t height,
                                       std::int64_t stride, std::int32_t bitCount) {
    auto dib = std::make_unique<TDIB>();
    // A stride wider than the minimum is accepted, for memory that is part of a larger bitmap.
    // Zero or negative strides fail the comparison, so bottom-up memory cannot be wrapped.
    if (!memory || width <= 0 || height <= 0 || (bitCount != 24 && bitCount != 32) ||
        stride < TDIBSharedImage::StrideFor(width, bitCount))
        throw EInvalidGraphic("Invalid DIB");
    auto image = std::make_shared<TDIBSharedImage>();
    image->BitCount = bitCount;
    image->Width = width;
    image->Height = height;
    image->Stride = stride;
    image->ImageSize = static_cast<std::size_t>(stride * height);
    image->MemoryOnly = true;
    image->Format = TPixelFormat::FromCounts(8, 8, 8);
    WriteHeader(*image);
    // Both external fields must be set before AttachImage: the image made here has no Memory, and
    // RefreshFields would otherwise leave FBits null. The caller's memory must outlive the
    // surface's use of it.
    dib->FExternal = true;
    dib->FExternalBits = static_cast<std::uint8_t*>(memory);
    dib->AttachImage(std::move(image));
    dib->SetPixelMode(pmCopy);
    return dib;
}

std::unique_ptr<TDIB> TDIB::CreateCopy(const TDIB& source, bool copyPixels) {
    auto dib = std::make_unique<TDIB>();
    if (source.GetEmpty()) return dib;
    dib->AttachImage(NewImage(source.FWidth, source.FHeight, source.FBitCount, source.MemoryOnly()));
    // NewImage has filled in the default palette and a 5-5-5 layout for 16 bits, so the source's
    // own colours and masks replace them here.
    dib->FImage->Palette = source.FImage->Palette;
    dib->FImage->PaletteCount = source.FImage->PaletteCount;
    dib->FImage->Format = source.FImage->Format;
    dib->FImage->Masks = source.FImage->Masks;
    // AttachImage cached the format before it was replaced above, so FFormat has to be read again.
    dib->RefreshFields();
    dib->FPPI = source.FPPI;
    if (copyPixels) {
        // Starts from the image's first pixel instead of FBits, which is displaced by the source's
        // drawing origin. Rows are copied one at a time because an external source may have a
        // longer stride than the copy.
        const std::uint8_t* src = source.FExternal ? source.FExternalBits : source.FImage->Bits();
        for (std::int32_t y = 0; y < source.FHeight; ++y)
            std::memcpy(dib->FImage->Bits() + y * dib->FStride, src + y * source.FStride,
                        static_cast<std::size_t>(dib->FStride));
    }
    dib->SetPixelMode(source.FPixelMode, source.FChannel);
    return dib;
}

// The engine goes first, so ResetClip cannot report to one bound to the old pixels, and the origin
// is zeroed before RefreshFields derives FBits from it. Callers leaving external memory must clear
// FExternal beforehand, or FBits would still point there.
void TDIB::AttachImage(std::shared_ptr<TDIBSharedImage> image) {
    FImage = std::move(image);
    FEngine.reset();
    FOriginX = 0;
    FOriginY = 0;
    RefreshFields();
    ResetClip();
}

void TDIB::RefreshFields() {
    const TDIBSharedImage& image = *FImage;
    FBitCount = image.BitCount;
    FBytesPerPixel = image.BitCount / 8;
    FStride = image.Stride;
    FWidth = image.Width;
    FHeight = image.Height;
    FFormat = image.Format;
    std::uint8_t* base = FExternal ? FExternalBits : image.Bits();
    // Below 8 bits FBytesPerPixel is 0, so a horizontal origin does not move this pointer; only
    // the row part counts.
    FBits = base ? base + static_cast<std::int64_t>(FOriginY) * FStride +
                       static_cast<std::int64_t>(FOriginX) * FBytesPerPixel
                 : nullptr;
}

void TDIB::SetSize(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
    // An unchanged size keeps the pixels and raises no OnChange. An external surface goes on even
    // then, to get memory of its own; on that path the old pixels are not carried over.
    if (width == FWidth && height == FHeight && bitCount == FBitCount && !FExternal) return;
    // The shared empty image is marked memory-only, but that must not pass to the first real
    // image.
    const bool memoryOnly = FImage != EmptyImage() ? FImage->MemoryOnly : false;
    FExternal = false;
    FExternalBits = nullptr;
    AttachImage(NewImage(width, height, bitCount, memoryOnly));
    SetPixelMode(FPixelMode, FChannel);
    Changed();
}

// Unlike AttachImage, this keeps the origin and clip, because only the pixel memory moves. Row and
// pixel pointers obtained before the call still refer to the old image, so fetch them afterwards.
// External surfaces are written in place.
void TDIB::Unshare() {
    if (FExternal || GetEmpty() || FImage.use_count() <= 1) return;
    auto copy = std::make_shared<TDIBSharedImage>();
    const TDIBSharedImage& old = *FImage;
    copy->Header = old.Header;
    copy->Masks = old.Masks;
    copy->BitCount = old.BitCount;
    copy->Palette = old.Palette;
    copy->PaletteCount = old.PaletteCount;
    copy->Format = old.Format;
    copy->Stride = old.Stride;
    copy->ImageSize = old.ImageSize;
    copy->Width = old.Width;
    copy->Height = old.Height;
    // PaletteHandle is deliberately not copied and starts at 0, as each image releases its own
    // handle on destruction.
    copy->PaletteChanged = true; // its own handle when asked
    copy->MemoryOnly = old.MemoryOnly;
    copy->Memory.reset(new (std::nothrow) std::uint8_t[old.ImageSize]);
    if (!copy->Memory) throw EOutOfResources("DIB cannot be made");
    std::memcpy(copy->Memory.get(), old.Bits(), old.ImageSize);
    FImage = std::move(copy);
    FEngine.reset();
    RefreshFields();
}

void TDIB::SetPalette(const std::uint32_t* entries, std::int32_t count) {
    if (FBitCount > 8 || GetEmpty()) return;
    // Surfaces still sharing the old image keep their colours.
    Unshare();
    count = std::clamp(count, 0, 256);
    FImage->Palette.fill(0);
    for (std::int32_t i = 0; i < count; ++i) FImage->Palette[i] = entries[i] & 0xFFFFFF;
    FImage->PaletteCount = count;
    // Makes the next GetPalette trade the cached handle for one matching the new entries.
    FImage->PaletteChanged = true;
    FImage->Header.biClrUsed = static_cast<std::uint32_t>(count);
}

void TDIB::Changed() {
    if (OnChange) OnChange(*this);
}

void TDIB::Assign(const TDIB* source) {
    if (source == this) return;
    if (!source || source->GetEmpty()) {
        FExternal = false;
        FExternalBits = nullptr;
        AttachImage(EmptyImage());
    } else if (source->FExternal) {
        // Memory we do not own cannot be shared; take a private copy.
        auto copy = CreateCopy(*source, true);
        FExternal = false;
        FExternalBits = nullptr;
        // The temporary surface gives up its reference at the end of this block, leaving this
        // surface as the image's sole owner.
        AttachImage(copy->FImage);
    } else {
        FExternal = false;
        FExternalBits = nullptr;
        // Only the reference is taken; the pixels are duplicated later, by Unshare, when one of
        // the surfaces is about to write.
        AttachImage(source->FImage);
    }
    FPPI = source ? source->FPPI : 96;
    // The surface keeps its own pixel mode and channel, not the source's, and applies them again
    // for the new image.
    SetPixelMode(FPixelMode, FChannel);
    Changed();
}

void TDIB::ReplaceWith(TDIB& loaded, bool notify) {
    FExternal = false;
    FExternalBits = nullptr;
    AttachImage(loaded.FImage);
    FPPI = loaded.FPPI;
    SetPixelMode(FPixelMode, FChannel);
    if (notify) Changed();
}

// ---- geometry and clipping --------------------------------------------------------------

void TDIB::ResetClip() {
    // The whole image in origin coordinates: with the origin at (10, 5), a 100 x 50 image gives
    // -10, -5, 90, 45.
    FClip = TRect{-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY};
    if (FEngine) FEngine->ClipChanged(*this);
}

void TDIB::SetClip(const TRect& rect) {
    // The clip never reaches outside the image.
    const TRect whole{-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY};
    // A rectangle entirely outside leaves Left >= Right or Top >= Bottom. Such a clip counts as
    // empty, and ClipRect then returns false.
    FClip = TRect{std::max(rect.Left, whole.Left), std::max(rect.Top, whole.Top),
                  std::min(rect.Right, whole.Right), std::min(rect.Bottom, whole.Bottom)};
    if (FEngine) FEngine->ClipChanged(*this);
}

// Can only narrow the current clip; SetClip or ResetClip is needed to widen it again. The narrowed
// clip stays in force even when the result is false.
bool TDIB::IntersectClip(const TRect& rect) {
    FClip = TRect{std::max(rect.Left, FClip.Left), std::max(rect.Top, FClip.Top),
                  std::min(rect.Right, FClip.Right), std::min(rect.Bottom, FClip.Bottom)};
    if (FEngine) FEngine->ClipChanged(*this);
    return FClip.Left < FClip.Right && FClip.Top < FClip.Bottom;
}

// The rectangle is modified even when false is returned, so callers must not use it then.
bool TDIB::ClipRect(TRect& rect) const {
    rect.Left = std::max(rect.Left, FClip.Left);
    rect.Top = std::max(rect.Top, FClip.Top);
    rect.Right = std::min(rect.Right, FClip.Right);
    rect.Bottom = std::min(rect.Bottom, FClip.Bottom);
    return rect.Left < rect.Right && rect.Top < rect.Bottom;
}

bool TDIB::RectVisible(const TRect& rect) const {
    // Right and bottom edges are exclusive: a rectangle that merely touches the clip is not
    // visible, nor is an empty one.
    return rect.Left < FClip.Right && rect.Right > FClip.Left && rect.Top < FClip.Bottom &&
           rect.Bottom > FClip.Top && rect.Left < rect.Right && rect.Top < rect.Bottom;
}

// The clip moves against the origin so that it covers the same pixels: after dx = 10, a left edge
// of 0 becomes -10. FBits is advanced by the same distance, matching what RefreshFields would
// compute from the new origin.
void TDIB::MoveOrigin(std::int32_t dx, std::int32_t dy, std::uint32_t flags) {
    FOriginX += dx;
    FOriginY += dy;
    if (FBits)
        FBits += static_cast<std::int64_t>(dy) * FStride + static_cast<std::int64_t>(dx) * FBytesPerPixel;
    // A free scratch surface keeps its marker.
    if (FClip.Left != std::numeric_limits<std::int32_t>::max()) {
        FClip.Left -= dx;
        FClip.Right -= dx;
    }
    FClip.Top -= dy;
    FClip.Bottom -= dy;
    // Bit 0 of the flags asks the engine to move its transform along with the origin.
    if (FEngine) FEngine->OriginMoved(*this, dx, dy, (flags & 1) != 0);
}
