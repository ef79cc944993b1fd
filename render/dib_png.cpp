// PNG files through libpng's simplified interface, plus the physical-density chunk, which that
// interface does not carry and which is therefore read and written here directly.
#include "render/byte_reader.h"
#include "render/dib.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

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

// Pixels per inch from the pHYs chunk (0 when there is none in metres).
std::int32_t ReadDensity(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        const std::uint32_t length = BigEndian32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        if (length > size - pos - 12) return 0;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return 0;
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            const std::uint8_t* p = data + pos + 8;
            if (p[8] != 1) return 0;
            const double ppi = std::nearbyint(BigEndian32(p) / 39.37007874015748);
            return static_cast<std::int32_t>(std::min(ppi, 1e6));
        }
        pos += 12 + length;
    }
    return 0;
}

// Every chunk must fit in the data: the reader would otherwise allocate what a chunk length
// claims before noticing that the bytes are not there.
bool ChunksFit(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        const std::uint32_t length = BigEndian32(data + pos);
        if (length > 0x7FFFFFFFu || length > size - pos - 12) return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + length;
    }
    return true;
}

} // namespace

void TDIB::LoadPNG(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || !ChunksFit(data, size))
        throw EInvalidGraphic("DIB is invalid");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) throw EInvalidGraphic("DIB is invalid");
    if (!AcceptableSize(image.width, image.height)) {
        png_image_free(&image);
        throw EInvalidGraphic("DIB is invalid");
    }
    // Eight-bit RGBA keeps its alpha; everything else is flattened onto black.
    const bool rgba = image.format == PNG_FORMAT_RGBA;
    const std::int32_t w = static_cast<std::int32_t>(image.width),
                       h = static_cast<std::int32_t>(image.height);
    TDIB out(w, h, rgba ? 32 : 24, true);
    image.format = rgba ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_color background{0, 0, 0};
    if (!png_image_finish_read(&image, &background, out.ScanLine(0), static_cast<png_int_32>(out.Stride()),
                               nullptr)) {
        png_image_free(&image);
        throw EInvalidGraphic("DIB is invalid");
    }
    if (rgba && FPremultiplyOnLoad) out.PremultiplyRect(out.Bounds());
    out.SetStoredPPI(std::max(ReadDensity(data, size), 96));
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
