// Text layout of one request: lines, word wrap, ellipses, alignment, spacing, then drawing or
// measuring. Runs with the font's mutex held.
#pragma once

#include "companions/glyphorra/glyphorra.h"

#include <string>

namespace glyphorra {

class CachedFont;

bool RenderText(CachedFont& font, GlyTextRequest& req);

// UTF-16 to code points; unpaired surrogates become U+FFFD, at most maxLength code points.
std::u32string DecodeUtf16(const char16_t* text, std::size_t maxLength);

} // namespace glyphorra
