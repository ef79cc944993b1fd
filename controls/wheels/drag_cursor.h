// The mouse cursor during a wheel drag: hidden, and for mouse input kept inside the monitor under
// the press (shrunk by 32 pixels on each side) by wrapping it to the opposite side, so that a drag
// never runs into the screen's edge; at the end it is put back where the drag started and shown.
// Touch and pen drags move three times as far per pixel and are never relocated.
//
// One drag runs at a time, so the state is one set for the whole library:
//   BeginDragCursor at the press, DragCursorMove on every move (it answers last - current),
//   EndDragCursor at the release.
// A host may redirect placing and reading the cursor, and hear where a drag starts, through
// SetDragCursorHooks.
#pragma once

#include "winsys/types.h"

#include <functional>

class TControl;

struct TDragCursorHooks {
    std::function<bool(TPoint screen)> SetPos; // empty: the window system's
    std::function<TPoint()> GetPos;            // empty: the window system's
    // Told the top-level window and the screen point of every drag that starts.
    std::function<void(winsys::Wnd topLevel, TPoint screen)> DragStarted;
};
void SetDragCursorHooks(TDragCursorHooks hooks);

// Starts the handling for a press at the screen point; false when a drag is already running.
bool BeginDragCursor(const TControl* control, TPoint screen, bool touchOrPen);
// The movement since the last call (current: the move's screen point, unless the host reads it), (last -
// current) times the multiplier per axis; wraps the pointer at the confinement's edge.
TPoint DragCursorMove(TPoint current);
void EndDragCursor();
bool DragCursorActive();
// 3 for touch and pen drags, 1 otherwise; a wheel with a fixed move speed sets 1.
int DragCursorMultiplier();
void SetDragCursorMultiplier(int multiplier);
// The confinement of the running drag (screen).
TRect DragCursorConfinement();
// The sideways movement summed over a touch or pen drag.
double& DragCursorSideways();
