/*
 * Converts bitmaps between a bare DIB and a BMP file by adding or removing the 14-byte file
 * header. Going out, the pixel offset is worked out from the DIB's own fields; coming in, the
 * bytes after the file header are copied unchanged. Both return nullopt for input too short to
 * hold the headers.
 */
#include "winsys/x11/x11_clipboard.h"

namespace winsys::x11 {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// Reads little-endian; the caller must ensure at + 3 is within b.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

std::optional<std::vector<std::uint8_t>> dib_to_bmp_file(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < kInfoHeader) return std::nullopt;
    const std::uint32_t header = u32(dib, 0);
    if (header < kInfoHeader || header > dib.size()) return std::nullopt;
    const std::uint32_t bits = dib[14] | (dib[15] << 8);
    const std::uint32_t compression = u32(dib, 16);
    std::uint64_t palette = u32(dib, 32);
    // A zero colour count means a full table: 8 bits give 256 entries, so the offset is 14 + 40 +
    // 1024 = 1078.
    if (palette == 0 && bits <= 8) palette = 1ull << bits;
    // Three colour masks follow a plain info header for bit-field bitmaps.
    const std::uint64_t masks = (compression == 3 && header == kInfoHeader) ? 12 : 0;
    // 64-bit arithmetic keeps a huge colour count from wrapping past the check below.
    const std::uint64_t offset = kFileHeader + header + masks + palette * 4;
    if (offset > kFileHeader + dib.size()) return std::nullopt;
    std::vector<std::uint8_t> file{'B', 'M'};
    put32(file, static_cast<std::uint32_t>(kFileHeader + dib.size()));
    put32(file, 0);
    put32(file, static_cast<std::uint32_t>(offset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::optional<std::vector<std::uint8_t>> bmp_file_to_dib(const std::vector<std::uint8_t>& file) {
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    return std::vector<std::uint8_t>(file.begin() + kFileHeader, file.end());
}

} // namespace winsys::x11
