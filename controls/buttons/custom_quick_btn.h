// The button family's base: a window-less selector whose value is its Down state, drawn as a
// frame (controls/frames), an optional glyph strip cell, an optional caption and an optional
// drop-down arrow, that can open a popup menu aligned to one of its sides.
//
// How it behaves, in the order things happen:
//   1. a left press takes the tracked state (Down at the press) and shows the opposite; moving out
//      while pressed shows the tracked state again, moving back in the opposite;
//   2. the click fires on the release over the button, or on the press with tbDirectClick;
//      tbStayDown (Options2) keeps the new state after the release, so the button toggles;
//   3. every change of Down, of the hot state (FX_OnOver) and the popup starts a fade: a position
//      0..FadeFull stepped on the shared animation clock by FXAttack or FXRelease units per
//      millisecond; without the clock, with "Fancy animations" 0, or while the button cannot be
//      seen, the change is immediate;
//   4. Paint reads Down, Hot, the fade position and the two flash levels, never changes them.
#pragma once

#include "controls/buttons/btn_fade.h"
#include "controls/buttons/btn_types.h"
#include "controls/frames/btn_frame.h"
#include "controls/wheels/custom_selector.h"
#include "forms/events.h"
#include "text/quick_text.h"

#include <cstdint>
#include <memory>
#include <string>

class TDIB;
class TDIBmp;
class TDIBmpList;
class TDispMetrics;
class TCustomQuickBtn;

using TBeforePopupEvent = TEvent<void(TObject* Sender, TPoint& P)>;
using TOnVectorDigiGetText = TEvent<void(TObject* Sender, std::int32_t Value, std::u16string& Text)>;
// Replaces the caption drawing: the rectangle the caption would be laid out in, and its colour.
using TPaintCaptionEvent = TEvent<void(TObject* Sender, const TQuickTextRect& Rect, TColor Colour)>;

// The colours a button with tbOwnPopupProp hands to its menu's window: the base and text colours
// its colour scheme is built from, and whether the scheme is faded (weight 160) afterwards.
struct TBtnPopupColours {
    TColor Base = 0;
    TColor Text = 0;
    bool Faded = false;
};

class TCustomQuickBtn : public TCustomSelector {
public:
    explicit TCustomQuickBtn(TComponent* AOwner);
    ~TCustomQuickBtn() override;

    // ---- published properties ----
    TTransBtnOptions Options() const { return FOptions; }
    void SetOptions(TTransBtnOptions options);
    bool HasOption(TTransBtnOptions o) const { return (FOptions & o) != 0; }
    TTransBtnOptions2 Options2() const { return FOptions2; }
    void SetOptions2(TTransBtnOptions2 options) { FOptions2 = options; }
    bool StayDown() const { return (FOptions2 & tbStayDown) != 0; }
    void SetStayDown(bool on) { SetOptions2(on ? FOptions2 | tbStayDown : FOptions2 & ~tbStayDown); }
    TBtnFrameStyle Style() const { return FStyle; }
    void SetStyle(TBtnFrameStyle style);
    std::int32_t Spacing() const { return FSpacing; }
    void SetSpacing(std::int32_t spacing);
    TTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TTextAlign align);
    // 255: no accelerator.
    std::uint8_t AccelKey() const { return FAccelKey; }
    void SetAccelKey(std::uint8_t key) { FAccelKey = key; }
    TColor ExtraColor() const { return FExtraColor; }
    void SetExtraColor(TColor colour);
    TQuickBorderStyleEx BorderStyleEx() const { return FBorderStyleEx; }
    void SetBorderStyleEx(TQuickBorderStyleEx set);
    TQuickBorderStyle BorderStyle() const { return BorderStyleOf(FBorderStyleEx); }
    void SetBorderStyle(TQuickBorderStyle style);
    TFXType FXType() const { return FFXType; }
    void SetFXType(TFXType type);
    TFXWhen FXWhen() const { return FFXWhen; }
    void SetFXWhen(TFXWhen when) { FFXWhen = when; }
    TFXBlink FXBlink() const { return FFXBlink; }
    void SetFXBlink(TFXBlink blink) { FFXBlink = blink; }
    TFXSpeed FXAttack() const { return FFXAttack; }
    void SetFXAttack(TFXSpeed speed) { FFXAttack = speed; }
    TFXSpeed FXRelease() const { return FFXRelease; }
    void SetFXRelease(TFXSpeed speed) { FFXRelease = speed; }
    // Top-left, top-right, bottom-right, bottom-left.
    const TBtnCorners& Corners() const { return FCorners; }
    void SetCorner(int index, TBtnCornerStyle corner);
    TBtnCornerStyle TopLeftCorner() const { return FCorners[0]; }
    TBtnCornerStyle TopRightCorner() const { return FCorners[1]; }
    TBtnCornerStyle BottomRightCorner() const { return FCorners[2]; }
    TBtnCornerStyle BottomLeftCorner() const { return FCorners[3]; }
    void SetTopLeftCorner(TBtnCornerStyle c) { SetCorner(0, c); }
    void SetTopRightCorner(TBtnCornerStyle c) { SetCorner(1, c); }
    void SetBottomRightCorner(TBtnCornerStyle c) { SetCorner(2, c); }
    void SetBottomLeftCorner(TBtnCornerStyle c) { SetCorner(3, c); }
    TBtnCornerStyle AllCorners() const { return FCorners[0]; }
    void SetAllCorners(TBtnCornerStyle corner);
    // The glyph strip, created on first use (owned unless it came from a BmpList).
    TDIBmp* Glyph();
    TDIBmp* GlyphIfAny() const { return FGlyph; }
    TDIBmpList* BmpList() const { return FBmpList; }
    void SetBmpList(TDIBmpList* list);
    std::int32_t NumGlyphs() const;
    void SetNumGlyphs(std::int32_t count);
    std::int32_t OWIndex() const { return FOWIndex; }
    void SetOWIndex(std::int32_t index);
    TCustomQuickBtn* SourceButton() const { return FSourceButton; }
    void SetSourceButton(TCustomQuickBtn* button);
    bool ShowDisabled() const { return FShowDisabled; }
    void SetShowDisabled(bool on);
    bool PreciseHitTest() const { return QuickFlags() & qfPreciseHitTest; }
    void SetPreciseHitTest(bool on) { SetQuickFlag(qfPreciseHitTest, on); }
    TPopupAlign PopupAlign() const { return FPopupAlign; }
    void SetPopupAlign(TPopupAlign align) { FPopupAlign = align; }
    TMouseButton PopupButton() const { return FPopupButton; }
    void SetPopupButton(TMouseButton button) { FPopupButton = button; }

    TBeforePopupEvent BeforePopup;
    TOnVectorDigiGetText OnGetText;
    TNotifyEvent OnPaint;
    TPaintCaptionEvent OnPaintCaption;

    // ---- run-time state ----
    bool Down() const { return FDown; }
    virtual void SetDown(bool value);
    // Changes Down when it differs, with the click when notify is true.
    void SetDownNotify(bool value, bool notify);
    // Down at its end look at once, unless a fade is half-way (then a plain SetDown).
    void SetDownNoAnim(bool value);
    // A one-shot fade towards on and back.
    void Pulse(bool on) { StartFade(on, true); }
    // Sets the frame flash (0..1) that decays to 1 % in 450 ms.
    void Flash(float level);
    // The arrow's bounce of a press (with "Fancy animations" 2 or more).
    void BounceArrow();
    bool Hot() const { return FHot; }
    void SetHot(bool hot);
    // 2 when idle, else Down (0 or 1) at the press.
    std::int32_t Tracking() const { return FTracking; }
    const TBtnFade& Fade() const { return FFade; }
    bool FadeTicking() const { return FFadeTicking; }
    float FadeAmount() const { return static_cast<float>(FFade.Position) / FadeFull; }
    float ArrowBounce() const { return FArrowBounce; }
    float FrameFlash() const { return FFrameFlash; }
    // Glyph cells relative to OWIndex (0: none) and the cell size on the display.
    std::int32_t DownOffset() const { return FDownOffset; }
    std::int32_t DisabledOffset() const { return FDisabledOffset; }
    std::int32_t HotOffset() const { return FHotOffset; }
    std::int32_t GlyphWidth() const { return FGlyphW; }
    std::int32_t GlyphHeight() const { return FGlyphH; }
    // Where the glyph goes in a content rectangle (see Paint).
    TRect GlyphRectIn(const TRect& content);
    // True once the button shrank itself to its glyph.
    bool ShrunkToGlyph() const { return FShrunk; }

    // Starts a fade towards on (true) or off, a one-shot rise and fall with pulse.
    void StartFade(bool target, bool pulse);
    // The animation clock's callback.
    void FadeTick(TObject*);

    // The selector's value: Down := value > 0, with the click when notify and it changed.
    void SetValueEx(std::int32_t value, bool notify) override;
    void SetHighVisibility(THighVisibilityMode mode) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    void Paint() override;
    void ChangeScale(int M, int D) override;
    void WndProc(TMessage& message) override;
    TPopupMenu* GetPopupMenu() const override;
    // Draws the glyph (the bitmap cell; check boxes draw their LED) into the rectangle.
    virtual void PaintGlyph(TDIB& dib, const TRect& r);
    // The glyph cells and size, recomputed when the glyph, the options or FXType change.
    virtual void UpdateGlyphLayout();

    // The popup of a press with the popup button (PopupAlign not Popup_Normal).
    void DoPopup();
    // Where the menu is anchored, in client coordinates.
    TPoint PopupAnchor() const;
    // True while the button's menu is open.
    bool InPopup() const { return FInPopup; }
    // What the menu's window takes from the button (tbOwnPopupProp).
    TBtnPopupColours PopupColours();

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoContextPopup(TPoint mouse_pos, bool& handled) override;
    void DoTouch(const winsys::TouchInput& input) override;
    void CMEnabledChanged(TMessage& m) override;
    void CMColorChanged(TMessage& m) override;
    void CMTextChanged(TMessage& m) override;
    void CMDialogChar(TMessage& m) override;
    void Notification(TComponent* component, TOperation operation) override;

    // OnGetText's caption for the current value.
    void ApplyGetText();
    // The selector value follows Down (0 or 1), and the caption the value.
    void SyncValueWithDown();

    const TDispMetrics& Metrics() const;
    // The frame description of the button at its current state, over the rectangle.
    TBtnFrameDesc FrameDesc(const TBtnFrameRect& r);
    TColor BackgroundColour() const;
    TColor FontColour();
    // The caption line height of the button's font.
    double CaptionLineHeight();
    // The glyph's size on the display (check boxes answer their LED square).
    virtual TPoint GlyphExtent();
    // The button's own glyph bitmap, when it owns it.
    bool OwnsGlyph() const { return FGlyph && FGlyph == FOwnGlyph.get(); }

    bool FDown = false;
    TBtnFade FFade;

private:
    bool FromTouch(TShiftState shift) const;
    bool CanAnimate() const;
    // Down and the fade at their end state at once, whatever the fade was doing.
    void JumpDown(bool value);
    bool AddFadeTick(bool callNow);
    void GlyphChanged();
    void ApplyStyleFlags();
    void ShrinkToGlyph();
    // Opens the menu at the screen point and returns when it has closed.
    void HandOverPopup(TPopupMenu& menu, TPoint screen);
    void PaintCaptionAndArrow(TDIB& dib, const TBtnFrameRect& content, const TRect& glyph);
    std::uint32_t CaptionFlags(const TRect& glyph, TQuickTextRect& rect) const;
    double CaptionRightEdge(const TQuickTextRect& rect, std::uint32_t flags);
    void DrawCaption(TDIB& dib, TQuickTextRect rect, std::uint32_t flags, TColor colour);
    // The fade amount the caption colour follows: the fade, or Down without one.
    float CaptionAmount() const;
    TColor CaptionColour();
    void PaintBlendGlyph(TDIB& dib, const TRect& r, const TRect& base, int targetCell, int weight);
    void PaintRasterGlyph(TDIB& dib, const TRect& r, int targetCell, float amount);
    TRect CellRect(int cell) const;

    TTransBtnOptions FOptions = tbHasDownGlyph | tbAutoSize;
    TTransBtnOptions2 FOptions2 = tbStayDown;
    TBtnFrameStyle FStyle = FS_Bitmap;
    std::int32_t FSpacing = 2;
    TTextAlign FTextAlign = ttaCenter;
    std::uint8_t FAccelKey = 255;
    TColor FExtraColor = 0;
    TQuickBorderStyleEx FBorderStyleEx = bsxDouble;
    TFXType FFXType = FX_None;
    TFXWhen FFXWhen = FX_OnPress;
    TFXBlink FFXBlink = FX_NoBlink;
    TFXSpeed FFXAttack = 85;
    TFXSpeed FFXRelease = 64;
    TBtnCorners FCorners = SquareCorners;
    TPopupAlign FPopupAlign = Popup_Bottom;
    TMouseButton FPopupButton = mbRight;

    TDIBmp* FGlyph = nullptr; // FOwnGlyph's, or the BmpList's
    std::unique_ptr<TDIBmp> FOwnGlyph;
    TDIBmpList* FBmpList = nullptr;
    TCustomQuickBtn* FSourceButton = nullptr;
    std::int32_t FOWIndex = 0;
    std::int32_t FDownOffset = 0;
    std::int32_t FDisabledOffset = 0;
    std::int32_t FHotOffset = 0;
    std::int32_t FGlyphW = 0, FGlyphH = 0;
    TRect FShrinkContent; // the bounds before the button shrank to its glyph, in the new ones
    bool FShrunk = false;

    std::int32_t FTracking = 2;
    bool FHot = false;
    bool FShowDisabled = false;
    bool FClicksAccepted = true;
    bool FTouchInput = false; // the handlers run for a touch
    bool FInPopup = false;
    // What the press in progress was: the release clicks only for a left press of this button.
    enum class TPressKind : std::uint8_t { None, Left, Popup };
    TPressKind FPress = TPressKind::None;
    float FArrowBounce = 0;
    float FFrameFlash = 0;
    std::int64_t FFadeStepped = 0;
    bool FFadeTicking = false; // the tick is on the clock
    bool FInLayout = false;
    TShadeRecord FShade;
};
