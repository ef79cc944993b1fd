// PNG files made by hand for the tests: chunks with their checksums, one-row images.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngbuilder {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string Type;
    Bytes Data;
};

inline void PutBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void PutChunk(Bytes& png, const Chunk& c) {
    PutBig32(png, static_cast<std::uint32_t>(c.Data.size()));
    Bytes body(c.Type.begin(), c.Type.end());
    body.insert(body.end(), c.Data.begin(), c.Data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A non-interlaced file of one row; the row's bytes are given as stored (no filter byte).
inline Bytes Png(std::uint32_t width, std::uint8_t depth, std::uint8_t colourType, const Bytes& row,
                 const std::vector<Chunk>& beforeData = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, 1);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    PutChunk(png, {"IHDR", header});
    for (const Chunk& c : beforeData) PutChunk(png, c);
    Bytes raw = {0};
    raw.insert(raw.end(), row.begin(), row.end());
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    PutChunk(png, {"IDAT", packed});
    PutChunk(png, {"IEND", {}});
    return png;
}

} // namespace pngbuilder
