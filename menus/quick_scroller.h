// The scroll bar of the library: a track, a knob and two optional arrows along one axis. Its
// position is a double that can glide to new targets (two cascaded low-pass stages on the
// animation clock), be thrown with inertia after a drag, and be pulled into an elastic zone beyond
// its move range, from which it springs back on release. TNumBar is the same control with integer
// properties; the menu windows scroll their columns with one.
//
// Every position change goes through MoveTo; an interaction (a drag, an arrow held, a key, a wheel
// notch) ends with ReleaseInteraction, which starts the throw, the spring-back or the page snap.
#pragma once

#include "controls/buttons/quick_btn.h"
#include "controls/frames/btn_frame.h"
#include "controls/static/quick_bordered_control.h"
#include "forms/set.h"
#include "text/quick_font.h"
#include "util/colour.h"

#include <cmath>
#include <cstdint>
#include <memory>

class TQuickTimer;

enum class TTrackBarOrientation { trHorizontal, trVertical };
using enum TTrackBarOrientation;

enum class TNumBarOption : std::uint8_t {
    nbInteger,
    nbCanSelect,
    nbEndless,
    nbPages,
    nbSnapToPage,
    nbElastic,
    nbAutoElastic,
    nbHideArrows,
    nbArrowsOnly,
    nbShowNumber,
    nbNoGrip,
    nbNotPressed,
    nbSlideKnob,
    nbSlideKnobOnly,
    nbUpdateOnChange,
    nbSnapKnobWidth,
    nb1To1KnobWidth,
    nbPaint_Arrows,
    nbPaint_Handle,
    nbPaint_Background,
    nbIncrementalScroll,
    nbReversed
};
using enum TNumBarOption;
using TNumBarOptions = TSet<TNumBarOption>;

enum class TQuickScrollerStyle {
    ssDefault,
    ssSimple,
    ssSimpleOpaque,
    ssSimpleTransparent,
    ssSober,
    ssSoberOpaque,
    ssArrowEnds,
    ssRoundedEnds
};
using enum TQuickScrollerStyle;

using TSetKnobWidthEvent = TEvent<void(TObject* Sender, int& KnobWidth)>;

class TQuickScroller;

// The knob and the arrows are quick buttons that hand their pointer to the scroller, which does
// the moving; they only show their state.
class TQuickScrollerPart : public TQuickBtn {
public:
    explicit TQuickScrollerPart(TQuickScroller* scroller);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    TQuickScroller* FScroller;
};

class TQuickScrollerHandle : public TQuickScrollerPart {
public:
    using TQuickScrollerPart::TQuickScrollerPart;
};

// An arrow button: it points away from the track.
class TQuickScrollerBtn : public TQuickScrollerPart {
public:
    TQuickScrollerBtn(TQuickScroller* scroller, int direction);
    void Paint() override;

private:
    int FDirection;
};

// Flags of MoveTo.
inline constexpr int smSmooth = 1;    // may glide
inline constexpr int smSample = 2;    // records a drag sample
inline constexpr int smNoInertia = 4; // no inertia bookkeeping
inline constexpr int smEnd = 8;       // the interaction ends: throw or spring-back follows
inline constexpr int smSpan = 16;     // (value, length) is a span to clamp into the move range

class TQuickScroller : public TQuickBorderedControl {
public:
    explicit TQuickScroller(TComponent* AOwner);
    ~TQuickScroller() override;

    double Min() const { return FMin; }
    double Max() const { return FMax; }
    // Also resets the move range; with nbAutoElastic (and animations on) Min and Max widen so the
    // knob can be pulled beyond the move range.
    void SetRange(double min, double max);
    void SetMin(double value) { SetRange(value, FMax); }
    void SetMax(double value) { SetRange(FMin, value); }
    double MoveMin() const { return FMoveMin; }
    double MoveMax() const { return FMoveMax; }
    void SetMoveRange(double moveMin, double moveMax);
    // The position shown; while gliding it moves towards Target.
    double Position() const { return FPosition; }
    double Target() const { return FTarget; }
    void SetPosition(double value) { MoveTo(value, true, 0); }
    double SelLength() const { return FSelLength; }
    double SelMin = 0;
    double LineSize = 1;
    double PageSize = 10;
    float MoveSpeed = 1;
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation value);
    TNumBarOptions Options() const { return FOptions; }
    virtual void SetOptions(TNumBarOptions value);
    std::int32_t SmoothingTime = 0;
    std::int32_t InertiaTime = 0;
    std::int32_t ArrowsWidth() const { return FArrowsWidth; }
    void SetArrowsWidth(std::int32_t value);
    TQuickScroller* LinkedScroller = nullptr;
    // The caption of the knob (nbShowNumber shows the rounded position instead).
    std::u16string Text;
    TQuickFont QuickFont;
    TQuickScrollerStyle Style() const { return FStyle; }
    void SetStyle(TQuickScrollerStyle value);
    // Frame style of the knob and the arrows; FS_Transparent is kept as FS_VectorTransparent.
    TBtnFrameStyle BtnStyle() const { return FBtnStyle; }
    void SetBtnStyle(TBtnFrameStyle value);

    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;
    TSetKnobWidthEvent OnSetKnobWidth;

    // The single entry for position changes.
    void MoveTo(double value, bool notify, int flags);
    // The selection from a to b, at least SelMin long around its centre.
    void SetSpan(double a, double b, bool notify, int flags);
    // Ends an interaction (smEnd and smNoInertia apply).
    void ReleaseInteraction(int flags);
    // Stops gliding and throwing where the position is now.
    void StopSmoothing();
    bool Animating() const { return FAnimating; }

    // Layout, in pixels along the axis.
    int TrackStart() const { return FTrackStart; }
    int TrackLength() const { return FTrackLength; }
    int KnobStart() const { return FKnobStart; }
    int KnobLength() const { return FKnobLength; }
    bool KnobVisible() const { return FKnobVisible; }
    bool ArrowsShown() const { return FArrowsShown; }
    // Where a position shows: the elastic zone compresses overscroll.
    double DisplayPosition(double p) const;
    void Layout();

    void AnimTick(TObject* sender);
    void Paint() override;
    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    bool DoMouseWheel(TShiftState shift, int delta, TPoint mouse_pos) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;

    TQuickScrollerHandle* Knob() const { return FKnob; }
    TQuickScrollerBtn* Arrow(int side) const { return side == 0 ? FArrowBack : FArrowForward; }

protected:
    friend class TQuickScrollerPart;
    void CMColorChanged(TMessage& m) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    double Clamp(double value) const;
    double RestThreshold() const;
    bool Opaque() const;

private:
    int Along(int x, int y) const { return FOrientation == trHorizontal ? x : y; }
    int Length() const { return FOrientation == trHorizontal ? Width() : Height(); }
    double PositionAt(int pixel) const;
    void ArrowStep(int direction);
    void ArrowTimer(TObject* sender);
    void StartGlide(double target);
    void Changed();
    void EnsureOnClock();
    void StyleParts();
    void PlaceParts();

    double FMin = 0, FMax = 100, FMoveMin = 0, FMoveMax = 100;
    double FPosition = 0, FTarget = 0, FSelLength = 0;
    TTrackBarOrientation FOrientation = trHorizontal;
    TNumBarOptions FOptions{nbHideArrows, nbSlideKnob};
    std::int32_t FArrowsWidth = 23;
    TQuickScrollerStyle FStyle = ssDefault;
    TBtnFrameStyle FBtnStyle = FS_GolFlat2;

    int FTrackStart = 0, FTrackLength = 0, FKnobStart = 0, FKnobLength = 0;
    bool FKnobVisible = false, FArrowsShown = false;

    // Gliding: start value and the two stages.
    bool FGliding = false;
    double FGlideBase = 0, FStage0 = 0, FStage1 = 0;
    // Throwing.
    double FVelocity = 0;
    bool FThrowing = false;
    bool FAnimating = false;
    bool FMovedWhileAnimating = false;
    // Drag samples: position and time in ms, older first.
    double FSamplePos[2] = {0, 0};
    double FSampleTime[2] = {-1e9, -1e9};
    int FPressMode = 0; // 0 none, 1 knob drag, 2 arrow held
    int FGrab = 0;
    int FArrowDirection = 0;
    std::unique_ptr<TQuickTimer> FArrowTimer;
    TQuickScrollerHandle* FKnob = nullptr; // children, owned by the scroller
    TQuickScrollerBtn* FArrowBack = nullptr;
    TQuickScrollerBtn* FArrowForward = nullptr;
    TShadeRecord FShade;
};

// The scroller with integer properties; it never selects.
class TNumBar : public TQuickScroller {
public:
    explicit TNumBar(TComponent* AOwner);
    std::int32_t PositionInt() const { return static_cast<std::int32_t>(std::lround(Position())); }
    std::int32_t MinInt() const { return static_cast<std::int32_t>(std::lround(Min())); }
    std::int32_t MaxInt() const { return static_cast<std::int32_t>(std::lround(Max())); }
    std::int32_t MoveMinInt() const { return static_cast<std::int32_t>(std::lround(MoveMin())); }
    std::int32_t MoveMaxInt() const { return static_cast<std::int32_t>(std::lround(MoveMax())); }
    TQuickScroller* LinkedNumBar() const { return LinkedScroller; }
    void SetOptions(TNumBarOptions value) override;
};
