// The paint-root protocol shared by all quick controls.
//
// A paint root is a windowed quick control with qfPaintRoot: it owns the screen surface and
// paints every quick descendant into one off-screen bitmap per paint, through its paint list.
// These functions find the root of a control, keep its list valid, turn a control's dirty
// rectangle into exactly the visible part of it in the root's window, and paint the entries
// of a list back to front.
#pragma once

#include "util/geometry.h"
#include "winsys/region.h"

class TControl;
class TDIB;
class TWinControl;
class TQuickCustomControl;
class TQuickControlCanvasEx;
struct TQuickPaintEntry;

// The quick canvas of a control, or null for controls that are not quick.
TQuickControlCanvasEx* QuickCanvasOf(const TControl* control);
// The quick flags of a control (0 for controls that are not quick).
unsigned QuickFlagsOf(const TControl* control);

// Walks from the control up the parent chain to the first control (itself included) whose quick
// canvas has qfPaintRoot, adding the position of every control passed to `offset`; returns it.
// Without a root the control itself is returned (and offset is left at 0).
TControl* FindPaintRoot(TControl* control, TPoint& offset);
// Marks the paint list of the control's root invalid.
void InvalidatePaintList(TControl* control);
// Rebuilds the root's list when it is invalid; false when the root has none or is not quick.
bool EnsurePaintList(TControl* root);

// Invalidates `rect` (parent coordinates) of `child`, a child of `parent`: only what the
// parent's paint list shows of the child, in the root's window, without children.
void InvalidateChildArea(TWinControl* parent, TControl* child, const TRect& rect);

// Paints the control's entry-less background path or its paint list into `dib`, whose origin
// is at the control's (0, 0) and whose clip is the area; `clip` is the exact area (control
// coordinates). Returns true when `stopAt` was reached (nothing of it or in front was painted).
bool PaintQuickContent(TQuickCustomControl* control, TDIB& dib, const winsys::Region& clip,
                       const TControl* stopAt = nullptr);

// Lets a control draw into a bitmap whose origin is at the control's (0, 0): through its quick
// canvas, or through the framework canvas for other controls.
void PaintControlInto(TControl* control, TDIB& dib, unsigned entryFlags);
