// The paint-root protocol shared by all quick controls.
//
// A paint root is a windowed quick control (or vector form) with qfPaintRoot: it owns the screen
// surface and paints every quick descendant into one off-screen bitmap per paint, through its
// paint list. These functions find the root of a control, keep its list valid, turn a control's
// dirty rectangle into exactly the visible part of it in the root's window, and paint the
// entries of a list back to front.
#pragma once

#include "controls/base/quick_control.h"
#include "util/geometry.h"
#include "winsys/region.h"

class TControl;
class TDIB;
class TWinControl;

// Walks from the control up the parent chain to the first control (itself included) whose quick
// canvas has qfPaintRoot, adding the position of every control passed to `offset`; returns it.
// A window that does not paint the quick way ends the search: a root keeps off such a window, so
// the quick controls inside it paint themselves. Without a root the control itself is returned
// (and offset is left alone).
TControl* FindPaintRoot(TControl* control, TPoint& offset);
// Marks the paint list of the control's root invalid.
void InvalidatePaintList(TControl* control);
// Rebuilds the root's list when it is invalid; false when the root has none.
bool EnsurePaintList(TControl* root);

// Rebuilds the list of the quick painter `owner` from the region still visible (owner's
// coordinates), cutting what the entries cover out of it. `exclusion` is the root's exclusion
// region, with `exclusionOffset` the owner's position in the root.
void BuildPaintList(TWinControl* owner, winsys::Region& visible, winsys::Region* exclusion,
                    TPoint exclusionOffset);

// Invalidates `rect` (parent coordinates) of `child`, a child of `parent`: only what the
// parent's paint list shows of the child, in the root's window, without children. `asListed`
// is for a child that is going away (hidden): its entry is used as it stands, and without a
// valid list the whole rectangle is invalidated.
void InvalidateChildArea(TWinControl* parent, TControl* child, const TRect& rect, bool asListed = false);
// Invalidation of a windowed quick control: through its root, or its own window for a root.
void InvalidateQuickWindow(TWinControl* control, const TRect& rect, bool asListed = false);

// Answers a paint message of a quick painter: a control under a root only validates; a root
// paints its list into one bitmap the size of the dirty area and copies it to the window once.
void PaintQuickWindow(TWinControl* control);

// Paints the painter's list (or, without one, its background and window-less children) into
// `dib`, whose origin is at the control's (0, 0); `clip` is the exact area in the control's
// coordinates.
void PaintQuickContent(TWinControl* control, TDIB& dib, const winsys::Region& clip);

// Paints, back to front, everything of the painter and its quick descendants that lies behind
// `stopAt` (a descendant), each control whole, as if `stopAt` and what lies in front of it were
// not there; `dib` and `clip` as for PaintQuickContent. Without `stopAt` all of it is painted.
// Returns true when `stopAt` was reached.
bool PaintQuickBehind(TWinControl* control, TDIB& dib, const winsys::Region& clip,
                      const TControl* stopAt = nullptr);

// Lets a control draw into a bitmap whose origin is at the control's (0, 0): through its quick
// canvas, or through the framework canvas for other controls.
void PaintControlInto(TControl* control, TDIB& dib);
