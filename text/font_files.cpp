/*
 * Turns a font name into a path to load. ResolveFontFile tries looser matches step by step: the
 * name as an installed face, then the file name among the installed fonts and in the shipped
 * folder, then an open font standing in for it. Installed fonts are looked up through the
 * font-cache binding.
 */
#include "text/font_files.h"

#include "loader/glyphorra_binding.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <sys/stat.h>

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Installed(const std::string& name) {
    const TGlyphorraApi* api = Glyphorra();
    if (!api || !api->LookupFont) return {};
    char path[4096];
    return api->LookupFont(name.c_str(), path, sizeof path) > 0 ? std::string(path) : std::string();
}

bool HasExtension(const std::string& name) {
    // A dot counts only after the last slash: "a.b/c" has no extension, "a/c.ttf" has one.
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Debian's open fonts in place of the files this system's look was designed with.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kStandIns{{
    {"arial.ttf", "LiberationSans-Regular.ttf"},
    {"tahoma.ttf", "DejaVuSansCondensed.ttf"},
    {"consola.ttf", "DejaVuSansMono.ttf"},
    {"lucon.ttf", "DejaVuSansMono.ttf"},
    {"share-regular.ttf", "Play-Regular.ttf"},
    {"segoeuisl.ttf", ""}, // no stand-in: the light alias thins the regular face instead
}};

std::string FindFile(const std::string& file) {
    if (std::string p = Installed(file); !p.empty()) return p;
    if (std::string p = ArtworkFontFolder() + file; FileExists(p)) return p;
    return {};
}

} // namespace

std::string ArtworkFontFolder() {
    const TGlyphorraApi* api = Glyphorra();
    // ShareFolder is joined without a separator, so it must end in its own slash; without the
    // library the path is relative to the working directory.
    return (api ? api->ShareFolder : std::string()) + "Artwork/Fonts/";
}

bool InstalledFontExists(const std::string& fileName) {
    return !Installed(fileName).empty();
}

std::string ResolveFontFile(const std::string& name) {
    if (name.empty()) return {};
    // A name with a slash is taken as a path and returned without checking that the file exists.
    if (name.find('/') != std::string::npos) return HasExtension(name) ? name : name + ".ttf";
    // A face name of an installed font ("DejaVu Sans") stands for its file.
    if (!HasExtension(name))
        if (std::string p = Installed(name); !p.empty()) return p;
    const std::string file = HasExtension(name) ? name : name + ".ttf";
    if (std::string p = FindFile(file); !p.empty()) return p;
    // The table's keys are lower case: "Tahoma" becomes "Tahoma.ttf", then "tahoma.ttf" here, and
    // resolves to DejaVuSansCondensed.ttf if that is found.
    const std::string key = Lower(file);
    for (const auto& [missing, standIn] : kStandIns)
        if (key == missing && !standIn.empty())
            if (std::string p = FindFile(std::string(standIn)); !p.empty()) return p;
    return file;
}
