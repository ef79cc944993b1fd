/*
 * Loads font files into shared memory and opens FreeType faces on them. ReadFontFile hands out the
 * bytes, OpenFace builds a face on top of them, and SharedLibrary supplies the library object both
 * faces and probes depend on. The caller must keep the bytes for as long as the face lives.
 */
#include "companions/glyphorra/src/face_source.h"

#include <fstream>
#include <map>

namespace glyphorra {

namespace {
constexpr std::streamoff kMaxFontFile = 64 << 20;
}

std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}

FT_Library SharedLibrary() {
    // Initialised once, on the first call; a failed start is remembered as null and not tried
    // again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

FontBytes ReadFontFile(const std::string& path) {
    static std::mutex m;
    // Weak pointers let the bytes go with their last user. The lock is held during the read too,
    // so two callers cannot load one file twice.
    static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
    std::lock_guard lock(m);
    if (auto it = files.find(path); it != files.end())
        if (auto alive = it->second.lock()) return alive;
    // Opening at the end makes tellg give the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFontFile) return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) return nullptr;
    files[path] = bytes;
    return bytes;
}

FT_Face OpenFace(const FontBytes& bytes) {
    FT_Library lib = SharedLibrary();
    if (!lib || !bytes) return nullptr;
    FT_Face face = nullptr;
    // FreeType does not copy this memory; the face goes on reading from it.
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    // A face whose tables open but whose outlines do not load is as good as missing.
    FT_UInt probe = 0;
    // The first of these characters that has a glyph is the probe; symbol fonts fall back to their
    // first mapped character, then to glyph 1.
    for (FT_ULong ch : {FT_ULong('A'), FT_ULong('a'), FT_ULong('0')})
        if (probe == 0) probe = FT_Get_Char_Index(face, ch);
    if (probe == 0) FT_Get_First_Char(face, &probe);
    if (probe == 0 && face->num_glyphs > 1) probe = 1;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so this is 16 pixels.
    if (FT_Set_Char_Size(face, 0, 16 * 64, 72, 72) != 0 ||
        FT_Load_Glyph(face, probe, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

} // namespace glyphorra
