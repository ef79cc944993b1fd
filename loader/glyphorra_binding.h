// The font-cache library, loaded once (through the shared-library rules) before the first font
// or clock is used. When it cannot be loaded, a message box says so once and every dependent
// feature switches off: Glyphorra() returns nullptr from then on.
#pragma once

#include "companions/glyphorra/glyphorra.h"

#include <string>

struct TGlyphorraApi {
    FontCache_AcquireFont_t AcquireFont = nullptr;
    FontCache_CleanUp_t CleanUp = nullptr;
    FontCache_GetStats_t GetStats = nullptr;
    FontCache_LookupFont_t LookupFont = nullptr;
    AcquireSharedAnimTimer_t AcquireSharedAnimTimer = nullptr;
    AcquireSharedThreadBank_t AcquireSharedThreadBank = nullptr;
    std::string ShareFolder; // "<library folder>/../share/", the shipped data files
};

const TGlyphorraApi* Glyphorra();

// For tests: the name the library is looked for by (default "Glyphorra.dll"); takes effect only
// before the first Glyphorra() call.
void SetGlyphorraLibraryName(const std::u16string& name);
