// The control: a component with bounds inside a parent windowed control, drawn and hit by
// the mouse. Window-less controls (TGraphicControl) live entirely in their parent's window;
// the parent routes mouse messages to them (to the one under the pointer, or to the control
// that holds the capture) and paints them in z-order.
//
// Property setters return early when nothing changes, then tell the control and its children
// once through the CM_ notifications, so descendants react by overriding the matching handler.
#pragma once

#include "forms/component.h"
#include "forms/cursors.h"
#include "forms/events.h"
#include "forms/font.h"
#include "forms/margins.h"
#include "forms/messages.h"
#include "forms/set.h"
#include "util/colour.h"
#include "util/geometry.h"
#include "winsys/input.h"
#include "winsys/region.h"
#include "winsys/types.h"

#include <memory>
#include <string>

class TWinControl;
class TPopupMenu;
class TCustomForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;

enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
using enum TAnchorKind;

enum class TControlStyleFlag {
    csAcceptsControls,  // holds child controls
    csCaptureMouse,     // a left press captures the mouse until the release
    csClickEvents,      // press and release over the control make a click
    csSetCaption,       // the name is the initial caption
    csOpaque,           // covers its whole client area
    csDoubleClicks,     // a second quick press is a double click
    csNoStdEvents,      // no OnMouseDown, OnMouseMove, OnMouseUp
    csParentBackground, // shows the parent's background
    csGestures,         // takes part in the system's gesture recognition
    csQuickTransparent, // lets what is behind it show through (instead of csOpaque)
    csTouch,            // handles touch input itself
};
using TControlStyle = TSet<TControlStyleFlag>;
using enum TControlStyleFlag;

enum class TControlStateFlag {
    csClicked,          // a press that may become a click is in progress
    csPaintCopy,        // painting a copy of the control elsewhere
    csDestroyingHandle, // its window is being destroyed
    csAligning,         // being placed by its parent's layout
};
using TControlState = TSet<TControlStateFlag>;
using enum TControlStateFlag;

enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbX1, mbX2 };
using enum TMouseButton;

enum class TShiftStateFlag {
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble,
    ssTouch,
    ssPen,
    ssX1,
    ssX2
};
using TShiftState = TSet<TShiftStateFlag>;
using enum TShiftStateFlag;

// Shift state of a mouse message's key bits.
TShiftState KeysToShiftState(std::uintptr_t keys);

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TTouchEvent = TEvent<void(TObject* Sender, const winsys::TouchInput& Input)>;

enum class TMouseActivate { maDefault, maActivate, maActivateAndEat, maNoActivate, maNoActivateAndEat };
using enum TMouseActivate;
using TMouseActivateEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y,
                                        int HitTest, TMouseActivate& MouseActivate)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    // Parent chain and z-order.
    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }
    // Moves the control to the top (or bottom) of its parent's z-order.
    virtual void SetZOrder(bool top);
    virtual bool HasWindow() const { return false; }

    // Bounds, in the parent's client coordinates.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientSize(int width, int height);

    // Coordinates: client ↔ screen, client ↔ parent.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TPoint ClientToParent(TPoint p, const TWinControl* ancestor = nullptr) const;
    TPoint ParentToClient(TPoint p, const TWinControl* ancestor = nullptr) const;

    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible up to the top of the parent chain, and the top is a shown window.
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parent_color_; }
    void SetParentColor(bool value);
    TFont* Font() const { return font_.get(); }
    void SetFont(const TFont* value) { font_->Assign(value); }
    bool ParentFont() const { return parent_font_; }
    void SetParentFont(bool value);

    const std::u16string& Caption() const { return text_; }
    void SetCaption(std::u16string_view value) { SetText(value); }
    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string_view value);

    const std::u16string& Hint() const { return hint_; }
    void SetHint(std::u16string_view value) { hint_ = value; }
    bool ShowHint() const { return show_hint_; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parent_show_hint_; }
    void SetParentShowHint(bool value);

    TPopupMenu* PopupMenu() const { return popup_menu_; }
    void SetPopupMenu(TPopupMenu* value);
    // The menu a context popup opens; by default PopupMenu, or a parent's.
    virtual TPopupMenu* GetPopupMenu() const;

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value);
    TMargins* Margins() const { return margins_.get(); }
    bool AlignWithMargins() const { return align_with_margins_; }
    void SetAlignWithMargins(bool value);

    TControlStyle ControlStyle;
    TControlState ControlState;

    // Opacity with which the control is composed: 256 opaque, 0 or less not drawn, else blended.
    int FPaintAlpha = 256;
    // The rectangle (own coordinates) the control covers completely.
    virtual TRect GetRect_Opacity() const;
    // The rectangle (own coordinates) the control may draw into.
    virtual TRect GetRect_Outside() const { return Rect(0, 0, width_, height_); }
    // The region the control may draw into; the caller owns the result.
    virtual winsys::Region GetRgn_BaseClip() const { return winsys::Region(GetRect_Outside()); }
    // Draws the control into its canvas; nothing by default.
    virtual void Paint() {}
    // Touch input on the control; raises OnTouch by default.
    virtual void DoTouch(const winsys::TouchInput& input);

    // Painting requests. Window-less controls invalidate their part of the parent's window.
    virtual void Invalidate();
    virtual void InvalidateRect(const TRect& r);
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }

    // Mouse capture: the captured control receives all mouse input of its window.
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Messages.
    std::intptr_t Perform(std::uint32_t msg, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);
    virtual void WndProc(TMessage& message);

    // Scaling by M/D: bounds, margins and (unless it follows the parent) the font.
    virtual void ChangeScale(int M, int D);

    void Loaded() override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TContextPopupEvent OnContextPopup;
    TNotifyEvent OnResize;
    TTouchEvent OnTouch;
    TMouseActivateEvent OnMouseActivate;

    virtual void Click();
    virtual void DblClick();

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos);
    virtual void DoContextPopup(TPoint mouse_pos, bool& handled);
    // Whether a press activates the window; maDefault leaves it to the parent and the system.
    virtual TMouseActivate MouseActivate(TMouseButton button, TShiftState shift, int x, int y, int hit_test);
    virtual void Resize();
    virtual void MouseEnter();
    virtual void MouseLeave();

    // Notification handlers (CM_ messages); the base versions keep the control consistent.
    virtual void CMEnabledChanged(TMessage& m);
    virtual void CMVisibleChanged(TMessage& m);
    virtual void CMColorChanged(TMessage& m);
    virtual void CMFontChanged(TMessage& m);
    virtual void CMParentColorChanged(TMessage& m);
    virtual void CMParentFontChanged(TMessage& m);
    virtual void CMParentShowHintChanged(TMessage& m);
    virtual void CMTextChanged(TMessage& m);
    virtual void CMShowHintChanged(TMessage& m);
    virtual void CMCursorChanged(TMessage& m);
    virtual void CMHitTest(TMessage& m);
    virtual void CMDialogChar(TMessage& m);
    virtual void CMMouseEnter(TMessage& m);
    virtual void CMMouseLeave(TMessage& m);

    void Notification(TComponent* component, TOperation operation) override;

    // Stores new bounds and tells the parent (alignment, anchors); the windowed control moves
    // its window as well.
    virtual void UpdateBounds(int left, int top, int width, int height);
    void RequestAlign();
    void UpdateAnchorRules();
    virtual void FontChanged(TObject* sender);
    // Initial state of a class (forms start hidden, own colour and font) without notifications.
    void InitVisible(bool value) { visible_ = value; }
    void InitColor(TColor value) {
        color_ = value;
        parent_color_ = false;
    }
    void InitParentFont(bool value) { parent_font_ = value; }
    // Paints a window-less control into its part of the parent's paint target (origin at the
    // control, clip within it).
    virtual void PaintControl(const winsys::PixelTarget& target) {}

    // Parent-relative position of the control's top left in its window, and that window.
    TWinControl* WindowedAncestor(TPoint& offset) const;

private:
    friend class TWinControl;
    void HandleMouse(TMessage& m);
    void HandleContextMenu(TMessage& m);
    void MarginsChanged(TObject* sender);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = 0xFF000005; // window background
    bool parent_color_ = true;
    std::unique_ptr<TFont> font_;
    bool parent_font_ = true;
    std::u16string text_;
    std::u16string hint_;
    bool show_hint_ = false;
    bool parent_show_hint_ = true;
    TPopupMenu* popup_menu_ = nullptr;
    TCursor cursor_ = crDefault;
    TAlign align_ = alNone;
    TAnchors anchors_{akLeft, akTop};
    std::unique_ptr<TMargins> margins_;
    bool align_with_margins_ = false;

    // Distances kept by anchors, with the parent client size they were taken at.
    struct AnchorRules {
        int left = 0, top = 0, right = 0, bottom = 0;
        int parent_width = 0, parent_height = 0;
        bool valid = false;
    } anchor_rules_;
};

// The control that holds the mouse capture on this thread, if any.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// Forgets the captured control when the window capture went elsewhere.
void CaptureControlLost();
// The form a control belongs to (the top of its parent chain, when that is a form).
TCustomForm* GetParentForm(const TControl* control);
// The part of a hint before "|" and the part after it (the whole hint when there is no "|").
std::u16string GetShortHint(std::u16string_view hint);
std::u16string GetLongHint(std::u16string_view hint);
int MulDiv(int number, int numerator, int denominator);
