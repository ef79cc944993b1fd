// Bitmaps travel between programs on X as BMP files ("image/bmp"); inside the system the
// clipboard's bitmap format is the device-independent bitmap without the file header.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace winsys::x11 {

// Nothing when the bitmap header is malformed.
std::optional<std::vector<std::uint8_t>> dib_to_bmp_file(const std::vector<std::uint8_t>& dib);
std::optional<std::vector<std::uint8_t>> bmp_file_to_dib(const std::vector<std::uint8_t>& file);

} // namespace winsys::x11
