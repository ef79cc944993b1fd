/*
 * Keeps a list of touch points in which the points of one control lie side by side. HandleTouch
 * reads a message, finds or adds the entry of each finger and updates it; DeliveryRound then walks
 * the groups and calls DoTouch where something changed, and CleanUp drops finished entries and
 * prepares the rest for the next message. Entries are deleted only in CleanUp, after the
 * deliveries, so that the indices of a round hold. Free notifications clear pointers to controls
 * that are destroyed meanwhile.
 */
#include "controls/touch/touch_engine.h"

#include "display/disp_metrics.h"
#include "forms/win_control.h"
#include "winsys/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Travel divides by this, so a scale that is not yet positive counts as 1.
float TrueScale() {
    return DispMetrics::Main.TrueScale > 0 ? DispMetrics::Main.TrueScale : 1.0f;
}

} // namespace

TTouchEngine::TTouchEngine(TComponent* AOwner) : TComponent(AOwner), FPoints(sizeof(TTouchPoint), true) {}

// Controls may outlive the engine, so none may keep it on its notification list.
TTouchEngine::~TTouchEngine() {
    for (int i = 0; i < FPoints.Count(); ++i)
        if (At(i)->Control) At(i)->Control->RemoveFreeNotification(this);
    if (FWindow) FWindow->RemoveFreeNotification(this);
}

int TTouchEngine::FindID(std::uint32_t id) const {
    // A point whose control is gone waits for the clean-up; a finger with its identifier is new.
    for (int i = 0; i < FPoints.Count(); ++i)
        if (At(i)->ID == id && At(i)->Control) return i;
    return -1;
}

// Gives -1 when the control has no point, which also tells callers whether it is watched for its
// points.
int TTouchEngine::LastOf(const TControl* control) const {
    int last = -1;
    for (int i = 0; i < FPoints.Count(); ++i)
        if (At(i)->Control == control) last = i;
    return last;
}

void TTouchEngine::Watch(TControl* control) {
    if (control) control->FreeNotification(this);
}

void TTouchEngine::Unwatch(TControl* control) {
    // One notification serves all uses of a control, so it ends only when the control is neither
    // the current window nor the target of a point. Callers therefore change FWindow or delete the
    // entry first.
    if (!control || control == FWindow || LastOf(control) >= 0) return;
    control->RemoveFreeNotification(this);
}

void TTouchEngine::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FWindow) FWindow = nullptr;
    // The entries are only cleared, not deleted: this can run inside DoTouch, while DeliveryRound
    // still holds indices into the list.
    for (int i = 0; i < FPoints.Count(); ++i)
        if (At(i)->Control == component) At(i)->Control = nullptr;
}

void TTouchEngine::HandleTouch(TWinControl* window, std::uint32_t count, winsys::LParam handle) {
    if (!window || count == 0) return;
    if (window != FWindow) {
        // The previous window stays watched while it holds points as a target of its own.
        TWinControl* previous = FWindow;
        FWindow = window;
        Watch(FWindow);
        Unwatch(previous);
    }
    std::vector<winsys::TouchInput> inputs(count);
    if (!winsys::touch_input_info(handle, count, inputs.data())) return;

    // Fingers read since the last delivery round: a second reading of one of them is delivered
    // apart, so the control sees both.
    std::vector<std::uint32_t> read;
    read.reserve(inputs.size());
    for (const winsys::TouchInput& input : inputs) {
        if (!FWindow) break; // destroyed by a DoTouch of this message
        // Hundredths of a pixel: the whole part finds the control, the rest is kept apart.
        const TPoint screen{input.x / 100, input.y / 100};
        const float fracX = static_cast<float>(input.x % 100) / 100.0f;
        const float fracY = static_cast<float>(input.y % 100) / 100.0f;

        int index = FindID(input.id);
        // For a down and an up of one finger in the same message, the down is delivered first.
        // That round can delete entries, so the index is looked up again.
        if (index >= 0 && std::find(read.begin(), read.end(), input.id) != read.end()) {
            DeliveryRound();
            read.clear();
            index = FindID(input.id);
        }
        const bool down = input.flags & winsys::touch::Down;
        const bool inRangeOnly =
            (input.flags & (winsys::touch::Down | winsys::touch::Move | winsys::touch::Up |
                            winsys::touch::InRange)) == winsys::touch::InRange;
        if (index < 0) {
            // A finger gets an entry only when it goes down or hovers; a move or up without one is
            // ignored.
            if (!down && !inRangeOnly) continue;
            const TPoint client = winsys::screen_to_client(FWindow->WindowHandle(), screen);
            TControl* target = FWindow->DeepestControlAtPos(client);
            if (!target) target = FWindow;
            if (!target || !target->ControlStyle.Contains(csTouch)) continue;
            const int last = LastOf(target);
            // Goes right behind the control's last entry, as DeliveryRound needs groups without
            // gaps. With entries A, A, B a new finger on A is put at 2 and B moves to 3.
            auto* point = static_cast<TTouchPoint*>(FPoints.Insert(last >= 0 ? last + 1 : FPoints.Count()));
            if (!point) continue;
            std::memset(point, 0, sizeof(TTouchPoint));
            point->Control = target;
            point->ID = input.id;
            point->CX = point->CY = -1;
            // A second finger on the same control does not get the mark, nor does one that came in
            // hovering.
            if (down && last < 0) point->Flags = tpBeganHere;
            if (last < 0) Watch(target);
            index = last >= 0 ? last + 1 : FPoints.Count() - 1;
        }

        TTouchPoint& point = *At(index);
        float x = point.X, y = point.Y;
        if (point.Control) {
            // For a control whose left edge is at screen 100, an input x of 12345 becomes 23 +
            // 0.45 = 23.45.
            const TPoint local = point.Control->ScreenToClient(screen);
            x = static_cast<float>(local.X) + fracX;
            y = static_cast<float>(local.Y) + fracY;
        }
        const std::uint32_t inputFlags = input.flags & tpInputMask;
        // Compared before the position is overwritten. CleanUp has already turned Down into Move,
        // so a finger that rests after going down counts as unchanged.
        const bool same = (point.Flags & tpInputMask) == inputFlags && point.X == x && point.Y == y;
        point.X = x;
        point.Y = y;
        point.Time = input.time;
        if (input.mask & winsys::touch::MaskContact) {
            point.CX = static_cast<float>(input.cx) / 100.0f;
            point.CY = static_cast<float>(input.cy) / 100.0f;
        }
        // Rebuilds the flags, so tpHandled and the old tpUnchanged fall away while tpBeganHere
        // lasts as long as the point.
        point.Flags = inputFlags | (point.Flags & tpBeganHere) | (same ? tpUnchanged : 0);
        read.push_back(input.id);
    }
    DeliveryRound();
    winsys::close_touch_input_handle(handle);
}

// One changed point is enough to deliver its whole group, resting fingers included. Cleared
// entries form runs of their own and are passed over.
void TTouchEngine::DeliveryRound() {
    int i = 0;
    while (i < FPoints.Count()) {
        TControl* control = At(i)->Control;
        int end = i;
        bool changed = false;
        while (end < FPoints.Count() && At(end)->Control == control) {
            if (!(At(end)->Flags & tpUnchanged)) changed = true;
            ++end;
        }
        if (control && changed) {
            // Set before DoTouch, because Point(0) to Point(Count() - 1) are relative to them.
            FFirst = i;
            FCount = end - i;
            const TTouchPoint& p = *At(i);
            winsys::TouchInput input;
            input.x = static_cast<std::int32_t>(std::lround(p.X * 100.0f));
            input.y = static_cast<std::int32_t>(std::lround(p.Y * 100.0f));
            input.id = p.ID;
            input.flags = p.Flags & tpInputMask;
            input.time = p.Time;
            control->DoTouch(input);
            // The control may have gone, taking its entries' control with it; groups stay put.
        }
        i = end;
    }
    FFirst = 0;
    FCount = 0;
    CleanUp();
}

void TTouchEngine::CleanUp() {
    // Runs backwards so that a deletion does not shift entries still to be visited.
    for (int i = FPoints.Count() - 1; i >= 0; --i) {
        TTouchPoint& p = *At(i);
        // Copied out because Unwatch needs it after the entry is deleted.
        TControl* control = p.Control;
        if (!control || (p.Flags & winsys::touch::Up)) {
            FPoints.Delete(i);
            Unwatch(control);
            continue;
        }
        // Delivered: nothing is new until the finger's next reading.
        p.Flags |= tpUnchanged;
        // A finger that only hovers is not marked as handled.
        if ((p.Flags & tpInputMask & ~winsys::touch::Primary) == winsys::touch::InRange) continue;
        // Down lasts for one delivery; from then on the finger counts as moving, even if no new
        // reading arrives.
        if (p.Flags & winsys::touch::Down) p.Flags = (p.Flags & ~winsys::touch::Down) | winsys::touch::Move;
        p.Flags |= tpHandled;
    }
}

bool TTouchEngine::IsDown(int index) {
    return (Point(index).Flags & winsys::touch::Down) != 0;
}

bool TTouchEngine::IsUp(int index) {
    return (Point(index).Flags & winsys::touch::Up) != 0;
}

// To be called while the point is down. Without it the start stays at 0, 0, and Travel measures
// from the control's corner.
void TTouchEngine::Take(int index) {
    TTouchPoint& p = Point(index);
    if (!(p.Flags & winsys::touch::Down)) return;
    p.StartX = p.X;
    p.StartY = p.Y;
}

// The distance is set in every phase, tpNone included. At a scale of 1.5, a move from x = 30 to x
// = 60 gives dx = 20.
TTouchPhase TTouchEngine::Travel(int index, float& dx, float& dy) {
    const TTouchPoint& p = Point(index);
    const float scale = TrueScale();
    dx = (p.X - p.StartX) / scale;
    dy = (p.Y - p.StartY) / scale;
    // Up is tested first, so a point that carries several of these flags reports its end.
    if (p.Flags & winsys::touch::Up) return tpUp;
    if (p.Flags & winsys::touch::Down) return tpDown;
    if (p.Flags & winsys::touch::Move) return tpMoving;
    return tpNone;
}

TTouchEngine& TouchEngine() {
    static const std::unique_ptr<TTouchEngine> engine = std::make_unique<TTouchEngine>(nullptr);
    return *engine;
}
