/*
 * Turns pointer positions into wheel movement while the cursor is hidden, and carries a mouse
 * pointer across the monitor when it leaves the allowed rectangle. The functions work on one
 * static state: BeginDragCursor fills it, DragCursorMove reads it and moves its reference point,
 * and EndDragCursor restores the pointer from it.
 */
#include "controls/wheels/drag_cursor.h"

#include "forms/control.h"
#include "forms/win_control.h"
#include "winsys/cursor.h"
#include "winsys/screen.h"
#include "winsys/window.h"

namespace {

constexpr int kEdge = 32;

struct DragCursorState {
    TDragCursorHooks Hooks;
    bool Active = false;
    bool Relocating = false; // the pointer is wrapped and put back (mouse input, placing works)
    bool Hidden = false;
    TPoint Start;
    TPoint Last;
    TRect Confinement;
    int Multiplier = 1;
    double Sideways = 0;
};

DragCursorState& S() {
    static DragCursorState state;
    return state;
}

bool PlaceCursor(TPoint p) {
    const auto& hooks = S().Hooks;
    return hooks.SetPos ? hooks.SetPos(p) : winsys::set_cursor_pos(p);
}

TRect MonitorConfinement(TPoint p) {
    const std::vector<winsys::Monitor> list = winsys::monitors();
    const int index = winsys::monitor_from_point(p, true);
    // An index outside the list falls back to the desktop rectangle. The cursor clip is applied
    // before shrinking, so wrap targets keep their margin inside it too. A region 60 wide shrinks
    // to -4; BeginDragCursor relocates only when the result is not empty.
    TRect r =
        index >= 0 && index < static_cast<int>(list.size()) ? list[index].bounds : winsys::desktop_rect();
    r = winsys::intersect_rects(r, winsys::cursor_clip());
    return TRect{r.Left + kEdge, r.Top + kEdge, r.Right - kEdge, r.Bottom - kEdge};
}

winsys::Wnd TopLevelOf(const TControl* control) {
    const TControl* c = control;
    while (c && c->Parent()) c = c->Parent();
    const auto* w = dynamic_cast<const TWinControl*>(c);
    return w && w->HandleAllocated() ? w->WindowHandle() : 0;
}

// Wraps one coordinate to the opposite side of [low, high).
int Wrap(int v, int low, int high) {
    // With the range 32 to 1888, 30 becomes 1886 and 1890 becomes 34, so the overshoot carries
    // over to the other side.
    if (high - low <= 0) return v;
    if (v < low) return high - (low - v);
    if (v >= high) return low + (v - high);
    return v;
}

} // namespace

void SetDragCursorHooks(TDragCursorHooks hooks) {
    S().Hooks = std::move(hooks);
}

bool BeginDragCursor(const TControl* control, TPoint screen, bool touchOrPen) {
    DragCursorState& s = S();
    if (s.Active) return false;
    s.Active = true;
    s.Start = s.Last = screen;
    s.Multiplier = touchOrPen ? 3 : 1;
    s.Sideways = 0;
    s.Confinement = MonitorConfinement(screen);
    winsys::show_cursor(false);
    s.Hidden = true;
    s.Relocating = !touchOrPen && !winsys::rect_empty(s.Confinement);
    // The hook runs last, when the state is complete and DragCursorActive() already answers true.
    if (s.Hooks.DragStarted) s.Hooks.DragStarted(TopLevelOf(control), screen);
    return true;
}

TPoint DragCursorMove(TPoint current) {
    DragCursorState& s = S();
    if (!s.Active) return TPoint{};
    if (s.Hooks.GetPos) current = s.Hooks.GetPos(); // the host tells where its cursor is
    const TPoint delta{(s.Last.X - current.X) * s.Multiplier, (s.Last.Y - current.Y) * s.Multiplier};
    s.Last = current;
    // Last takes the wrapped point so that the jump does not count as movement: with Last at 1885
    // and multiplier 1, a move to 1890 gives -5, the pointer goes to 34, and a next reading of 36
    // gives -2.
    if (s.Relocating && !s.Confinement.Contains(current)) {
        const TRect& r = s.Confinement;
        const TPoint wrapped{Wrap(current.X, r.Left, r.Right), Wrap(current.Y, r.Top, r.Bottom)};
        // A cursor that cannot be placed ends the relocation; the drag goes on without it.
        if (PlaceCursor(wrapped))
            s.Last = wrapped;
        else
            s.Relocating = false;
    }
    return delta;
}

void EndDragCursor() {
    DragCursorState& s = S();
    if (!s.Active) return;
    s.Active = false;
    // Placing comes before showing, so the pointer reappears at the press point.
    if (s.Relocating) PlaceCursor(s.Start);
    s.Relocating = false;
    if (s.Hidden) winsys::show_cursor(true);
    s.Hidden = false;
}

bool DragCursorActive() {
    return S().Active;
}

int DragCursorMultiplier() {
    return S().Multiplier;
}

void SetDragCursorMultiplier(int multiplier) {
    // BeginDragCursor sets 3 or 1 again, so a different multiplier has to be set after it.
    S().Multiplier = multiplier;
}

TRect DragCursorConfinement() {
    return S().Confinement;
}

double& DragCursorSideways() {
    return S().Sideways;
}
