// The FreeType library of the process and the bytes of font files, shared by every cached font
// made from the same file. FreeType's library object is guarded by one mutex; each cached font
// owns its own face, so rendering needs no lock beyond the font's own.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphorra {

using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

FT_Library SharedLibrary();
std::mutex& LibraryMutex();

// Reads a font file (cached while any font uses it); null when it cannot be read or is too large.
FontBytes ReadFontFile(const std::string& path);

// A scalable face from the bytes; null when FreeType rejects it. Call with LibraryMutex held.
FT_Face OpenFace(const FontBytes& bytes);

} // namespace glyphorra
