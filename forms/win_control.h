// The windowed control: a control with a window of its own, created on first need, that holds
// child controls. Its window procedure routes mouse messages to the window-less child under the
// pointer (or to the control holding the capture), tracks which control the pointer is over for
// mouse enter and leave, runs the paint path (own background, then window-less children in
// z-order), and lays out its children by Align and Anchors.
#pragma once

#include "forms/control.h"
#include "winsys/paint.h"
#include "winsys/types.h"
#include "winsys/window.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;

using TKeyEvent = TEvent<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char16_t& Key)>;

struct TAlignInfo {
    TAlign Align = alNone;
    int ControlIndex = 0;
};
using TAlignPositionEvent =
    TEvent<void(TObject* Sender, TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                TRect& AlignRect, const TAlignInfo& AlignInfo)>;

// What a windowed control asks of its window.
struct TCreateParams {
    std::u16string Caption;
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    TRect Bounds;
    winsys::Wnd WndParent = 0;
    winsys::Wnd WndOwner = 0;
};

// Key modifiers held now, as a shift state.
TShiftState KeyboardStateToShiftState();

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    void BeforeDestruction() override;
    bool HasWindow() const override { return true; }

    // Children, bottom of the z-order first.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const;
    // The topmost child under a client point that is visible, answers the hit test and (unless
    // allow_disabled) is enabled; windowed children only when allow_windowed.
    TControl* ControlAtPos(TPoint pos, bool allow_disabled, bool allow_windowed = false) const;
    // The deepest control under a client point: ControlAtPos with windowed children, followed down
    // through them; none when no child is there.
    TControl* DeepestControlAtPos(TPoint pos) const;
    void SetChildZOrder(TControl* child, bool top);
    void Broadcast(TMessage& message);

    // The window, created on first use; 0 when it cannot be made.
    winsys::Wnd Handle();
    winsys::Wnd WindowHandle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != 0; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    void RecreateWnd();
    // A window that is not a control's, taken as the parent of this control's window (a control
    // without a parent control only).
    winsys::Wnd ParentWindow() const { return parent_window_; }
    void SetParentWindow(winsys::Wnd window);
    // The control that owns a window of this framework, or none.
    static TWinControl* FindControl(winsys::Wnd window);

    bool Showing() const override;
    TPoint ClientOrigin() const override;

    bool TabStop = false;
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    // Alignment of children: suspended while disabled, run once when enabled again.
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return align_level_ > 0; }
    void Realign();
    TMargins* Padding() const { return padding_.get(); }
    virtual void AdjustClientRect(TRect& rect) const;

    void Invalidate() override;
    void InvalidateRect(const TRect& r) override;
    void Update() override;
    void ChangeScale(int M, int D) override;
    void SetParent(TWinControl* parent) override;
    void Loaded() override;
    void WndProc(TMessage& message) override;
    // The window system's own handling of a message.
    void DefaultHandler(TMessage& message);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TAlignPositionEvent OnAlignPosition;

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Shows or hides the window to match Visible and the parent, creating it when it shows.
    void UpdateControlState();
    void UpdateBounds(int left, int top, int width, int height) override;
    virtual void AlignControls(TControl* control, TRect& rect);
    virtual void CustomAlignPosition(TControl* control, int& left, int& top, int& width, int& height,
                                     TRect& align_rect, const TAlignInfo& info);

    // The paint path: WMPaint begins painting, PaintHandler draws own background (PaintWindow)
    // and the window-less children (PaintControls) into the target.
    virtual void WMPaint(TMessage& message);
    virtual void PaintHandler(const winsys::PaintInfo& info);
    virtual void PaintWindow(TCanvas& canvas);
    void PaintControls(const winsys::PaintInfo& info, TControl* first);

    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // A mouse message for a window-less child: delivered to it in its coordinates.
    bool IsControlMouseMsg(TMessage& message);

    void CMVisibleChanged(TMessage& m) override;
    void CMEnabledChanged(TMessage& m) override;
    void CMColorChanged(TMessage& m) override;
    void CMFontChanged(TMessage& m) override;
    void CMShowHintChanged(TMessage& m) override;
    void CMTextChanged(TMessage& m) override;
    void CMDialogChar(TMessage& m) override;

private:
    friend class TControl;
    friend struct ControlWindowClass;
    void AlignControl(TControl* control);
    void DoAlign(TControl* control, TRect& rect, TAlign align);
    void ApplyAnchors();
    void TrackMouseControl(TPoint client);
    void HandleSetCursor(TMessage& message);
    void HandleKey(TMessage& message);
    void HandleMouseActivate(TMessage& message);
    void PaddingChanged(TObject* sender);
    // Drops the thread's pointer-tracking reference to a control that goes away.
    static void ForgetControl(const TControl* control);

    std::vector<TControl*> controls_;
    winsys::Wnd handle_ = 0;
    winsys::Wnd parent_window_ = 0;
    std::unique_ptr<TMargins> padding_;
    int align_level_ = 0;
    bool align_pending_ = false;
};
