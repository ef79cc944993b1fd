// Installed-font lookup through fontconfig: a face name ("DejaVu Sans", "Open Sans Bold") or a
// file name without folder ("OpenSans-Regular.ttf") to the path of an installed font file.
#pragma once

#include <string>

namespace glyphorra {

std::string LookupInstalledFont(const std::string& name);

} // namespace glyphorra
