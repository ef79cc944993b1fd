/*
 * Cuts paths at the last separator and the last dot, each function building on the one before.
 */
#include "util/paths.h"

std::u16string IncludeTrailingBackslash(std::u16string_view path) {
    std::u16string out(path);
    if (out.empty() || out.back() != PathDelim) out.push_back(PathDelim);
    return out;
}

// The view points into the caller's text and must not outlive it.
std::u16string_view ExtractFilePath(std::u16string_view path) {
    const std::size_t slash = path.rfind(PathDelim);
    return slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash + 1);
}

std::u16string_view ExtractFileName(std::u16string_view path) {
    return path.substr(ExtractFilePath(path).size());
}

// Searches the file name only, so "a.b/c" has no extension, while ".cfg" is all extension.
std::u16string_view ExtractFileExt(std::u16string_view path) {
    const std::u16string_view name = ExtractFileName(path);
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
}

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
    std::u16string out(path.substr(0, path.size() - ExtractFileExt(path).size()));
    out += ext;
    return out;
}
