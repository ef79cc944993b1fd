// The LEDs of the vector check box. Every style uses the same LED and gloss colours, which the
// caller has already faded between off and on.
#include "controls/buttons/vector_check_box.h"

#include "forms/canvas.h"
#include "render/dib.h"
#include "render/disc_aa.h"
#include "render/gradient_ramp.h"
#include "render/vector_engine.h"

#include <algorithm>
#include <cmath>

namespace {

// The byte that ColorToPixel leaves above the three colour bytes is dropped and replaced by alpha,
// which is clamped to 0..255 so it cannot spill into the colour.
TPixelColor Px(TColor c, int alpha = 255) {
    return (ColorToPixel(c) & 0x00FFFFFFu) | (static_cast<TPixelColor>(std::clamp(alpha, 0, 255)) << 24);
}

// Ellipse of radii (rx, ry) filled with a vertical gradient from `top` at its top to `bottom`.
void GradientEllipse(TDIB& dib, float cx, float cy, float rx, float ry, TPixelColor top, TPixelColor bottom) {
    // Small LEDs do reach this with nothing to draw: a RoundLed of side 6 has a ring thickness of
    // 2, so its gloss radius is 3 - 2 - 1 = 0 and the second layer's is negative.
    if (rx <= 0 || ry <= 0) return;
    vexaline::Engine* e = Engine(dib);
    if (!e) return;
    e->ResetPath();
    // Engine shapes add 0.5 to the centre while DiscAA takes it as it is. Path and gradient need
    // the same shift, or the layers stop being concentric.
    e->AddEllipse(cx + 0.5, cy + 0.5, rx, ry, 1);
    GradientRamp2(dib, top, bottom, 0, 0);
    e->LinearGradient(cx + 0.5, cy + 0.5 - ry, cx + 0.5, cy + 0.5 + ry, vexaline::GradientFill);
    e->DrawPath(vexaline::DrawFill);
}

// Fills a disc with a radial gradient whose centre (gx, gy) and radius gr are independent of the
// disc, so the bright spot can sit off the middle.
void RadialEllipse(TDIB& dib, float cx, float cy, float r, TPixelColor inner, TPixelColor outer, float gx,
                   float gy, float gr) {
    vexaline::Engine* e = Engine(dib);
    if (!e || r <= 0) return;
    e->ResetPath();
    e->AddEllipse(cx + 0.5, cy + 0.5, r, r, 1);
    GradientRamp2(dib, inner, outer, 0, 0);
    e->RadialGradient(gx + 0.5, gy + 0.5, gr, 0, 1, vexaline::GradientFill);
    e->DrawPath(vexaline::DrawFill);
}

void Box(TDIB& dib, float l, float t, float r, float b, TPixelColor fill, TPixelColor frame,
         float lineWidth) {
    vexaline::Engine* e = Engine(dib);
    if (!e || r <= l || b <= t) return;
    e->ResetPath();
    e->MoveTo(l, t);
    e->LineTo(r, t);
    e->LineTo(r, b);
    e->LineTo(l, b);
    e->ClosePolygon();
    e->FillColor(fill);
    e->DrawPath(vexaline::DrawFill);
    e->ResetPath();
    // The outline is drawn half a line width inside the box, so the stroke ends at the box's edge:
    // with l = 2, r = 12 and width 2 the path runs from 3 to 11 and the stroke covers 2 to 12.
    const float h = lineWidth / 2;
    e->MoveTo(l + h, t + h);
    e->LineTo(r - h, t + h);
    e->LineTo(r - h, b - h);
    e->LineTo(l + h, b - h);
    e->ClosePolygon();
    e->LineColor(frame);
    e->LineWidth(lineWidth);
    e->DrawPath(vexaline::DrawStroke);
    e->LineWidth(1);
}

// The editor's LED: a dark ring, the body, a faint white rim and two gloss layers.
void RoundLed(TDIB& dib, float cx, float cy, float side, const TLedLook& k) {
    const float r = side / 2;
    // The ring is about a seventh of the side, at least 2 and at most three line widths: side 28
    // gives 4, cut to 3 when LineWidth is 1.
    const float t = std::min(std::max(std::round(2 * r / 7), 2.0f), 3.0f * k.LineWidth);
    const float h = std::max(t / 2 + 0.25f, 1.5f);
    if (k.Ring == clNone) {
        // The three discs overlap so that no background shows between them. For side 16 (r = 8, t
        // = 2, h = 1.5) the ring covers 5.39 to 7.5, the body 0 to 6.1 and the rim 7 to 8.5.
        DiscAA(dib, cx, cy, r - t - 0.607f, r + 1 - h, Px(AddBrightness(k.Led, -176)), 0.8f);
        DiscAA(dib, cx, cy, 0, r - t + 0.1f, Px(AddBrightness(k.Led, -8)), 1);
        DiscAA(dib, cx, cy, r + 0.5f - h, r + 0.5f, Px(clWhite), 0.3f);
    } else {
        DiscAA(dib, cx, cy, r - t - 0.607f, r + 0.5f, Px(k.Ring), 0.8f);
    }
    const float g = r - t - 1;
    GradientEllipse(dib, cx, cy, 0.95f * g, g, Px(k.Gloss), Px(k.Led));
    // The second gloss layer runs the other way, from Led down to Gloss. Moving its centre down by
    // m and shortening it by m keeps its bottom at cy + kk but lowers its top by 2m, which leaves
    // a crescent of the first layer visible above.
    const float kk = g - 0.22f, m = std::max(0.065f * kk, 0.5f);
    GradientEllipse(dib, cx, cy + m, 0.95f * kk, kk - m, Px(k.Led), Px(k.Gloss, 200));
}

// A flat ring with the glass lit from above.
void RoundLed2(TDIB& dib, float cx, float cy, float side, const TLedLook& k) {
    const float r = side / 2;
    const float t = std::max(std::round(r / 4), 1.0f);
    DiscAA(dib, cx, cy, r - t, r + 0.5f, Px(AddBrightness(k.Led, -120)), 0.9f);
    RadialEllipse(dib, cx, cy, r - t, Px(k.Gloss), Px(k.Led), cx, cy + (r - t) * 0.4f, (r - t) * 1.3f);
    // The white highlight spans 0.85 of the glass radius above the centre to 0.05 below it and
    // fades to transparent, so it has no visible lower edge.
    GradientEllipse(dib, cx, cy - (r - t) * 0.4f, (r - t) * 0.6f, (r - t) * 0.45f, Px(clWhite, 150),
                    Px(clWhite, 0));
}

// A bare lamp with a thin rim and a small highlight spot.
void RoundLed3(TDIB& dib, float cx, float cy, float side, const TLedLook& k) {
    const float r = side / 2;
    DiscAA(dib, cx, cy, 0, r + 0.5f, Px(AddBrightness(k.Led, -60)), 1);
    // The body is one pixel smaller in radius than the darker disc beneath, and that difference is
    // the rim.
    DiscAA(dib, cx, cy, 0, r - 0.5f, Px(k.Led), 1);
    DiscAA(dib, cx - r * 0.3f, cy - r * 0.3f, 0, std::max(r * 0.3f, 1.0f), Px(k.Gloss), 0.8f);
}

// A lamp that glows beyond its edge as it turns on.
void Glimmerax(TDIB& dib, float cx, float cy, float side, const TLedLook& k) {
    const float r = side / 2;
    // The glow goes first and starts at 0.6 r, just inside the body's 0.62 r, so the body covers
    // its inner edge. It uses the full On colour because its strength already follows Amount.
    if (k.Amount > 0) GlowRing(dib, cx, cy, r * 0.6f, r + 0.5f, Px(k.On), 0.6f * k.Amount, 2);
    const float body = r * 0.62f;
    DiscAA(dib, cx, cy, 0, body + 0.5f, Px(AddBrightness(k.Led, -90)), 1);
    RadialEllipse(dib, cx, cy, body - 0.5f, Px(k.Gloss), Px(k.Led), cx, cy - body * 0.3f, body);
}

// A bar as long as the side and half as wide, at least 2 across. Its left and top are rounded to
// whole pixels: side 9 at cx = cy = 10, horizontal, gives a height of 5, left 6 and top 8.
void RectangleLed(TDIB& dib, float cx, float cy, float side, bool vertical, const TLedLook& k) {
    const float along = side, across = std::max(std::round(side * 0.5f), 2.0f);
    const float w = vertical ? across : along, h = vertical ? along : across;
    const float l = std::round(cx + 0.5f - w / 2), t = std::round(cy + 0.5f - h / 2);
    Box(dib, l, t, l + w, t + h, Px(k.Led), Px(AddBrightness(k.Led, -8)), std::max(1.0f, float(k.LineWidth)));
}

// Outline with a dot that fades in with Amount. The dot is a disc for the square outline too.
void Flat(TDIB& dib, float cx, float cy, float side, bool round, const TLedLook& k) {
    vexaline::Engine* e = Engine(dib);
    if (!e) return;
    const float lw = std::max(0.1f * side, 1.2f);
    // Keeps the stroke's outer edge at side / 2. For side 20 the line is 2 wide and half is 9, so
    // the stroke covers 8 to 10 and the dot's radius of 6 leaves a gap of 2.
    const float half = side / 2 - lw / 2;
    // The mixing weight runs from 64 at Amount 0 to 256 at Amount 1, so the outline changes along
    // with the fade.
    const TPixelColor outline =
        Px(MixColours(k.On, k.Off, static_cast<int>(std::lround(64 + 192 * k.Amount))));
    e->ResetPath();
    if (round) {
        e->AddEllipse(cx + 0.5, cy + 0.5, half, half, 1);
    } else {
        e->MoveTo(cx + 0.5 - half, cy + 0.5 - half);
        e->LineTo(cx + 0.5 + half, cy + 0.5 - half);
        e->LineTo(cx + 0.5 + half, cy + 0.5 + half);
        e->LineTo(cx + 0.5 - half, cy + 0.5 + half);
        e->ClosePolygon();
    }
    e->LineColor(outline);
    e->LineWidth(lw);
    e->DrawPath(vexaline::DrawStroke);
    e->LineWidth(1);
    if (k.Amount > 0) DiscAA(dib, cx, cy, 0, std::max(half - lw * 1.5f, 1.0f), Px(k.On), k.Amount);
}

} // namespace

// Draws one LED centred on (cx, cy) in the look's style; a style without a case draws nothing.
void PaintLed(TDIB& dib, float cx, float cy, float side, const TLedLook& look) {
    // Written as a negation so that a NaN side is rejected along with zero and negative ones.
    if (!(side > 0)) return;
    ResetEngineTransform(dib); // engine coordinates are the check box's own
    switch (look.Style) {
    case VCS_RoundLed:
        RoundLed(dib, cx, cy, side, look);
        break;
    case VCS_RoundLed2:
        RoundLed2(dib, cx, cy, side, look);
        break;
    case VCS_RoundLed3:
        RoundLed3(dib, cx, cy, side, look);
        break;
    case VCS_Glimmerax:
        Glimmerax(dib, cx, cy, side, look);
        break;
    case VCS_RectangleLed:
        RectangleLed(dib, cx, cy, side, false, look);
        break;
    case VCS_RectangleLedVert:
        RectangleLed(dib, cx, cy, side, true, look);
        break;
    case VCS_Flat:
        Flat(dib, cx, cy, side, false, look);
        break;
    case VCS_FlatRound:
        Flat(dib, cx, cy, side, true, look);
        break;
    }
}
