// The glyph strip of a button: which cells it has, how large they show, and how the cells are
// drawn for the three glyph fade types.
#include "controls/buttons/custom_quick_btn.h"

#include "display/disp_metrics.h"
#include "render/dib.h"
#include "render/dib_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Keeps the button's glyph strip and draws the cell that suits its state. FGlyph points at the
// strip in use: the button's own bitmap, created here on first demand, or the one lent by a list
// through SetBmpList; until then it is null. A changed strip passes through GlyphChanged to
// UpdateGlyphLayout, which works out the cell offsets and shown size and may shrink the button to
// its glyph. PaintGlyph later reads those offsets with the down, hot, enabled and fade state, and
// hands the two fading types to PaintBlendGlyph and PaintRasterGlyph.
TDIBmp* TCustomQuickBtn::Glyph() {
    if (!FGlyph) {
        FOwnGlyph = std::make_unique<TDIBmp>();
        // Edits made directly on the bitmap come back through this handler, so the layout follows
        // them without a setter call.
        FOwnGlyph->OnChange = [this](TDIB&) { GlyphChanged(); };
        FGlyph = FOwnGlyph.get();
    }
    return FGlyph;
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* list) {
    if (list == FBmpList) return;
    // The old list is unregistered while FBmpList still points to it; the new registration lets
    // Notification drop the pointer when the list goes.
    if (FBmpList) FBmpList->RemoveFreeNotification(this);
    FBmpList = list;
    if (FBmpList) {
        FBmpList->FreeNotification(this);
        FGlyph = &FBmpList->Glyph();
    } else {
        // The own bitmap was kept while the list was in use; this gives null if Glyph() has not
        // made one.
        FGlyph = FOwnGlyph.get();
    }
    GlyphChanged();
}

// With no strip the answer is 1, so SetNumGlyphs(1) on a button without a bitmap returns before
// creating one.
std::int32_t TCustomQuickBtn::NumGlyphs() const {
    return FGlyph ? FGlyph->OWCount() : 1;
}

void TCustomQuickBtn::SetNumGlyphs(std::int32_t count) {
    if (!OwnsGlyph() && FGlyph) return; // a list's strip keeps its own cell count
    if (count == NumGlyphs()) return;
    Glyph()->SetOWCount(count);
    GlyphChanged();
}

void TCustomQuickBtn::SetOWIndex(std::int32_t index) {
    if (index == FOWIndex) return;
    // An index outside the strip is stored as it is; CellRect answers it with an empty rectangle
    // and PaintGlyph then draws nothing.
    FOWIndex = index;
    Invalidate();
}

void TCustomQuickBtn::GlyphChanged() {
    UpdateGlyphLayout();
    Invalidate();
}

TPoint TCustomQuickBtn::GlyphExtent() {
    return TPoint{FGlyphW, FGlyphH};
}

// Offsets count from the normal cell in the order down, disabled, hot, and an absent cell leaves
// no gap: all three give 1, 2, 3, while down and hot alone give 1 and 2. An offset of 0 means the
// state has no cell of its own.
void TCustomQuickBtn::UpdateGlyphLayout() {
    if (FInLayout) return; // converting the glyph below reports a change
    FInLayout = true;
    FDownOffset = HasOption(tbHasDownGlyph) ? 1 : 0;
    std::int32_t last = FDownOffset;
    FDisabledOffset = 0;
    if (HasOption(tbHasDisabledGlyph)) FDisabledOffset = last = FDownOffset + 1;
    FHotOffset = 0;
    if (HasOption(tbHasOnOverGlyph)) {
        FHotOffset = last + 1;
        // Without a down cell the pressed look borrows the hot one: disabled and hot cells alone
        // give disabled 1, hot 2 and down 2.
        if (FDownOffset == 0) FDownOffset = FHotOffset;
    }
    FGlyphW = FGlyphH = 0;
    if (FGlyph && !FGlyph->GetEmpty()) {
        // A 16 pixel cell of a 96 PPI bitmap is laid out 24 wide at 144 PPI. A bitmap PPI of 0
        // counts as 1 to avoid dividing by zero.
        const double density = static_cast<double>(Metrics().PPI) / std::max(FGlyph->PPI(), 1);
        FGlyphW = static_cast<std::int32_t>(std::lround(FGlyph->FrameWidth() * density));
        FGlyphH = static_cast<std::int32_t>(std::lround(FGlyph->Height() * density));
        // A list's strip is shared, so only an own bitmap is converted.
        if ((FFXType == FX_Blend || FFXType == FX_HRasterBlend) && FGlyph->BitCount() < 24 && OwnsGlyph())
            FGlyph->ConvertTo(24);
        if (FStyle == FS_Bitmap && HasOption(tbAutoSize) && !FShrunk)
            TCustomSelector::SetBounds(Left(), Top(), FGlyphW, FGlyphH);
        // Comes after the automatic sizing, because the shrink measures the button's current width
        // and height.
        ShrinkToGlyph();
    }
    FInLayout = false;
}

void TCustomQuickBtn::ShrinkToGlyph() {
    // A caption-less transparent button that shows nothing but its bitmap needs no more room.
    if (FShrunk || !Caption().empty() || !HasOption(tbTransparent) || HasOption(tbShowPressed) ||
        HasOption(tbBorder))
        return;
    if (FStyle != FS_Bitmap && FStyle != FS_Transparent && FStyle != FS_VectorTransparent) return;
    const TRect client = Rect(0, 0, Width(), Height());
    const TRect glyph = GlyphRectIn(client);
    if (glyph.Width() <= 0 || glyph.Height() <= 0) return;
    // The fields are written directly, since the setters would ask for the layout that is already
    // running. The glyph now fills the button, so ApplyStyleFlags turns transparency off.
    FOptions &= ~tbTransparent;
    FStyle = FS_Bitmap;
    ApplyStyleFlags();
    FShrinkContent = client;
    // A 16 by 16 glyph centred in a 100 by 40 button lies at (42, 12). The button moves there and
    // becomes 16 by 16, and the old client area becomes (-42, -12, 58, 28), in which GlyphRectIn
    // places the glyph at (0, 0).
    OffsetRect(FShrinkContent, -glyph.Left, -glyph.Top);
    TCustomSelector::SetBounds(Left() + glyph.Left, Top() + glyph.Top, glyph.Width(), glyph.Height());
    FShrunk = true;
}

// The result is in strip coordinates and is empty for a cell that does not exist, which callers
// test before drawing. A frame count of 0 still allows cell 0.
TRect TCustomQuickBtn::CellRect(int cell) const {
    if (!FGlyph || cell < 0 || cell >= std::max(FGlyph->FrameCount(), 1)) return Rect(0, 0, 0, 0);
    const int left = FGlyph->FrameStart(cell);
    return winsys::intersect_rects(Rect(left, 0, left + FGlyph->FrameWidth(), FGlyph->Height()),
                                   FGlyph->Bounds());
}

namespace {

// The cell clipped to the destination size.
TRect Clipped(TRect cell, const TRect& dest) {
    cell.Right = std::min(cell.Right, cell.Left + dest.Width());
    cell.Bottom = std::min(cell.Bottom, cell.Top + dest.Height());
    return cell;
}

bool Empty(const TRect& r) {
    return r.Width() <= 0 || r.Height() <= 0;
}

// A rectangle of the strip at alpha 0..256, through the strip's own alpha when it has one.
void DrawCell(const TDIBmp& strip, TDIB& dib, int x, int y, const TRect& r, int alpha) {
    if (alpha >= 256)
        strip.DrawTo(dib, x, y, r);
    else if (strip.DrawMode() == dmAlphaBlend && strip.BitCount() == 32)
        strip.AlphaBlendTo(dib, x, y, r, alpha);
    else
        strip.BlendTo(dib, x, y, r, alpha);
}

} // namespace

void TCustomQuickBtn::PaintGlyph(TDIB& dib, const TRect& r) {
    if (!FGlyph || FGlyph->GetEmpty() || Empty(r)) return;
    const TRect base = Clipped(CellRect(FOWIndex), r);
    if (Empty(base)) return;
    const bool disabledCell = !Enabled() && FDisabledOffset != 0;
    if (FFXType == FX_Blend) {
        // The fade ends at FadeFull, 12288, so dividing by 48 gives a weight up to 256; half way,
        // 6144 gives 128.
        int cell = FOWIndex + FDownOffset, weight = FFade.Position / 48;
        if (disabledCell) {
            cell = FOWIndex + FDisabledOffset;
            weight = 256;
        }
        PaintBlendGlyph(dib, r, base, cell, weight);
        return;
    }
    if (FFXType == FX_HRasterBlend) {
        // The normal cell goes down whole first, because the raster pass covers some rows partly
        // and others not at all.
        FGlyph->DrawTo(dib, r.Left, r.Top, base);
        int cell = FOWIndex + FDownOffset;
        float amount = FadeAmount();
        if (disabledCell) {
            cell = FOWIndex + FDisabledOffset;
            amount = 1;
        }
        if (amount > 0) PaintRasterGlyph(dib, r, cell, amount);
        return;
    }
    // Here down wins over hot and hot over disabled, whereas the two fading types above put the
    // disabled cell first.
    int cell = FOWIndex;
    if (FDown)
        cell += FDownOffset;
    else if (FHot)
        cell += FHotOffset;
    else if (disabledCell)
        cell += FDisabledOffset;
    const TRect src = Clipped(CellRect(cell), r);
    // A state cell missing from the strip, as when tbHasDownGlyph is set on a single cell, falls
    // back to the normal one.
    FGlyph->DrawTo(dib, r.Left, r.Top, Empty(src) ? base : src);
}

void TCustomQuickBtn::PaintBlendGlyph(TDIB& dib, const TRect& r, const TRect& base, int targetCell,
                                      int weight) {
    const TRect target = Clipped(CellRect(targetCell), r);
    weight = std::clamp(weight, 0, 256);
    if (Empty(target) || weight == 0) {
        FGlyph->DrawTo(dib, r.Left, r.Top, base);
        return;
    }
    if (weight == 256) {
        FGlyph->DrawTo(dib, r.Left, r.Top, target);
        return;
    }
    if (FGlyph->BitCount() == 32) {
        // Cross-fade the two cells (alpha included), then draw the mix as one glyph.
        const int w = std::min(base.Width(), target.Width()), h = std::min(base.Height(), target.Height());
        // The surface takes the smaller width and height of the two cells, so the loops read past
        // neither.
        const TScratchLease mix = TDIB::ScratchSurface(w, h, true);
        for (int y = 0; y < h; ++y) {
            const auto* a =
                reinterpret_cast<const std::uint32_t*>(FGlyph->PixelAddress(base.Left, base.Top + y));
            const auto* b =
                reinterpret_cast<const std::uint32_t*>(FGlyph->PixelAddress(target.Left, target.Top + y));
            auto* d = reinterpret_cast<std::uint32_t*>(mix->PixelAddress(0, y));
            for (int x = 0; x < w; ++x) {
                std::uint32_t out = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const int ca = (a[x] >> sh) & 0xFF, cb = (b[x] >> sh) & 0xFF;
                    // Going from 40 to 200 at weight 64 gives 40 + 160 * 64 / 256 = 80. The
                    // difference may be negative, hence the signed arithmetic.
                    out |= static_cast<std::uint32_t>(ca + (cb - ca) * weight / 256) << sh;
                }
                d[x] = out;
            }
        }
        if (FGlyph->DrawMode() == dmAlphaBlend)
            mix->AlphaBlendTo(dib, r.Left, r.Top, Rect(0, 0, w, h));
        else
            mix->CopyTo(dib, r.Left, r.Top, Rect(0, 0, w, h));
        return;
    }
    // Below 32 bits there is no alpha to mix, so the target is laid over the base at weight/256.
    FGlyph->DrawTo(dib, r.Left, r.Top, base);
    DrawCell(*FGlyph, dib, r.Left, r.Top, target, weight);
}

void TCustomQuickBtn::PaintRasterGlyph(TDIB& dib, const TRect& r, int targetCell, float a) {
    const TRect target = Clipped(CellRect(targetCell), r);
    if (Empty(target)) return;
    const int H = target.Height();
    const double pi = std::numbers::pi;
    for (int i = 0; i < H; ++i) {
        // The sine makes a soft band of rows that climbs from the bottom as a grows. With H = 20
        // and a = 0.5, row 8 gives v = 0 and is skipped, while row 16 gives pi/2, the peak, with
        // opacity 128.
        const double v = std::clamp((i * 5.0 / (4.0 * H) - 1.5 * (1 - a) + 0.25) * pi, 0.0, pi);
        const int opacity = static_cast<int>(std::lround((std::pow(3.0, std::sin(v)) - 1) * a * 0.5 * 255));
        if (opacity <= 0) continue;
        const TRect row = Rect(target.Left, target.Top + i, target.Right, target.Top + i + 1);
        DrawCell(*FGlyph, dib, r.Left, r.Top + i, row, opacity >= 255 ? 256 : opacity * 256 / 255);
    }
}
