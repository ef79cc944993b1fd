#include "render/dib_list.h"

TDIBmpList::TDIBmpList(TComponent* owner) : TComponent(owner) {
    FGlyph.OnChange = [this](TDIB&) { GlyphChanged(); };
}

void TDIBmpList::SetGlyph(const TDIB* image) {
    FGlyph.Assign(image);
}

// An empty strip keeps the last sizes, so that a cleared skin does not collapse its users.
void TDIBmpList::GlyphChanged() {
    if (FGlyph.GetEmpty()) return;
    FDefaultWidth = FGlyph.FrameWidth();
    FDefaultHeight = FGlyph.Height();
}
