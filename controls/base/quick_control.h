// The quick-control protocol: what makes a control of the framework a quick control. The three
// bases of the library inherit it beside their framework class (TQuickGraphicControl for
// window-less controls, TQuickWinControl for windowed ones, TCustomWPForm for forms), so every
// quick control keeps the same state and answers the same way:
//   - the quick flags, changed through one setter that keeps the control styles, the canvas copy
//     and (through QuickFlagsChanged) the window style in step;
//   - the quick canvas, for the kinds that paint the quick way (CreateQuickCanvas);
//   - the QuickFont, created on first use and following the parent's while ParentFont is set;
//   - the disabled fade on the shared animation clock;
//   - the paint-root switch.
// Code that holds a plain TControl asks QuickOf(control), which is null for other controls.
//
// The repaint rule of SetQuickFlags, the same for every kind: qfTransparent, qfNotListed,
// qfOverlay and qfPaintRoot decide which entries a root lists for the control and what it hides
// behind it. When one of them changes, what the control showed is invalidated from the list as
// it stands, the flags are stored, the lists of the old and the new root are marked invalid and
// what the control shows under the new list is invalidated. The other flags change how a control
// is painted or hit, not what is seen, and repaint nothing.
#pragma once

#include "controls/base/quick_flags.h"
#include "controls/base/quick_font_link.h"
#include "forms/messages.h"

#include <cstdint>
#include <memory>

class TControl;
class TObject;
class TQuickControlCanvasEx;
class TQuickFont;
class TWinControl;

// The flags whose change repaints the control (see above).
inline constexpr TQuickFlags qfListingFlags = qfTransparent | qfNotListed | qfOverlay | qfPaintRoot;

class TQuickControl {
public:
    TQuickControl(const TQuickControl&) = delete;
    TQuickControl& operator=(const TQuickControl&) = delete;

    TQuickFlags QuickFlags() const { return FQuickFlags; }
    virtual void SetQuickFlags(TQuickFlags flags);
    void SetQuickFlag(TQuickFlags flag, bool on) {
        SetQuickFlags(on ? FQuickFlags | flag : FQuickFlags & ~flag);
    }
    bool NoScroll() const { return FQuickFlags & qfNoScroll; }
    void SetNoScroll(bool v) { SetQuickFlag(qfNoScroll, v); }
    bool Solid() const { return FQuickFlags & qfSolid; }
    void SetSolid(bool v) { SetQuickFlag(qfSolid, v); }
    bool Transparent() const { return FQuickFlags & qfTransparent; }
    void SetTransparent(bool v) { SetQuickFlag(qfTransparent, v); }
    bool NoFlicker() const { return FQuickFlags & qfNoFlicker; }
    void SetNoFlicker(bool v) { SetQuickFlag(qfNoFlicker, v); }

    // On: qfPaintRoot and qfNoFlicker; off: qfPaintRoot cleared.
    void SetPaintRoot(bool on);
    bool IsPaintRoot() const { return FQuickFlags & qfPaintRoot; }

    // Null for windowed quick controls that the framework paints (plain TQuickWinControl).
    TQuickControlCanvasEx* QuickCanvas() const { return FCanvas.get(); }

    // The control's own font, created on first use.
    TQuickFont* QuickFont() { return FFont.Font(); }
    TQuickFont* QuickFontIfAny() const { return FFont.FontIfAny(); }
    virtual void SetQuickFont(const TQuickFont* font) { FFont.Assign(font); }

    // One step of the disabled fade on the animation clock.
    virtual void DisabledFadeTick();
    // Starts fading to the disabled look (on) or back (off); see disabled_fade.h.
    void StartDisabledFade(bool on);
    float DisabledFade() const { return FDisabledFade; }
    // The animation clock's callback for the fade.
    void DisabledFadeClock(TObject*) { DisabledFadeTick(); }

    // The framework control this protocol belongs to.
    TControl& QuickSelf() const { return FSelf; }

protected:
    // `self` is the control being built (its framework part is complete); `flags` the initial
    // quick flags, whose styles are applied at once.
    TQuickControl(TControl& self, TQuickFlags flags);
    virtual ~TQuickControl();

    // Gives the control its quick canvas, with the flags and metrics in force.
    void CreateQuickCanvas();
    // After the flags were stored: windowed kinds apply the window style, window-less ones their
    // hot rectangle.
    virtual void QuickFlagsChanged(TQuickFlags old) {}
    TQuickFontLink& QuickFontLink() { return FFont; }

    // The mouse rules every quick control shares: a context-menu request is swallowed unless the
    // last right press went to this control, the mouse messages a touch screen makes are ignored
    // by csTouch controls, and a right press remembers the control. True when the message is done.
    bool FilterQuickMouse(TMessage& message);
    // The window messages both windowed kinds answer alike: the erase request is answered as done
    // unless qfEraseBackground, and a change of the children marks the paint list invalid. True
    // when the message is done.
    bool FilterQuickWindowMessage(TMessage& message);

    // The first step of a quick base's destructor: the framework's BeforeDestruction while the
    // whole control still answers, then its animation ticks and mouse records go.
    void QuickControlDestroying();

private:
    TControl& FSelf;
    TQuickFlags FQuickFlags;
    std::unique_ptr<TQuickControlCanvasEx> FCanvas;
    TQuickFontLink FFont;
    float FDisabledFade = 0;
    std::int64_t FFadeStep = 0; // time up to which the fade has been stepped
};

// The quick protocol of a control; null for controls that are not quick.
TQuickControl* QuickOf(TControl* control);
const TQuickControl* QuickOf(const TControl* control);

// The quick canvas of a control, or null (not quick, or painted by the framework).
TQuickControlCanvasEx* QuickCanvasOf(const TControl* control);
// The quick flags of a control (0 for controls that are not quick).
TQuickFlags QuickFlagsOf(const TControl* control);
// The control as a windowed control that paints through a quick canvas, or null.
TWinControl* QuickPainterOf(TControl* control);
