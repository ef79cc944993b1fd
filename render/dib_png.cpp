// PNG files. Reading goes through libpng's full interface, which leaves the stored bytes as they
// are; writing through its simplified interface, plus the physical-density chunk, which that
// interface does not carry and which is therefore written here directly.
#include "render/byte_reader.h"
#include "render/dib.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void PutBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Every chunk must fit in the data: the reader would otherwise allocate what a chunk length
// claims before noticing that the bytes are not there.
bool ChunksFit(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    // A chunk header at the very end counts too, whether its checksum follows or not.
    while (pos + 8 <= size) {
        const std::uint32_t length = BigEndian32(data + pos);
        if (length > 0x7FFFFFFFu || size - pos < 12 || length > size - pos - 12) return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + length;
    }
    return true;
}

// Largest chunk the reader keeps in memory, once inflated.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

// What the header says once the reader's transforms are set.
struct PngLayout {
    png_uint_32 Width = 0, Height = 0;
    bool HasAlpha = false;   // decoded rows are B G R A, else B G R
    bool KeepsAlpha = false; // eight-bit RGBA: a 32-bit surface
    std::int32_t PPI = 0;    // from the density chunk, 0 when none in metres
};

// libpng's full interface, so that the stored bytes arrive as stored: no gamma conversion and no
// colour management, whatever the file's gAMA, cHRM, sRGB or iCCP chunks say. Errors come back
// through longjmp; the functions that call setjmp hold no objects with destructors.
class PngReader {
public:
    PngReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {
        FPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
        if (FPng) FInfo = png_create_info_struct(FPng);
    }
    ~PngReader() { png_destroy_read_struct(&FPng, FInfo ? &FInfo : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ReadHeader(PngLayout& layout) {
        if (!FPng || !FInfo) return false;
        if (setjmp(png_jmpbuf(FPng))) return false;
        png_set_read_fn(FPng, this, &OnRead);
#ifdef VORNEX_FUZZ_IGNORE_CRC
        // Fuzz builds only: mutated inputs would otherwise all die at the first checksum.
        png_set_crc_action(FPng, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
        png_set_user_limits(FPng, static_cast<png_uint_32>(kMaxLoadSide),
                            static_cast<png_uint_32>(kMaxLoadSide));
        // No chunk the surface uses is large; compressed ones (text, profiles) must not inflate to
        // what they claim.
        png_set_chunk_malloc_max(FPng, kMaxChunkBytes);
        png_read_info(FPng, FInfo);
        const int colourType = png_get_color_type(FPng, FInfo);
        const int depth = png_get_bit_depth(FPng, FInfo);
        const bool transparency = png_get_valid(FPng, FInfo, PNG_INFO_tRNS) != 0;
        layout.KeepsAlpha = colourType == PNG_COLOR_TYPE_RGB_ALPHA && depth == 8;
        layout.HasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
        if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(FPng);
        if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(FPng);
        if (transparency) png_set_tRNS_to_alpha(FPng);
        if (depth == 16) png_set_scale_16(FPng);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(FPng);
        png_set_bgr(FPng);
        png_set_interlace_handling(FPng);
        png_read_update_info(FPng, FInfo);
        if (png_get_rowbytes(FPng, FInfo) != png_get_image_width(FPng, FInfo) * (layout.HasAlpha ? 4u : 3u))
            return false;
        layout.Width = png_get_image_width(FPng, FInfo);
        layout.Height = png_get_image_height(FPng, FInfo);
        png_uint_32 resX = 0, resY = 0;
        int unit = 0;
        if (png_get_pHYs(FPng, FInfo, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER)
            layout.PPI = static_cast<std::int32_t>(std::min(std::nearbyint(resX / 39.37007874015748), 1e6));
        return true;
    }

    // Rows as the header call laid them out (interlaced images are put together here).
    bool ReadRows(std::uint8_t** rows) {
        if (setjmp(png_jmpbuf(FPng))) return false;
        png_read_image(FPng, rows);
        png_read_end(FPng, nullptr);
        return true;
    }

private:
    [[noreturn]] static void OnError(png_structp png, png_const_charp) {
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}
    static void OnRead(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (length > self->FSize - self->FPos) png_error(png, "truncated");
        std::memcpy(out, self->FData + self->FPos, length);
        self->FPos += length;
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

// Transparency removed onto black, in the stored values: c * a / 255, rounded.
std::uint8_t Flatten(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

} // namespace

void TDIB::LoadPNG(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || !ChunksFit(data, size))
        throw EInvalidGraphic("DIB is invalid");
    PngReader reader(data, size);
    PngLayout layout;
    if (!reader.ReadHeader(layout) || !AcceptableSize(layout.Width, layout.Height))
        throw EInvalidGraphic("DIB is invalid");
    const std::int32_t w = static_cast<std::int32_t>(layout.Width),
                       h = static_cast<std::int32_t>(layout.Height);
    // Eight-bit RGBA keeps its alpha; everything else is flattened onto black.
    TDIB out(w, h, layout.KeepsAlpha ? 32 : 24, true);
    // Rows with an alpha byte that goes away are decoded beside the image first.
    std::vector<std::uint8_t> withAlpha;
    if (layout.HasAlpha && !layout.KeepsAlpha) withAlpha.resize(static_cast<std::size_t>(w) * 4 * h);
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(h));
    for (std::int32_t y = 0; y < h; ++y)
        rows[y] =
            withAlpha.empty() ? out.ScanLine(y) : withAlpha.data() + static_cast<std::size_t>(y) * w * 4;
    if (!reader.ReadRows(rows.data())) throw EInvalidGraphic("DIB is invalid");
    if (!withAlpha.empty()) {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t* s = rows[y];
            std::uint8_t* d = out.ScanLine(y);
            for (std::int32_t x = 0; x < w; ++x, s += 4, d += 3)
                for (int c = 0; c < 3; ++c) d[c] = Flatten(s[c], s[3]);
        }
    }
    if (layout.KeepsAlpha && FPremultiplyOnLoad) out.PremultiplyRect(out.Bounds());
    out.SetStoredPPI(std::max(layout.PPI, 96));
    ReplaceWith(out);
}

void TDIB::SavePNG(std::ostream& stream) const {
    if (GetEmpty()) throw EInvalidGraphic("Invalid DIB");
    // Straight alpha in the file: premultiplied surfaces are un-premultiplied on the way out.
    std::unique_ptr<TDIB> copy = CreateCopy(*this, true);
    if (copy->FBitCount < 24) copy->ConvertTo(24);
    if (copy->FBitCount == 32 && FPremultiplyOnLoad) copy->Unpremultiply(copy->Bounds());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(FWidth);
    image.height = static_cast<png_uint_32>(FHeight);
    image.format = copy->FBitCount == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t bytes = 0;
    const auto stride = static_cast<png_int_32>(copy->Stride());
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, copy->ScanLine(0), stride, nullptr))
        throw EOutOfResources("PNG cannot be made");
    std::vector<std::uint8_t> png(bytes);
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, copy->ScanLine(0), stride, nullptr))
        throw EOutOfResources("PNG cannot be made");
    png.resize(bytes);
    // The density goes into a pHYs chunk right after the header chunk (8 + 25 bytes).
    constexpr std::size_t kAfterHeader = 33;
    if (FPPI != 96 && png.size() > kAfterHeader) {
        std::uint8_t chunk[21];
        PutBigEndian32(chunk, 9);
        std::memcpy(chunk + 4, "pHYs", 4);
        const auto ppm = static_cast<std::uint32_t>(std::nearbyint(FPPI * 39.37007874015748));
        PutBigEndian32(chunk + 8, ppm);
        PutBigEndian32(chunk + 12, ppm);
        chunk[16] = 1;
        PutBigEndian32(chunk + 17, static_cast<std::uint32_t>(crc32(0, chunk + 4, 13)));
        png.insert(png.begin() + kAfterHeader, chunk, chunk + sizeof chunk);
    }
    stream.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}
