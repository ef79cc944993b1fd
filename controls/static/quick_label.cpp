/*
 * Measures, sizes and paints a text label that may draw outside its own bounds. Changes to text,
 * font, options, alignment or bounds lead to AdjustLayout, which resizes an auto-sized label and
 * then has UpdateOutside work out the area really painted. FAdjusting and FScaling hold this back
 * while bounds are set from inside or scaling is half done. Paint uses the same TextFormat flags
 * as the measuring, which drops the ellipsis and horizontal alignment bits.
 */
#include "controls/static/quick_label.h"

#include "companions/glyphorra/glyphorra.h"
#include "controls/base/paint_root.h"
#include "controls/static/static_metrics.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/rect_aa.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "util/int_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Far = 1048576;

TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

} // namespace

TQuickLabel::TQuickLabel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    SetQuickFlags(QuickFlags() | qfNoFlicker);
    // A new label keeps its 64 x 16 until its text, font or options change.
    FAdjusting = true;
    SetBounds(Left(), Top(), 64, 16);
    FAdjusting = false;
}

// loVCenterUpper wins when both vertical options are set, and loKeepInside has no effect on
// centred text.
std::uint32_t TQuickLabel::TextFormat() const {
    std::uint32_t f = 0;
    const TLabelAlignment a = Alignment();
    f |= a == taRightJustify ? GLY_RIGHT : a == taCenter ? GLY_HCENTER : GLY_LEFT;
    if ((FOptions & loKeepInside) && a != taCenter) f |= GLY_KEEP_INSIDE;
    if (FOptions & loVCenterUpper)
        f |= GLY_VCENTER_UPPER;
    else if (FOptions & loVCenter)
        f |= GLY_VCENTER;
    if (FOptions & loWordWrap) f |= GLY_WORDWRAP;
    if (FOptions & loEndEllipsis) f |= GLY_END_ELLIPSIS;
    if (FOptions & loPathEllipsis) f |= GLY_MID_ELLIPSIS;
    return f;
}

void TQuickLabel::SetStyle(TQuickLabelStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TQuickLabel::SetOptions(TQuickLabelOptions options) {
    if (options == FOptions) return;
    // Holds just the bits that flipped, so SetTransparent and SetSolid are called only when their
    // own option changed.
    const TQuickLabelOptions changed = options ^ FOptions;
    FOptions = options;
    if (changed & loTransparent) SetTransparent(options & loTransparent);
    if (changed & loNoClicks) SetSolid(!(options & loNoClicks));
    AdjustLayout();
    Invalidate();
}

void TQuickLabel::SetAlignment(TLabelAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    AdjustLayout();
    Invalidate();
}

void TQuickLabel::SetLayout(TTextLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TQuickLabel::SetTextOffset(float offset) {
    if (offset == FTextOffset) return;
    FTextOffset = offset;
    Invalidate();
}

void TQuickLabel::SetQuickFont(const TQuickFont* font) {
    TQuickGraphicControl::SetQuickFont(font);
    AdjustLayout();
    Invalidate();
}

void TQuickLabel::SetBounds(int left, int top, int width, int height) {
    TQuickGraphicControl::SetBounds(left, top, width, height);
    // AdjustLayout itself sets bounds; the flag keeps that from starting another layout pass.
    if (!FAdjusting) AdjustLayout();
}

void TQuickLabel::ChangeScale(int M, int D) {
    // Auto sizing waits until the font and bounds have both been scaled.
    FScaling = true;
    TQuickGraphicControl::ChangeScale(M, D);
    FScaling = false;
    // The layout held back by FScaling is made up for here, once, with the final font and bounds.
    AdjustLayout();
}

void TQuickLabel::Loaded() {
    TQuickGraphicControl::Loaded();
    AdjustLayout();
}

void TQuickLabel::CMTextChanged(TMessage& m) {
    TQuickGraphicControl::CMTextChanged(m);
    AdjustLayout();
    Invalidate();
}

void TQuickLabel::AdjustLayout() {
    // Loading is waited out too: Loaded calls this again when the properties are complete.
    if (FAdjusting || FScaling || IsLoading()) return;
    TQuickFont* font = QuickFont();
    if (!font) return;
    if (FOptions & (loAutoSize | loAutoWidth)) {
        std::int32_t w = 0, h = 0;
        // The ellipsis bits are removed because shortened text would measure too small; the
        // horizontal alignment is handled below by moving Left.
        font->MeasureTextInt(Caption(), w, h, TextFormat() & ~GLY_ELLIPSIS_MASK & ~GLY_HALIGN_MASK);
        int height = (FOptions & loAutoSize) ? h : Height();
        // One more row for the engraved copy, which Paint draws one pixel lower.
        if ((FOptions & loAutoSize) && (FOptions & loShowDisabled)) ++height;
        int left = Left();
        const TLabelAlignment a = Alignment();
        // Keeps the edge or centre that the text is aligned to. At Left 10 and Width 64, a text 40
        // wide moves Left to 34 when right-aligned, so the right edge stays at 74; centred, Left
        // becomes 22.
        if (a == taRightJustify)
            left = Left() + Width() - w;
        else if (a == taCenter)
            left = Left() + (Width() - w) / 2;
        if (left != Left() || w != Width() || height != Height()) {
            FAdjusting = true;
            TQuickGraphicControl::SetBounds(left, Top(), w, height);
            FAdjusting = false;
        }
    }
    // Runs for labels without auto sizing as well, since their text can stick out of the bounds.
    UpdateOutside();
}

void TQuickLabel::UpdateOutside() {
    TQuickFont* font = QuickFont();
    TRect outside = Rect(0, 0, Width(), Height());
    if (font) {
        double w = 0, h = 0;
        font->MeasureText(Caption(), w, h, TextFormat() & ~GLY_ELLIPSIS_MASK & ~GLY_HALIGN_MASK);
        // The text measured with the side its alignment leaves free unbounded.
        double left = 0;
        const TLabelAlignment a = Alignment();
        if (a == taRightJustify)
            left = Width() - w;
        else if (a == taCenter)
            left = (Width() - w) / 2;
        double top = 0;
        if (FOptions & (loVCenter | loVCenterUpper)) top = (Height() - h) / 2;
        // Rounded outwards so partly covered pixels count. A text from 0 to 40.2 with an offset of
        // 0.5 covers 0 to 41.
        TRect text =
            Rect(static_cast<int>(std::floor(left + FTextOffset)), static_cast<int>(std::floor(top)),
                 static_cast<int>(std::ceil(left + w + FTextOffset)), static_cast<int>(std::ceil(top + h)));
        if (FOptions & loShowDisabled) ++text.Bottom;
        // A transparent label paints just its text; otherwise the background fill belongs to the
        // area too.
        outside = (FOptions & loTransparent) ? text : Union(text, outside);
    }
    if (outside == FOutside) return;
    // Invalidated before and after the change, so the old area is cleaned up and the new one
    // drawn. The paint list has to be renewed as well because it was built with the old area.
    Invalidate();
    FOutside = outside;
    InvalidatePaintList(this);
    Invalidate();
}

void TQuickLabel::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    const TDispMetrics& m = StaticMetrics(QuickCanvas());
    const TRect all = Rect(0, 0, Width(), Height());
    if (!(FOptions & loTransparent)) {
        const TPixelColor back = ColorToPixel(Color());
        const int radius = m.ScaleInt(4);
        switch (FStyle) {
        case QL_Square:
            dib->FillRectAlpha(all, back, 256);
            break;
        case QL_Rounded:
            FillRoundRect(*dib, all, radius, back, 256, true, true, true, true);
            break;
        case QL_RoundedTop:
            FillRoundRect(*dib, all, radius, back, 256, true, true, false, false);
            break;
        case QL_RoundedBottom:
            FillRoundRect(*dib, all, radius, back, 256, false, false, true, true);
            break;
        case QL_RoundedSubtle:
            FillRoundRect(*dib, all, radius / 2, back, 256, true, true, true, true);
            break;
        }
    }
    TQuickFont* font = QuickFont();
    if (!font || Caption().empty()) return;
    TQuickTextRect r{0, 0, double(Width()), double(Height())};
    // An auto-sized label leaves the side its text runs towards unbounded, so rounding of the
    // measured width cannot wrap or shorten the text. Centred text keeps both sides, which it
    // needs to find its middle.
    if (FOptions & (loAutoSize | loAutoWidth)) {
        if (Alignment() == taRightJustify)
            r.Left = -Far;
        else if (Alignment() == taLeftJustify)
            r.Right = Far;
    }
    // Gives back the row that AdjustLayout added. At a height of 17 the main text ends at 16 and
    // the lower copy, shifted by 1, at 17.
    if (FOptions & loShowDisabled) r.Bottom -= 1;
    // Only the top moves, so text set at the top rises by a full pixel.
    if (!(FOptions & loNoMoveUp)) r.Top -= 1;
    // Both sides shift together, which moves the text without changing the width it is laid out
    // in.
    r.Left += FTextOffset;
    r.Right += FTextOffset;
    // A font that leaves its colour to the caller is drawn in black here.
    const TColor fontColour = font->Color() == qfCallerColor ? clBlack : font->Color();
    const std::uint32_t flags = TextFormat();
    if (FOptions & loShowDisabled) {
        // Engraved: both tones come from the font colour, a lighter copy a little lower and to the
        // right, the darker text on top.
        const TColor base = ColorToRGB(fontColour);
        TQuickTextRect lower{r.Left + 2.0 / 3, r.Top + 1, r.Right + 2.0 / 3, r.Bottom + 1};
        DrawQuickTextInColour(*dib, *font, Caption(), lower, flags, ColorToPixel(ShadePair(base, 86).Lighter),
                              256);
        DrawQuickTextInColour(*dib, *font, Caption(), r, flags, ColorToPixel(ShadePair(base, 60).Darker),
                              256);
        return;
    }
    DrawQuickText(*dib, *font, Caption(), r, flags, TextPixelColor(fontColour), 256);
}
