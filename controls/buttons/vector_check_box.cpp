/*
 * Settles the size and colours of the LED and leaves its drawing to PaintLed. The setters store a
 * value and ask for a repaint only when it differs from the stored one. CheckSide chooses the side
 * of the square, GlyphExtent reports that side for both directions, and PaintGlyph mixes the
 * colours for the present fade into a TLedLook.
 */
#include "controls/buttons/vector_check_box.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"

#include <algorithm>
#include <cmath>

TVectorCheckBox::TVectorCheckBox(TComponent* AOwner) : TQuickCheckBox(AOwner) {
    SetStyle(FS_VectorTransparent);
    SetExtraColor(clNone);
    SetOptions(Options() | tbTransparent);
    SetTransparent(true);
}

void TVectorCheckBox::SetCheckSize(std::int32_t size) {
    size = std::max(size, 0);
    if (size == FCheckSize) return;
    FCheckSize = size;
    Invalidate();
}

void TVectorCheckBox::SetCheckStyle(TVectorCheckBoxCheckStyle style) {
    if (style == FCheckStyle) return;
    FCheckStyle = style;
    Invalidate();
}

void TVectorCheckBox::SetCheckOffColor(TColor colour) {
    if (colour == FCheckOffColor) return;
    FCheckOffColor = colour;
    Invalidate();
}

void TVectorCheckBox::SetCheckOnColor(TColor colour) {
    if (colour == FCheckOnColor) return;
    FCheckOnColor = colour;
    Invalidate();
}

void TVectorCheckBox::SetCheckGlossColor(TColor colour) {
    if (colour == FCheckGlossColor) return;
    FCheckGlossColor = colour;
    Invalidate();
}

std::int32_t TVectorCheckBox::CheckSide() {
    if (FCheckSize > 0) return FCheckSize;
    const int h = Height();
    // A height of 40 and a line height of 13 give max(10, 13) = 13; a line height of 50 is cut to
    // 40.
    return std::min(h, std::max(h / 4, static_cast<int>(std::lround(CaptionLineHeight()))));
}

TPoint TVectorCheckBox::GlyphExtent() {
    const int side = CheckSide();
    return TPoint{side, side};
}

void TVectorCheckBox::ChangeScale(int M, int D) {
    TQuickCheckBox::ChangeScale(M, D);
    // A size of 0 means automatic and must stay 0; a set size of 10 becomes 15 at 3/2.
    if (M != D && D != 0 && FCheckSize > 0) FCheckSize = MulDiv(FCheckSize, M, D);
}

void TVectorCheckBox::PaintGlyph(TDIB& dib, const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // The full fade position of 12288 gives 256, and 6144 gives 128, an even mix.
    const int weight = Fade().Position / 48;
    const TColor off = ColorToRGB(FCheckOffColor), on = ColorToRGB(FCheckOnColor);
    TLedLook look;
    look.Style = FCheckStyle;
    look.Off = off;
    look.On = on;
    look.Amount = FadeAmount();
    look.Led = MixColours(on, off, weight);
    look.Gloss = MixColours(ColorToRGB(FCheckGlossColor), AddBrightness(off, Luminance(off)), weight);
    look.Ring = ExtraColor() == clNone ? clNone : ColorToRGB(ExtraColor());
    look.LineWidth = Metrics().ThickLine;
    // Half a pixel is taken off because whole coordinates name pixel centres here: edges 0 and 13
    // give 6, the middle pixel.
    PaintLed(dib, (r.Left + r.Right) * 0.5f - 0.5f, (r.Top + r.Bottom) * 0.5f - 0.5f, float(r.Width()), look);
}
