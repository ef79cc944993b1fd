/*
 * Builds a whole PNG in memory, then writes it in one go. write_png_rgb checks the dimensions,
 * lays out the rows, compresses them with zlib and wraps the result with chunk, which uses put32
 * for lengths and checksums. The output file is not opened until compression has succeeded.
 */
#include "host/png_file.h"

#include <zlib.h>

#include <fstream>

namespace host {

namespace {

void put32(std::string& out, uint32_t v) {
    // Highest byte first, as PNG wants: 640 becomes 00 00 02 80.
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    // The checksum covers the type and the body but not the length, hence the joined string.
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

} // namespace

bool write_png_rgb(const std::string& file, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
    // Each row starts with filter type 0.
    std::string raw;
    raw.reserve(static_cast<size_t>(width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * width * 3,
                   static_cast<size_t>(width) * 3);
    }
    uLongf packed_size = compressBound(raw.size());
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
        return false;
    // compress2 has replaced the worst-case bound in packed_size with the real length, so the
    // unused tail goes.
    packed.resize(packed_size);
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 2 (RGB), then three zeros; the explicit length keeps the zero
    // bytes.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    std::ofstream f(file, std::ios::binary);
    f.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(f);
}

} // namespace host
