// Font file lookup: face names of installed fonts, file names in the system's font folders and
// in the shipped "Artwork/Fonts" folder, and the open fonts that stand in for files this system
// was designed with but Debian does not ship.
#pragma once

#include <string>

// The path for a font name or file name; a name without extension gets ".ttf". Returns the
// best guess (the name itself) when no file is found, which then fails to load.
std::string ResolveFontFile(const std::string& name);

// Whether a file of that name (with extension) is among the installed fonts.
bool InstalledFontExists(const std::string& fileName);

// The shipped fonts: "<share>/Artwork/Fonts/".
std::string ArtworkFontFolder();
