// The alias registry: prototype fonts searched by alias name ("P_Normal"), built once at start-up
// and kept until the library unloads. Setting a font's Name to an alias copies the prototype.
#pragma once

#include <string>
#include <vector>

class TQuickFont;

// Builds the table (once; later calls do nothing).
void InitFontAliases();
void FreeFontAliases();
const TQuickFont* FindFontAlias(const std::string& name);
std::vector<std::string> FontAliasNames();
