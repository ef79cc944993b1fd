// Writing a picture as a PNG file (8-bit RGB, no interlace), for the preview of the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// rgb: width * height * 3 bytes, red first, the top row first. False when the file cannot be
// written.
bool write_png_rgb(const std::string& file, int width, int height, const std::vector<uint8_t>& rgb);

} // namespace host
