// Painting a button: frame, pressed offset, glyph, caption and drop-down arrow, then OnPaint.
#include "controls/buttons/custom_quick_btn.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "forms/canvas.h"
#include "render/dib.h"
#include "render/vector_engine.h"
#include "text/quick_font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Paints the button from back to front: frame, glyph, caption, arrow, then the OnPaint handler.
// Paint passes a content rectangle along: the frame may narrow it, the pressed offset shifts it,
// and GlyphRectIn and PaintCaptionAndArrow place their parts in what remains, so the order of the
// steps decides the layout. FS_Bitmap buttons end after the glyph and the handler. FrameDesc and
// CaptionColour derive their colours from the button's state and fade.
constexpr float kPi = std::numbers::pi_v<float>;

int RoundI(double v) {
    return static_cast<int>(std::lround(v));
}

// Colour pushed away from `from` by weight/256 (more than 256 extrapolates), per channel clamped.
TColor PushAway(TColor colour, TColor from, int weight) {
    TColor r = 0;
    for (int b = 0; b < 3; ++b) {
        const int f = static_cast<int>(ColourByte(from, b)), c = static_cast<int>(ColourByte(colour, b));
        // With weight 352, a channel of 180 against 100 becomes 100 + 80 * 352 / 256 = 210; one of
        // 220 would reach 265 and is clamped to 255.
        r |= static_cast<TColor>(ClampByte(f + (c - f) * weight / 256)) << (8 * b);
    }
    return r;
}

bool FadesCaptionTowardsColour(TBtnFrameStyle s) {
    return s == FS_Pad || s == FS_TitleBar || s == FS_SoberOutlineColor || s == FS_SoberOutlineTransparent ||
           s == FS_SoberOutlineFill || s == FS_Pad2Color;
}

// Each style here is also in FadesCaptionTowardsColour, so CaptionColour can ask this after that
// test.
bool OutlineCaptionStyle(TBtnFrameStyle s) {
    return s == FS_SoberOutlineColor || s == FS_SoberOutlineTransparent || s == FS_SoberOutlineFill;
}

// Text layout flags of the caption for an alignment.
std::uint32_t CaptionAlignFlags(TTextAlign align, std::uint32_t v) {
    // A result of 0 means top left, and v is the vertical centring chosen by CaptionFlags.
    // ttaBitmapLeft aligns right so that the text ends beside the glyph; the default covers
    // ttaCenter, ttaBitmapTop and ttaBitmapBottom.
    switch (align) {
    case ttaTopLeft:
        return 0;
    case ttaTop:
        return GLY_HCENTER;
    case ttaTopRight:
        return GLY_RIGHT;
    case ttaRight:
        return GLY_RIGHT | v;
    case ttaBottomRight:
        return GLY_BOTTOM | GLY_RIGHT;
    case ttaBottom:
        return GLY_BOTTOM | GLY_HCENTER;
    case ttaBottomLeft:
        return GLY_BOTTOM;
    case ttaLeft:
        return v;
    case ttaBitmapLeft:
        return GLY_RIGHT | v;
    case ttaBitmapRight:
        return v;
    default:
        return GLY_HCENTER | v;
    }
}

} // namespace

TColor TCustomQuickBtn::FontColour() {
    // qfCallerColor means the quick font leaves the colour open, and the control's own Font
    // supplies it.
    const TColor c = QuickFont()->Color();
    return c == qfCallerColor ? ColorToRGB(Font()->Color()) : ColorToRGB(c);
}

float TCustomQuickBtn::CaptionAmount() const {
    // Without a fade type the caption jumps between its two ends with the down state instead of
    // following the fade position.
    if (FFXType == FX_None) return FDown ? 1.0f : 0.0f;
    return FadeAmount();
}

// Paint and the hit test in WndProc both build their description here, so the shape that answers
// the mouse is the one that is drawn.
TBtnFrameDesc TCustomQuickBtn::FrameDesc(const TBtnFrameRect& r) {
    TBtnFrameDesc d;
    const TColor colour = ColorToRGB(Color());
    const TColor extra = FExtraColor == clNone ? clNone : ColorToRGB(FExtraColor);
    const float amount = BtnFrameAmount(FFade.Position, FFXType == FX_Blend, FDown);
    d.Color = colour;
    d.BackColor = BackgroundColour();
    if (IsOutlineFrameStyle(FStyle)) {
        d.BackColor = extra;
        if (FStyle == FS_SoberOutlineSwitch && !FDown) d.Color = FontColour();
    }
    d.ExtraColor = extra;
    if (FStyle == FS_Pad || FStyle == FS_TitleBar || FStyle == FS_SoberOutlineColor ||
        FStyle == FS_Pad2Color) {
        const TColor dark = AddBrightness(FontColour(), -144);
        // The two mixes run in opposite directions: as amount goes from 0 to 1, this weight falls
        // from 256 to 0 while the one for ExtraColor rises from 0 to 256.
        d.Color = MixColours(dark, colour, RoundI((1 - amount) * 256));
        if (FStyle == FS_Pad2Color) d.ExtraColor = MixColours(dark, extra, RoundI(amount * 256));
    }
    d.Amount = amount;
    d.Flash = FFrameFlash;
    d.Rect = r;
    d.Corners = FCorners;
    d.Style = FStyle;
    d.Border = FBorderStyleEx;
    d.Metrics = &Metrics();
    return d;
}

TColor TCustomQuickBtn::CaptionColour() {
    // FrameDesc switches the frame's Color under the same condition, so caption and frame share
    // one colour in both states.
    if (FStyle == FS_SoberOutlineSwitch && FDown) return ColorToRGB(Color());
    const TColor font = FontColour();
    if (!FadesCaptionTowardsColour(FStyle)) return font;
    const TColor colour = ColorToRGB(Color());
    const bool outline = OutlineCaptionStyle(FStyle);
    const TColor target = outline ? colour : AddBrightness(colour, -68);
    float a = CaptionAmount();
    // With a hover fade the position falls when the pointer leaves, although the button stays
    // down; holding a at 1 keeps the pressed caption colour.
    if (outline && FDown && StayDown() && FFXWhen == FX_OnOver) a = 1;
    if (HasOption(tbLightenCaption)) return AddBrightness(target, RoundI(a * 32));
    return MixColours(target, font, RoundI(a * 256));
}

void TCustomQuickBtn::Paint() {
    TDIB& dib = *QuickCanvas()->DIB;
    const TDispMetrics& m = Metrics();
    const int w = m.ThickLine;
    // A shrunk button lays itself out in its former client area, seen from the new origin, so the
    // glyph lands on the smaller button.
    const TRect client = FShrunk ? FShrinkContent : Rect(0, 0, Width(), Height());
    TBtnFrameRect content{float(client.Left), float(client.Top), float(client.Right), float(client.Bottom)};
    // The bitmap's origin is the button's (0, 0); the engine follows only when told.
    ResetEngineTransform(dib);
    // 1. The frame.
    if (IsVectorFrameStyle(FStyle)) {
        if (FStyle != FS_VectorTransparent) {
            TBtnFrameDesc desc = FrameDesc(content);
            PaintBtnFrame(desc, dib);
            // desc.Rect is read back after the call as the room left inside the frame; with
            // tbNoAutoMargins the content keeps the whole client area.
            if (!HasOption(tbNoAutoMargins)) content = desc.Rect;
        }
    } else {
        TRect r = client;
        if (HasOption(tbBorder)) PaintOldBorder(BorderStyle(), dib, r, ShadePair(BackgroundColour(), 86));
        PaintOldFrame(FStyle, dib, r, FShade, FDown);
        if (FStyle == FS_Bitmap) {
            PaintGlyph(dib, GlyphRectIn(r));
            // This path leaves before step 8, so the handler is called here as well.
            if (OnPaint) OnPaint(this);
            return;
        }
        content = {float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)};
    }
    // 2. The pressed offset.
    if (FDown && HasOption(tbShowPressed)) {
        // Half the line thickness, rounded up: 1 and 2 give a shift of 1, and 3 gives 2.
        const float dy = float((w + 1) / 2);
        // The styles from FS_VectorTransparent to FS_PanelTab move straight down. The range test
        // depends on the order of the style enumeration.
        const float dx = (FStyle >= FS_VectorTransparent && FStyle <= FS_PanelTab) ? 0.0f : 1.0f;
        content = {content.Left + dx, content.Top + dy, content.Right + dx, content.Bottom + dy};
    }
    // 3. The glyph.
    const TRect rounded =
        Rect(RoundI(content.Left), RoundI(content.Top), RoundI(content.Right), RoundI(content.Bottom));
    const TRect glyph = GlyphRectIn(rounded);
    PaintGlyph(dib, glyph);
    // 4.-7. Caption and arrow.
    PaintCaptionAndArrow(dib, content, glyph);
    // 8.
    if (OnPaint) OnPaint(this);
}

// The glyph goes to the side opposite the caption. With R 100 by 40, a 16 by 16 glyph, spacing 4
// and ttaRight, it lies at (4, 12). ShrinkToGlyph uses this same placement, so a change here also
// moves shrunk buttons.
TRect TCustomQuickBtn::GlyphRectIn(const TRect& R) {
    const TPoint size = GlyphExtent();
    const int W = size.X, H = size.Y, S = FSpacing;
    int top = R.Top + (R.Height() - H) / 2;
    int left = R.Left + (R.Width() - W) / 2;
    switch (FTextAlign) {
    case ttaBottomRight:
    case ttaBottom:
    case ttaBottomLeft:
        top = R.Top + S;
        break;
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight:
        top = R.Bottom - H - S;
        break;
    default:
        break;
    }
    if (FTextAlign == ttaLeft || FTextAlign == ttaBitmapLeft) left = R.Right - W - S;
    if (FTextAlign == ttaRight || FTextAlign == ttaBitmapRight) left = R.Left + S;
    return Rect(left, top, left + W, top + H);
}

// Besides returning the flags this trims rect to end S short of the glyph, so the caller must go
// on with the changed rectangle.
std::uint32_t TCustomQuickBtn::CaptionFlags(const TRect& glyph, TQuickTextRect& rect) const {
    // Drawn, never measured: the measuring bits belong to the measuring calls.
    std::uint32_t flags = HasOption(tbTextMidEllipsis) ? GLY_MID_ELLIPSIS : GLY_END_ELLIPSIS;
    if (HasOption(tbTextFillWidth)) flags |= GLY_FILL_WIDTH;
    // tbTextCenterGlyph wins when tbTextCenterUpper is set as well.
    const std::uint32_t v = HasOption(tbTextCenterGlyph)   ? GLY_VCENTER_GLYPH
                            : HasOption(tbTextCenterUpper) ? GLY_VCENTER_UPPER
                                                           : GLY_VCENTER;
    flags |= CaptionAlignFlags(FTextAlign, v);
    const int S = FSpacing;
    switch (FTextAlign) {
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight:
        rect.Bottom = glyph.Top - S;
        break;
    case ttaBitmapLeft:
        rect.Right = glyph.Left - S;
        break;
    case ttaBitmapRight:
        rect.Left = glyph.Right + S;
        break;
    default:
        break;
    }
    return flags;
}

void TCustomQuickBtn::PaintCaptionAndArrow(TDIB& dib, const TBtnFrameRect& R, const TRect& glyph) {
    const TDispMetrics& m = Metrics();
    const float s = m.Scale;
    const int w = m.ThickLine;
    const int S = FSpacing;
    const bool vector = IsVectorFrameStyle(FStyle);
    const bool arrow = HasOption(tbDownArrow);
    const float amount = FadeAmount();
    const std::u16string& caption = Caption();
    // 4. The arrow's size and the room it takes from the caption.
    float A = 0;
    int G = 0;
    if (arrow) {
        if (vector) {
            A = float(RoundI(std::min(CaptionLineHeight() + 1, 9.0 * s)));
            G = S;
        } else {
            // Older frames use two sizes: at scale 1.5 a height of 30 exceeds 24 and gives 12,
            // while lower buttons get 9.
            A = R.Height() > 16 * s ? 8 * s : 6 * s;
            G = static_cast<int>(std::floor(4 * s));
        }
    }
    TQuickTextRect text{R.Left + S, R.Top + S, R.Right - S, R.Bottom - S};
    // A disabled button reserves no room for the arrow, which is then dropped further down if the
    // caption reaches it.
    if (arrow && Enabled()) {
        const float room = float(RoundI(A) + G - w);
        if (FTextAlign == ttaBitmapTop)
            text.Bottom -= 2 * S + A / 2;
        else if (FTextAlign == ttaLeft)
            text.Right -= room * (1 - std::pow(1 - amount, 3.0f));
        else
            text.Right -= room;
    }
    const TColor colour = CaptionColour();
    // 6. Caption and arrow centre.
    float x0 = (R.Left + R.Right - 1) / 2, y0 = (R.Top + R.Bottom - 1) / 2;
    // Opacity goes from 112 at rest to 244 at full fade, with 178 half way; a disabled look stays
    // at 112.
    int arrowOpacity = 112 + 132 * (Enabled() && !HasOption(tbShowDisabled) ? FFade.Position : 0) / FadeFull;
    double textRight = text.Right;
    if (!caption.empty()) {
        if (arrow) {
            if (FTextAlign == ttaBitmapTop) {
                x0 = (R.Left + R.Right) / 2;
                y0 = R.Bottom - A / 2 - S;
            } else {
                x0 = float(RoundI(R.Right) - G - RoundI((A + 1) / 2));
                // The right edge is set anew from the arrow's place, which also keeps the caption
                // clear of the arrow on a disabled button that reserved no room above.
                if (FTextAlign == ttaRight) text.Right = RoundI(R.Right) - G - RoundI(A + 1) - std::floor(s);
            }
        }
        // Must precede the drawing and the measuring below, because both need the rectangle as
        // CaptionFlags trims it.
        const std::uint32_t flags = CaptionFlags(glyph, text);
        DrawCaption(dib, text, flags, colour);
        if (arrow) textRight = CaptionRightEdge(text, flags);
        // Makes the size an even whole number, so its half is whole too: 9 becomes 10.
        A = 2.0f * RoundI((A + 1) / 2);
        if (vector) y0 = float(RoundI(y0));
    } else if (vector) {
        arrowOpacity = 255;
    }
    // 7. The arrow.
    if (!arrow) return;
    // An arrow that would touch the caption is left out at rest, but appears once the fade has
    // begun.
    const bool fits = caption.empty() || FTextAlign == ttaBitmapTop || R.Right - A > textRight;
    if (!fits && FFade.Position <= 0) return;
    // The angle turns from 0 at rest to -pi/2 at full fade. The next lines fix or mirror it for
    // the popup side, and older frames override them all with 3 pi/2, the same direction as -pi/2.
    float angle = -kPi / 2 * FFade.Position / FadeFull;
    if (GuiSettings().FancyAnimations == 0 || FTextAlign == ttaBitmapTop) angle = -kPi / 2;
    if (FPopupAlign == Popup_Right) angle = 3 * kPi / 2 - angle;
    if (FPopupAlign == Popup_Top) angle = 2 * kPi - angle;
    if (!vector) angle = 3 * kPi / 2;
    const float k = vector ? 0.09f : 0.0f;
    const float B = A * k, C = B - A / 4 + 0.5f;
    const float dir = angle + kPi / 2;
    float x = x0 + std::sin(dir) * (B + std::round(x0 + C) - (x0 + C));
    // Moves the arrow along its direction and snaps that axis to whole pixels. At angle -pi/2 with
    // A = 10 and k = 0.09, B is 0.9 and C is -1.1; y0 = 20 gives 18.9, rounded to 19, so y becomes
    // 20 + 0.9 + 0.1 = 21.
    float y = y0 + std::cos(dir) * (B + std::round(y0 + C) - (y0 + C));
    // A triangle over FArrowBounce: 0 at both 0 and 1, with a peak of 1.65 * s at 0.5.
    const float bounce = (0.5f - std::fabs(FArrowBounce - 0.5f)) * 3.3f * s;
    if (FPopupAlign == Popup_Right)
        x += bounce;
    else
        y += bounce;
    const float height = vector ? 1 - 0.1f * amount : 1;
    const TPixelColor px = (ColorToPixel(colour) & 0x00FFFFFFu) |
                           (static_cast<TPixelColor>(std::clamp(arrowOpacity, 0, 255)) << 24);
    PaintArrow(dib, x, y, A, height, 0, angle, px, paHalfSize);
}

// The width is measured without the limit of rect, so a caption too long for it gives an edge
// beyond rect.Right and the arrow counts as not fitting. Centred in 10 to 110, a width of 40 ends
// at 80.
double TCustomQuickBtn::CaptionRightEdge(const TQuickTextRect& rect, std::uint32_t flags) {
    double width = 0, height = 0;
    QuickFont()->MeasureText(Caption(), width, height, GLY_MEASURE);
    switch (flags & GLY_HALIGN_MASK) {
    case GLY_RIGHT:
        return rect.Right;
    case GLY_HCENTER:
        return (rect.Left + rect.Right + width) / 2;
    default:
        return rect.Left + width;
    }
}

void TCustomQuickBtn::DrawCaption(TDIB& dib, TQuickTextRect rect, std::uint32_t flags, TColor colour) {
    // A handler replaces the built-in drawing altogether, including the highlight and the disabled
    // look.
    if (OnPaintCaption) {
        OnPaintCaption(this, rect, colour);
        return;
    }
    TQuickFont& font = *QuickFont();
    const bool disabledLook = !Enabled() || HasOption(tbShowDisabled);
    const bool highlight = (HasOption(tbHighlight) && (FDown || (FHot && HasOption(tbOnOver)))) ||
                           (HasOption(tbDownArrow) && FDown && FStyle != FS_Pad && FStyle != FS_Pad2Color);
    if (highlight) {
        // 0 (the initial value) and clNone leave the extra colour unset.
        if (FExtraColor != clNone && FExtraColor != 0 &&
            (FStyle == FS_Transparent || FStyle == FS_VectorTransparent))
            colour = ColorToRGB(FExtraColor);
        else
            colour = PushAway(colour, ColorToRGB(Color()), 352);
    }
    if (!disabledLook) {
        DrawQuickTextInColour(dib, font, Caption(), rect, flags, TextPixelColor(colour), 272);
        return;
    }
    if (IsVectorFrameStyle(FStyle) || FStyle == FS_Glass) {
        DrawQuickTextInColour(dib, font, Caption(), rect, flags, TextPixelColor(colour), 100);
        return;
    }
    // Engraved: a light copy down and to the right, the dark one at its place.
    const TDispMetrics& m = Metrics();
    const TColor base = ColorToRGB(Color());
    // Both shades scale with the background's luminance: at 128 the light copy gains 30 and the
    // dark one loses 48. The dark copy is drawn last so that it lies on top.
    const int lum = Luminance(base);
    TQuickTextRect shifted = rect;
    const double dx = m.Scale / 3, dy = (m.ThickLine + 1) / 2;
    shifted.Left += dx;
    shifted.Right += dx;
    shifted.Top += dy;
    shifted.Bottom += dy;
    DrawQuickTextInColour(dib, font, Caption(), shifted, flags,
                          TextPixelColor(AddBrightness(base, lum * 60 / 255)), 272);
    DrawQuickTextInColour(dib, font, Caption(), rect, flags,
                          TextPixelColor(AddBrightness(base, -lum * 96 / 255)), 272);
}
