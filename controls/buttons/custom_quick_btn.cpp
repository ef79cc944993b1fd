// The button's properties, life cycle, press and click rules, hot state and accelerator.
#include "controls/buttons/custom_quick_btn.h"

#include "controls/base/disabled_fade.h"
#include "controls/touch/touch_engine.h"
#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "forms/popup_menu.h"
#include "forms/win_control.h"
#include "render/dib.h"
#include "render/dib_list.h"
#include "text/quick_font.h"
#include "winsys/input.h"

#include <cmath>
#include <utility>

namespace {

// The character after a single "&" of the caption, or 0.
char16_t CaptionAccelerator(const std::u16string& caption) {
    // Stopping one short of the end means a trailing "&" names no key and an empty caption is
    // handled too. "R&&D &Go" skips the pair and returns G.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1];
        ++i; // "&&" is a plain ampersand
    }
    return 0;
}

char16_t Upper(char16_t c) {
    // Folds a to z alone; other letters must match in the case they are written in.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
    // The button fires its clicks itself.
    ControlStyle.Exclude(csClickEvents);
    ControlStyle.Exclude(csDoubleClicks);
    ControlStyle.Include(csTouch);
    SetBounds(Left(), Top(), 32, 32);
    // The shade pair is kept for PaintOldFrame and depends on Color, so CMColorChanged renews it.
    FShade = ShadePair(ColorToRGB(Color()), 86);
    ApplyStyleFlags();
    UpdateGlyphLayout();
}

TCustomQuickBtn::~TCustomQuickBtn() {
    // Ticks and notifications left registered would reach a button that no longer exists.
    RemoveAnimationTicks(this);
    if (FBmpList) FBmpList->RemoveFreeNotification(this);
    if (FSourceButton) FSourceButton->RemoveFreeNotification(this);
}

void TCustomQuickBtn::Notification(TComponent* component, TOperation operation) {
    TCustomSelector::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FBmpList) {
        FBmpList = nullptr;
        // FGlyph pointed into the list that is going away, so it is replaced before the layout
        // reads it.
        FGlyph = FOwnGlyph.get();
        UpdateGlyphLayout();
        Invalidate();
    }
    if (component == FSourceButton) FSourceButton = nullptr;
}

// ---- properties -------------------------------------------------------------------------------

void TCustomQuickBtn::SetOptions(TTransBtnOptions options) {
    if (options == FOptions) return;
    const TTransBtnOptions old = FOptions;
    FOptions = options;
    // The exclusive or leaves the bits that changed, so transparency is set again when its own
    // flag flips.
    if ((old ^ options) & tbTransparent) ApplyStyleFlags();
    // The cell flags and tbAutoSize are options, so cell offsets and bounds may change with them.
    UpdateGlyphLayout();
    Invalidate();
}

void TCustomQuickBtn::SetStyle(TBtnFrameStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    ApplyStyleFlags();
    // The layout may shrink the button and turn a transparent style into FS_Bitmap, so FStyle can
    // differ from the requested style on return.
    UpdateGlyphLayout();
    Invalidate();
}

void TCustomQuickBtn::ApplyStyleFlags() {
    SetTransparent(HasOption(tbTransparent) || FStyle == FS_Transparent || FStyle == FS_VectorTransparent);
}

void TCustomQuickBtn::SetSpacing(std::int32_t spacing) {
    if (spacing == FSpacing) return;
    FSpacing = spacing;
    // Spacing leaves the glyph's size alone but moves it in GlyphRectIn, which ShrinkToGlyph
    // reads; alignment needs the layout for the same reason.
    UpdateGlyphLayout();
    Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign align) {
    if (align == FTextAlign) return;
    FTextAlign = align;
    UpdateGlyphLayout();
    Invalidate();
}

void TCustomQuickBtn::SetExtraColor(TColor colour) {
    if (colour == FExtraColor) return;
    FExtraColor = colour;
    Invalidate();
}

void TCustomQuickBtn::SetBorderStyleEx(TQuickBorderStyleEx set) {
    if (set == FBorderStyleEx) return;
    FBorderStyleEx = set;
    Invalidate();
}

void TCustomQuickBtn::SetBorderStyle(TQuickBorderStyle style) {
    TQuickBorderStyleEx set = FBorderStyleEx;
    WriteBorderStyle(set, style); // bsUnknown leaves the set as it is
    SetBorderStyleEx(set);
}

void TCustomQuickBtn::SetFXType(TFXType type) {
    if (type == FFXType) return;
    FFXType = type;
    // The new type may need the own bitmap converted to 24 bits, which the layout does.
    UpdateGlyphLayout();
    // A button already down takes the end position of the fade at once instead of fading in under
    // the new type.
    if (FDown) FFade.Position = FadeFull;
    Invalidate();
    if (GlobalHighVisibility() && HighVisibility() == HV_Always) StartFade(true, false);
}

// Indices run clockwise from the top left, as the pairs in DoPopup show: 0 and 1 are the top, 1
// and 2 the right, 2 and 3 the bottom. Others are ignored.
void TCustomQuickBtn::SetCorner(int index, TBtnCornerStyle corner) {
    if (index < 0 || index > 3 || FCorners[index] == corner) return;
    FCorners[index] = corner;
    Invalidate();
}

void TCustomQuickBtn::SetAllCorners(TBtnCornerStyle corner) {
    const TBtnCorners all{corner, corner, corner, corner};
    if (all == FCorners) return;
    FCorners = all;
    Invalidate();
}

void TCustomQuickBtn::SetShowDisabled(bool on) {
    if (on == FShowDisabled) return;
    FShowDisabled = on;
    StartDisabledFade(on);
}

void TCustomQuickBtn::SetHighVisibility(THighVisibilityMode mode) {
    TCustomSelector::SetHighVisibility(mode);
    if (GlobalHighVisibility() && mode == HV_Always) StartFade(true, false);
}

// Stores the link and registers for the source's removal; its glyph is taken over in Loaded.
// Longer loops of buttons are accepted here and cut short there.
void TCustomQuickBtn::SetSourceButton(TCustomQuickBtn* button) {
    if (button == FSourceButton || button == this) return;
    if (FSourceButton) FSourceButton->RemoveFreeNotification(this);
    FSourceButton = button;
    if (FSourceButton) FSourceButton->FreeNotification(this);
}

void TCustomQuickBtn::SetBounds(int left, int top, int width, int height) {
    if (FShrunk) return; // the button keeps the glyph's bounds
    TCustomSelector::SetBounds(left, top, width, height);
}

// ---- state ------------------------------------------------------------------------------------

void TCustomQuickBtn::SetDownNotify(bool value, bool notify) {
    // An unchanged state returns before Click, so setting the same value twice does not click
    // twice.
    if (value == FDown) return;
    SetDown(value);
    if (notify) Click();
}

void TCustomQuickBtn::SetValueEx(std::int32_t value, bool notify) {
    // Values above 0 mean down: 1 and 5 both press the button, 0 and -3 release it.
    SetDownNotify(value > 0, notify);
}

void TCustomQuickBtn::ApplyGetText() {
    if (!OnGetText) return;
    // The handler edits a copy of the caption, which then goes back through SetCaption.
    std::u16string text = Caption();
    OnGetText(this, FValue, text);
    SetCaption(text);
}

void TCustomQuickBtn::SyncValueWithDown() {
    const std::int32_t value = FDown ? 1 : 0;
    if (FValue != value) FValue = value;
    // The text is asked for again even if the value was already right.
    ApplyGetText();
}

void TCustomQuickBtn::SetHot(bool hot) {
    if (hot) {
        // Not while another window holds the mouse.
        const winsys::Wnd capture = winsys::capture_window();
        TPoint offset;
        TWinControl* window = WindowedAncestor(offset);
        // A refused request goes on as false, so it also ends a hot state that was set earlier.
        hot = Enabled() && (capture == 0 || (window && capture == window->WindowHandle()));
    }
    if (hot == FHot) return;
    FHot = hot;
    if (FFXWhen == FX_OnOver) StartFade(hot, false);
    if (HasOption(tbOnOver)) Invalidate();
}

void TCustomQuickBtn::MouseEnter() {
    TCustomSelector::MouseEnter();
    SetHot(true);
}

void TCustomQuickBtn::MouseLeave() {
    TCustomSelector::MouseLeave();
    SetHot(false);
}

void TCustomQuickBtn::CMEnabledChanged(TMessage& m) {
    TCustomSelector::CMEnabledChanged(m);
    if (!Enabled()) {
        SetHot(false);
        // Ends a press in progress; otherwise the next MouseMove could push the disabled button
        // down again.
        FTracking = 2;
        JumpDown(false); // also half-way through a fade, which SetDownNoAnim would finish
    }
    Invalidate();
}

void TCustomQuickBtn::CMColorChanged(TMessage& m) {
    TCustomSelector::CMColorChanged(m);
    FShade = ShadePair(ColorToRGB(Color()), 86);
    Invalidate();
}

void TCustomQuickBtn::CMTextChanged(TMessage& m) {
    TCustomSelector::CMTextChanged(m);
    Invalidate();
}

// ---- press and click --------------------------------------------------------------------------

bool TCustomQuickBtn::FromTouch(TShiftState shift) const {
    return FTouchInput || shift.Contains(ssTouch);
}

void TCustomQuickBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomSelector::MouseDown(button, shift, x, y);
    // A press whose release went elsewhere (the pointer left, or the menu took it) is over.
    FPress = TPressKind::None;
    if (HasOption(tbDownArrow) && (button == mbLeft || button == FPopupButton)) BounceArrow();
    // The two extra mouse buttons open the menu as well when the left button is the one that does.
    const bool popupButton =
        button == FPopupButton || ((button == mbX1 || button == mbX2) && FPopupButton == mbLeft);
    // A BeforePopup handler is enough without a menu, as DoPopup then just calls it. Either way
    // the press ends here and does not click.
    if (FClicksAccepted && popupButton && (PopupMenu() || BeforePopup)) {
        // Popup_Normal menus open through the context-menu path.
        if (FPopupAlign != Popup_Normal) {
            // Set before DoPopup, which returns after the menu has closed, so a release arriving
            // in between is not taken for a click.
            FPress = TPressKind::Popup;
            DoPopup();
        }
        return;
    }
    if (button != mbLeft) return;
    FPress = TPressKind::Left;
    if (HasOption(tbFocusParent) && Parent() && Parent()->CanFocus()) Parent()->SetFocus();
    // FTracking is 2 when no press is followed, 0 when the press found the button up and 1 when it
    // found it down. A value left by a press whose release was lost is kept, so the original state
    // is not forgotten.
    if (FTracking == 2) FTracking = FDown ? 1 : 0;
    if (HasOption(tbNoRelease) && FDown) {
        FTracking = 2;
        SetMouseCapture(false);
        return;
    }
    const bool touch = FromTouch(shift);
    SetDown(FTracking == 0);
    SetHot(true);
    if (HasOption(tbDirectClick)) {
        // The click fires during the press, so a toggle is final: with tracking ended, moving out
        // or losing the capture no longer reverts it.
        if (StayDown())
            FTracking = 2;
        else if (touch && FFXWhen == FX_OnOver)
            Pulse(true);
        Click();
    }
    if (touch) SetHot(true);
}

void TCustomQuickBtn::MouseMove(TShiftState shift, int x, int y) {
    TCustomSelector::MouseMove(shift, x, y);
    if (HasOption(tbNoLostFocus) || FTracking == 2) return;
    const bool inside = ClientRect().Contains(TPoint{x, y});
    // Inside, the button shows the opposite of its state before the press, and outside that state
    // itself: with FTracking 0 it is down inside and up outside, with 1 the reverse.
    SetDown((FTracking == 1) != inside);
    SetHot(inside);
}

void TCustomQuickBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const bool touch = FromTouch(shift);
    // Only the release of a left press on the button clicks: not that of a press that opened the
    // menu, nor a release whose press was somewhere else.
    const bool leftPress = std::exchange(FPress, TPressKind::None) == TPressKind::Left;
    // An up at (-1, -1) is the capture taken away (quick_win_control): the press is cancelled and
    // the button shows the state it had before it.
    const bool cancelled = x == -1 && y == -1;
    if (cancelled && FTracking != 2) SetDown(FTracking == 1);
    // FHot stands for the pointer being over the button, so dragging out before the release gives
    // no click.
    if (button == mbLeft && !HasOption(tbDirectClick) && FHot && leftPress && !cancelled) {
        if (touch && !StayDown() && FFXWhen == FX_OnOver) Pulse(true);
        Click();
    }
    TCustomSelector::MouseUp(button, shift, x, y);
    if (Enabled() && (button == mbLeft || FTracking != 2)) {
        FTracking = 2;
        // Comes after Click, so a click handler still finds an ordinary button down.
        if (!StayDown() && !HasOption(tbOnOver)) SetDown(false);
        if (touch) SetHot(false);
        SetMouseCapture(false);
    }
}

void TCustomQuickBtn::DoTouch(const winsys::TouchInput& input) {
    TCustomSelector::DoTouch(input);
    TTouchEngine& e = TouchEngine();
    if (e.Count() == 0) return;
    const TTouchPoint& p = e.Point(0);
    // floor rather than a plain cast, which would turn -0.5 into 0 and count a point just outside
    // as inside.
    const int x = static_cast<int>(std::floor(p.X)), y = static_cast<int>(std::floor(p.Y));
    FTouchInput = true;
    if (e.IsDown(0)) {
        // A finger that went down elsewhere and slid onto the button starts no press.
        if (e.BeganHere(0)) {
            e.Take(0);
            MouseDown(mbLeft, TShiftState{ssLeft, ssTouch}, x, y);
        }
    } else if (e.IsUp(0)) {
        MouseUp(mbLeft, TShiftState{ssTouch}, x, y);
    } else {
        MouseMove(TShiftState{ssLeft, ssTouch}, x, y);
    }
    FTouchInput = false;
}

void TCustomQuickBtn::CMDialogChar(TMessage& m) {
    const auto ch = static_cast<char16_t>(m.WParam);
    // Bit 30 of a character message tells that the key was already down, so holding it does not
    // click repeatedly.
    const bool repeat = (m.LParam & (std::intptr_t{1} << 30)) != 0;
    if (FAccelKey == 255 || repeat || winsys::capture_window() != 0 || ch == 0) return;
    // FAccelKey must match exactly, whereas the caption's letter matches in either ASCII case; 255
    // switches both off.
    if (ch != FAccelKey) {
        const char16_t accel = CaptionAccelerator(Caption());
        if (accel == 0 || Upper(accel) != Upper(ch)) return;
    }
    // Returns with the result unset, so a disabled button does not claim the key.
    if (!Enabled()) return;
    // The toggle clicks through SetDownNotify, so a separate Click here would fire twice.
    if (StayDown())
        SetDownNotify(!FDown, true);
    else
        Click();
    m.Result = 1;
}

// ---- messages ---------------------------------------------------------------------------------

void TCustomQuickBtn::WndProc(TMessage& message) {
    if (message.Msg == CM_HITTEST && PreciseHitTest() && IsVectorFrameStyle(FStyle) &&
        FStyle != FS_VectorTransparent) {
        const TPoint p{winsys::param_x(message.LParam), winsys::param_y(message.LParam)};
        // One pixel is enough, as the test asks about a single point.
        const TScratchLease probe = TDIB::ScratchSurface(1, 1, true);
        const TBtnFrameDesc desc = FrameDesc(TBtnFrameRect{0, 0, float(Width()), float(Height())});
        const bool inside = BtnFrameHitTest(desc, *probe, float(p.X), float(p.Y));
        message.Result = inside ? winsys::hit::Client : winsys::hit::Nowhere;
        return;
    }
    TCustomSelector::WndProc(message);
    if (message.Msg == WM_CONTEXTMENU) message.Result = 1; // never passed on
}

TPopupMenu* TCustomQuickBtn::GetPopupMenu() const {
    // Other alignments open through MouseDown and DoPopup; hiding their menu here keeps the
    // context-menu path from opening it too.
    return FPopupAlign == Popup_Normal ? PopupMenu() : nullptr;
}

void TCustomQuickBtn::DoContextPopup(TPoint mouse_pos, bool& handled) {
    if (GetPopupMenu()) SetHot(false);
    TCustomSelector::DoContextPopup(mouse_pos, handled);
}

void TCustomQuickBtn::ChangeScale(int M, int D) {
    // Equal factors change nothing, and a D of 0 cannot be divided by.
    if (M == D || D == 0) return;
    const bool shrunk = FShrunk;
    FShrunk = false; // scaling moves and sizes a shrunk button too
    TCustomSelector::ChangeScale(M, D);
    FShrunk = shrunk;
    // The remembered client area scales along with the bounds, or GlyphRectIn would place the
    // glyph off the shrunk button.
    FShrinkContent = Rect(MulDiv(FShrinkContent.Left, M, D), MulDiv(FShrinkContent.Top, M, D),
                          MulDiv(FShrinkContent.Right, M, D), MulDiv(FShrinkContent.Bottom, M, D));
    FSpacing = MulDiv(FSpacing, M, D);
    // A PPI below 96, unset included, counts as 96, so scaling by 3 to 2 sets 144. A list's strip
    // is left alone because others share it.
    if (OwnsGlyph() && !FGlyph->GetEmpty()) FGlyph->SetPPI(MulDiv(std::max(FGlyph->PPI(), 96), M, D));
    UpdateGlyphLayout();
    Invalidate();
}

// ---- life cycle -------------------------------------------------------------------------------

void TCustomQuickBtn::Loaded() {
    TCustomSelector::Loaded();
    if (IsDesigning()) {
        FOptions &= ~tbTrashGlyph;
        if (IsVectorFrameStyle(FStyle) && OwnsGlyph() && FGlyph->GetEmpty()) FGlyph->SetOWCount(1);
        // At design time nothing is copied from the source and the fade settings stay as stored,
        // since the steps below would overwrite the properties being edited.
        return;
    }
    // The end of the SourceButton chain (a chain that loops ends where it meets itself).
    TCustomQuickBtn* source = FSourceButton;
    // The guard ends a looping chain after 64 steps; the button reached then serves as source
    // unless it is this one.
    for (int guard = 0; source && source->FSourceButton && guard < 64; ++guard)
        source = source->FSourceButton;
    if (source && source != this) {
        // A button on a list's strip keeps it; the list's strip is not the button's to overwrite.
        if (!FBmpList && source->FGlyph && !source->FGlyph->GetEmpty()) Glyph()->Assign(source->FGlyph);
        // Must run before the copies below, which replace its offsets and size with the source's.
        UpdateGlyphLayout();
        // The offsets are taken over when both buttons start from the same cell; otherwise this
        // button keeps its own.
        if (source->FOWIndex == FOWIndex) {
            FDownOffset = source->FDownOffset;
            FDisabledOffset = source->FDisabledOffset;
            FHotOffset = source->FHotOffset;
        }
        FGlyphW = source->FGlyphW;
        FGlyphH = source->FGlyphH;
    }
    // A drop-down button without a fade gets a hover fade, since the arrow's turn and opacity
    // follow the fade position. tbOnOver is cleared, as MouseUp would otherwise leave the button
    // down.
    if (HasOption(tbDownArrow) && FFXType == FX_None) {
        FFXType = FX_Color;
        FFXWhen = FX_OnOver;
        FFXAttack = 85;
        FFXRelease = 64;
        FOptions &= ~tbOnOver;
    }
    // Vector styles draw no bitmap of their own; an empty one is dropped.
    if (IsVectorFrameStyle(FStyle) && OwnsGlyph() && FGlyph->GetEmpty()) {
        FOwnGlyph.reset();
        // FGlyph pointed at the bitmap just released, so it is cleared before the layout looks at
        // it.
        FGlyph = nullptr;
        UpdateGlyphLayout();
    }
    if (OnGetText) ApplyGetText();
}

// ---- helpers ----------------------------------------------------------------------------------

const TDispMetrics& TCustomQuickBtn::Metrics() const {
    const TDispMetrics* m = QuickCanvas()->Metrics();
    // A canvas without metrics of its own falls back to those of the main display.
    return m ? *m : DispMetrics::Main;
}

TColor TCustomQuickBtn::BackgroundColour() const {
    // Without a parent the button's own colour stands in for what lies behind it.
    return Parent() ? ColorToRGB(Parent()->Color()) : ColorToRGB(Color());
}

double TCustomQuickBtn::CaptionLineHeight() {
    return QuickFont()->LineHeight();
}
