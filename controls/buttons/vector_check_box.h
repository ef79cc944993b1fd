// A check box that draws an LED instead of a glyph bitmap. The LED's colour fades from
// CheckOffColor to CheckOnColor with the Down fade; its square has side CheckSize or, when that
// is 0, a size that follows the control's height and the caption's line height.
#pragma once

#include "controls/buttons/quick_btn.h"

class TVectorCheckBox : public TQuickCheckBox {
public:
    explicit TVectorCheckBox(TComponent* AOwner);

    std::int32_t CheckSize() const { return FCheckSize; }
    void SetCheckSize(std::int32_t size);
    TVectorCheckBoxCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TVectorCheckBoxCheckStyle style);
    TColor CheckOffColor() const { return FCheckOffColor; }
    void SetCheckOffColor(TColor colour);
    TColor CheckOnColor() const { return FCheckOnColor; }
    void SetCheckOnColor(TColor colour);
    TColor CheckGlossColor() const { return FCheckGlossColor; }
    void SetCheckGlossColor(TColor colour);

    // The LED square's side: CheckSize, or min(height, max(height div 4, round(line height))).
    std::int32_t CheckSide();

    void PaintGlyph(TDIB& dib, const TRect& r) override;
    void ChangeScale(int M, int D) override;

protected:
    TPoint GlyphExtent() override;

private:
    std::int32_t FCheckSize = 0;
    TVectorCheckBoxCheckStyle FCheckStyle = VCS_RoundLed;
    TColor FCheckOffColor = 4933697;
    TColor FCheckOnColor = 2642152;
    TColor FCheckGlossColor = 14745599;
};

// The LED of one style in a square of the given side centred at (cx, cy): `led` is the LED colour
// at the fade, `gloss` the gloss colour at the fade, `amount` the fade 0..1; `ring` a ring colour
// that replaces the round LED's own rings (clNone: none).
struct TLedLook {
    TVectorCheckBoxCheckStyle Style = VCS_RoundLed;
    TColor Led = 0, Gloss = 0, Off = 0, On = 0, Ring = clNone;
    float Amount = 0;
    int LineWidth = 1;
};
void PaintLed(TDIB& dib, float cx, float cy, float side, const TLedLook& look);
