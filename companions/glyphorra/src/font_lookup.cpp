/*
 * Finds the path of an installed font from a table built once through fontconfig. The first lookup
 * fills two maps, by file name and by face name, and later lookups just search them. Keys and
 * queries both pass through Lower, which makes the match ignore ASCII case. Fonts installed after
 * that first call are not seen.
 */
#include "companions/glyphorra/src/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace glyphorra {

namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters, because tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Every installed font file by lower-case file name and by lower-case "family" and "family style".
struct InstalledFonts {
    std::map<std::string, std::string> ByFile, ByFace;

    InstalledFonts() {
        FcConfig* config = FcInitLoadConfigAndFonts();
        // Without a configuration both maps stay empty and every lookup returns an empty path.
        if (!config) return;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
        FcFontSet* set = FcFontList(config, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            const std::string path = reinterpret_cast<const char*>(file);
            // With no slash, npos + 1 wraps to 0 and the whole string is kept.
            const std::string base = path.substr(path.find_last_of('/') + 1);
            // emplace keeps the first path when two folders hold the same file name.
            ByFile.emplace(Lower(base), path);
            FcChar8* style = nullptr;
            const bool hasStyle = FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch;
            const std::string styleName = hasStyle ? Lower(reinterpret_cast<const char*>(style)) : "";
            FcChar8* family = nullptr;
            // A font can carry several family names, so each one gets its own entries.
            for (int f = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, f, &family) == FcResultMatch; ++f) {
                const std::string fam = Lower(reinterpret_cast<const char*>(family));
                // The bare family name should mean the plain style whatever the listing order: a
                // bold file only fills a free slot, while a regular one overwrites it.
                if (styleName.empty() || styleName == "regular" || styleName == "book")
                    ByFace[fam] = path;
                else
                    ByFace.emplace(fam, path);
                if (!styleName.empty()) ByFace.emplace(fam + " " + styleName, path);
            }
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
};

} // namespace

std::string LookupInstalledFont(const std::string& name) {
    static std::mutex m;
    std::lock_guard lock(m);
    static const InstalledFonts fonts;
    const std::string key = Lower(name);
    // File names are tried before face names.
    if (auto it = fonts.ByFile.find(key); it != fonts.ByFile.end()) return it->second;
    if (auto it = fonts.ByFace.find(key); it != fonts.ByFace.end()) return it->second;
    return {};
}

} // namespace glyphorra
