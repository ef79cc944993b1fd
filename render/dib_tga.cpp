// Uncompressed true-colour Targa files.
#include "render/byte_reader.h"
#include "render/dib.h"

#include <cstring>

void TDIB::LoadTGA(const std::uint8_t* data, std::size_t size) {
    TByteReader in(data, size);
    std::uint8_t idLength = 0, colourMapType = 0, imageType = 0;
    std::uint16_t mapFirst = 0, mapLength = 0, originX = 0, originY = 0, width = 0, height = 0;
    std::uint8_t mapEntryBits = 0, bits = 0, descriptor = 0;
    // The 18 header bytes are read in file order, and the chain stops at the first field that is
    // cut short.
    if (!(in.U8(idLength) && in.U8(colourMapType) && in.U8(imageType) && in.U16(mapFirst) &&
          in.U16(mapLength) && in.U8(mapEntryBits) && in.U16(originX) && in.U16(originY) && in.U16(width) &&
          in.U16(height) && in.U8(bits) && in.U8(descriptor)))
        throw EInvalidGraphic("DIB is invalid");
    std::int32_t bytes;
    // Fifteen-bit pixels also take two bytes, so they land in a 16-bit surface.
    switch (bits) {
    case 15:
    case 16:
        bytes = 2;
        break;
    case 24:
        bytes = 3;
        break;
    case 32:
        bytes = 4;
        break;
    default:
        throw EInvalidGraphic("DIB is invalid");
    }
    if (!AcceptableSize(width, height)) throw EInvalidGraphic("DIB is invalid");
    // Other image types give the surface its size without pixels.
    if (imageType != 2) {
        TDIB out(width, height, bytes * 8, true);
        ReplaceWith(out);
        return;
    }
    // Entry sizes round up to whole bytes: 256 entries of 15 bits take 512 bytes. The map is
    // skipped, not used.
    const std::size_t mapBytes =
        colourMapType == 1 ? static_cast<std::size_t>(mapLength) * ((mapEntryBits + 7) / 8) : 0;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytes;
    // Identifier and map precede the pixels and are skipped in that order. Dividing the remaining
    // bytes by the row size needs a nonzero width and avoids a large product.
    if (!in.Skip(idLength) || !in.Skip(mapBytes) || in.Remaining() / rowBytes < height)
        throw EInvalidGraphic("DIB is invalid");
    TDIB out(width, height, bytes * 8, true);
    const bool topDown = (descriptor & 0x20) != 0;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* dst = out.ScanLine(topDown ? y : height - 1 - y);
        std::memcpy(dst, in.Here() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    ReplaceWith(out);
}
