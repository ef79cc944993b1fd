// A shared image strip (skin) from which buttons and menu items pick frames by index.
#pragma once

#include "forms/component.h"
#include "render/dib.h"

class TDIBmpList : public TComponent {
public:
    explicit TDIBmpList(TComponent* owner);

    TDIBmp& Glyph() { return FGlyph; }
    const TDIBmp& Glyph() const { return FGlyph; }
    // Copies the image (and, from a strip, its frame count) into the owned strip.
    void SetGlyph(const TDIB* image);

    std::int32_t DefaultWidth() const { return FDefaultWidth; }
    std::int32_t DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultWidth(std::int32_t width) { FDefaultWidth = width; }
    void SetDefaultHeight(std::int32_t height) { FDefaultHeight = height; }

    void SetPPI(std::int32_t ppi, std::uint32_t flags = 0) { FGlyph.SetPPI(ppi, flags); }

private:
    void GlyphChanged();

    TDIBmp FGlyph;
    std::int32_t FDefaultWidth = 0;
    std::int32_t FDefaultHeight = 0;
};
